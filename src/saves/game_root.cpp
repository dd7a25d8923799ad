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
  // Success is said only once both are written; without the launcher the game cannot
  // start, without the setting the next start would ask again.
  std::string failure;
  if (!game::WriteLauncher(root))
    failure = "无法写入启动器:\r\n" + game::LauncherPath(root);
  else if (!settings::Write(settings::File(), settings::kSection, "GamePath", root))
    failure = "无法写入配置文件:\r\n" + settings::File();
  if (!failure.empty()) {
    Error("设置失败。\r\n" + failure);
    g.gameRoot.clear();
    return false;
  }
  g.gameRoot = root;
  Msg("设置成功。", "");
  return true;
}

}  // namespace lk::saves
