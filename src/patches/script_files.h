#pragma once
// Game scripts on disk, and the steps every install and uninstall button shares.
#include <string>
#include <string_view>

#include "patches/patches.h"

namespace lk::patches {

// Whole file as bytes; a missing or unreadable file reads as empty text.
std::string ReadScript(const std::string& path);
// Replaces the file with exactly these bytes, through a temporary file beside it.
bool WriteScript(const std::string& path, const std::string& text);
// A file under the game root: root + "\" + relative.
std::string GameFile(Patches& p, std::string_view relative);
// The game is running: offer a restart with restartText; else show doneText.
void Report(Patches& p, std::string_view restartText, std::string_view doneText);
// A write that failed: what was asked, why, and which file kept its old content.
void WriteFailed(std::string_view what, const std::string& path);

}  // namespace lk::patches
