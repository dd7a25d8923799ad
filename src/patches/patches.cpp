#include "patches/patches.h"

#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "game/process.h"
#include "patches/mod_install.h"

namespace lk::patches {

void FoldNoticeAtStart(Patches& p) {
  HWND notice = p.ui->Ctl(mw::标签13);
  RECT r;
  GetWindowRect(notice, &r);
  // Width becomes 0 while the measured height is kept; the flags leave position, stacking order
  // and activation alone.
  SetWindowPos(notice, nullptr, 0, 0, 0, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Early versions installed the one-key save as a small main.lua that loaded the game's
// own script, kept as main2.lua. Put the game's script back.
void OldOneKeyLoaderAtStart(Patches& p) {
  if (p.game->gameRoot.empty()) return;
  std::string scripts = p.game->gameRoot + "\\data\\scripts\\";
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (!GetFileAttributesExW(W(scripts + "main.lua").c_str(), GetFileExInfoStandard, &fa)) return;
  if (fa.nFileSizeHigh || fa.nFileSizeLow <= 220 || fa.nFileSizeLow >= 240) return;
  if (!FileExists(scripts + "main2.lua")) return;  // never leave the game without main.lua
  if (!MoveFileRetrying(W(scripts + "main2.lua"), W(scripts + "main.lua"), MOVEFILE_REPLACE_EXISTING))
    return;
  if (proc::Exists(proc::kGameExe))
    game::RestartOffer(*p.game, "新版管理器初始化完毕。\r\n请重启游戏以使其生效。\r\n按下确认钮以重启。");
}

}  // namespace lk::patches
