// Asking for the game root the first time a feature needs it.
#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "saves/saves.h"

namespace lk::saves {

bool AskGameRoot(game::Game& g) {
  // Callable from a hotkey's worker: the game root is read and set on the UI thread,
  // the questions and the launcher write stay on the calling thread.
  std::string root;
  RunOnUi([&] { root = g.gameRoot; });
  if (!root.empty()) return true;
  if (Msg("本功能需要指定一次游戏根目录。", "", MB_OKCANCEL) != IDOK) return false;
  // A drive root comes back as "D:\"; the game root is kept without the backslash.
  root = WithoutBackslash(ChooseFolder("请选择饥荒主目录。"));
  if (!root.empty() && FileExists(root + "\\bin\\dontstarve_steam.exe")) {
    RunOnUi([&] { g.gameRoot = root; });
    Msg("设置成功。", "");
    settings::Set("GamePath", root);
    game::WriteLauncher(root);
    return true;
  }
  Msg("设置失败。", "");
  RunOnUi([&] { g.gameRoot.clear(); });
  return false;
}

}  // namespace lk::saves
