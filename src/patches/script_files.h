#pragma once
// Game scripts on disk, and the steps every install and uninstall button shares.
#include <string>
#include <string_view>

#include "base/fileops.h"
#include "patches/patches.h"

namespace lk::patches {

// Whole file as bytes. A file held open by another program is not an empty one: the
// caller decides what Missing and Unreadable mean for that file.
[[nodiscard]] ReadStatus ReadScript(const std::string& path, std::string& text);
// A game script this program changes (main.lua, gamelogic.lua): false, after telling the
// player which file, when it cannot be read, or is missing or empty (then the folder is
// not the game's scripts folder and writing would break the game).
bool ReadGameScript(const std::string& path, std::string& text);
// Replaces the file with exactly these bytes, through a temporary file beside it.
bool WriteScript(const std::string& path, const std::string& text);
// A file under the game root: root + "\" + relative.
std::string GameFile(Patches& p, std::string_view relative);
// The game is running: offer a restart with restartText; else show doneText.
void Report(Patches& p, std::string_view restartText, std::string_view doneText);
// A write that failed: what was asked, why, and which file kept its old content.
void WriteFailed(std::string_view what, const std::string& path);

}  // namespace lk::patches
