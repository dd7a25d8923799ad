// Asking for the game root the first time a feature needs it.
#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "saves/saves.h"

namespace lk::saves {

bool AskGameRoot(game::Game& g) {
  if (!g.gameRoot.empty()) return true;
  if (Msg("本功能需要指定一次游戏根目录。", "", MB_OKCANCEL) != IDOK) return false;
  // A drive root comes back as "D:\"; the game root is kept without the backslash.
  std::string root = WithoutBackslash(ChooseFolder("请选择饥荒主目录。"));
  if (root.empty() || !FileExists(root + "\\bin\\dontstarve_steam.exe")) {
    Msg("设置失败。", "");
    g.gameRoot.clear();
    return false;
  }
  // Success is said only once the setting is written (else the next start would ask
  // again) and the game can start: through the launcher, or, where bin keeps no file of
  // ours (a security program, a protected folder), the game's own program directly.
  const bool launcher = game::PrepareLauncher(root);
  std::string failure;
  if (!launcher && !game::GameExeRunnable(root))
    failure = "无法写入启动器:\r\n" + game::LauncherPath(root);
  else if (!settings::Write(settings::File(), settings::kSection, "GamePath", root))
    failure = "无法写入配置文件:\r\n" + settings::File();
  if (!failure.empty()) {
    Error("设置失败。\r\n" + failure);
    g.gameRoot.clear();
    return false;
  }
  g.gameRoot = root;
  if (launcher)
    Msg("设置成功。", "");
  else
    Msg("设置成功。\r\n启动器无法写入游戏的bin文件夹，游戏将直接启动:\r\n" + game::LauncherPath(root), "");
  return true;
}

}  // namespace lk::saves
