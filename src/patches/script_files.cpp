/*
 * Reads and writes the game's scripts as whole byte strings and tells the player how a step ended.
 * ReadGameScript shows its own message before it returns false, while WriteScript only hands back
 * the result and leaves the wording to WriteFailed.
 */
#include "patches/script_files.h"

#include "base/prompt.h"
#include "base/write_refused.h"
#include "game/process.h"
#include "patches/core/script_text.h"

namespace lk::patches {

ReadStatus ReadScript(const std::string& path, std::string& text) { return ReadFileStatus(path, text); }

bool ReadGameScript(const std::string& path, std::string& text) {
  ReadStatus st = ReadScript(path, text);
  if (st == ReadStatus::Unreadable) {
    ReadFailed(path);
    return false;
  }
  if (st == ReadStatus::Missing || text.empty()) {
    Error(std::string(kGameScriptMissing) + path);
    return false;
  }
  return true;
}

bool WriteScript(const std::string& path, const std::string& text) { return WriteFileAtomic(path, text); }

// An empty gameRoot would give a path starting with a backslash, at the root of the current drive,
// so the root must be set first.
std::string GameFile(Patches& p, std::string_view relative) {
  return p.game->gameRoot + "\\" + std::string(relative);
}

void Report(Patches& p, std::string_view restartText, std::string_view doneText) {
  if (proc::Exists(proc::kGameExe))
    game::RestartOffer(*p.game, std::string(restartText));
  else
    Msg(std::string(doneText), "");
}

void WriteFailed(std::string_view what, const std::string& path) {
  Error(std::string(what) + "\r\n无法写入文件，它保持原样:\r\n" + path + WriteRefusedReason(FolderOf(path)));
}

}  // namespace lk::patches
