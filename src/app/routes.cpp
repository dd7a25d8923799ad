#include "app/routes.h"

#include "app/commands.h"
#include "base/ids.h"

namespace lk {

namespace {

// One adapter a subsystem: the subsystem's own handler takes the id from here.
void App(MainWindow& m, int id, int n) { OnAppCommand(m, id, n); }
void Saves(MainWindow& m, int id, int n) { saves::OnCommand(m.saves, id, n); }
void Game(MainWindow& m, int id, int n) { game::OnCommand(m.game, id, n); }
void Patches(MainWindow& m, int id, int n) { patches::OnCommand(m.patches, id, n); }
void Editor(MainWindow& m, int id, int n) { editor::OnCommand(m.editor, id, n); }
void Online(MainWindow& m, int id, int n) { online::OnCommand(m.online, id, n); }
void Presentation(MainWindow& m, int id, int n) { ui::OnCommand(m.presentation, id, n); }
void Info(MainWindow& m, int id, int n) {
  if (n == BN_CLICKED) ui::OnInfoCommand(m.info, id);
}
void Skin(MainWindow& m, int id, int n) { ui::OnSkinCommand(m.skin, id, n); }

#define ROUTE(id, handler) {id, handler, #handler}
#define NOBODY(id) {id, nullptr, "none"}

const CommandRoute kCommands[] = {
    // Save management.
    ROUTE(mw::按钮_备份, Saves),
    ROUTE(mw::按钮_读取, Saves),
    ROUTE(mw::按钮_删除, Saves),
    ROUTE(mw::按钮_定时备份, Saves),
    ROUTE(mw::编辑框1, Saves),  // minutes between timed backups
    NOBODY(mw::列表框1),         // read by restore and delete
    ROUTE(mw::按钮_存档目录, Saves),
    ROUTE(mw::按钮_游戏目录, Saves),
    ROUTE(mw::按钮1, Saves),  // "重设路径"
    ROUTE(mw::按钮4, Saves),  // "?" beside the save status
    ROUTE(mi::与存档同目录, Saves),
    ROUTE(mi::自定义, Saves),
    ROUTE(mi::打开存档备份目录, Saves),
    ROUTE(mi::读取删除保护, Saves),
    ROUTE(mi::覆盖模式, Saves),
    ROUTE(mi::排除条件设置, Saves),
    // Game control, hotkeys, screenshots, transparency, auto-clicker.
    ROUTE(mw::按钮_重启游戏, Game),
    ROUTE(mw::按钮_暂停游戏, Game),
    ROUTE(mw::按钮_终止游戏, Game),
    ROUTE(mw::按钮_隐藏游戏, Game),
    ROUTE(mw::选择框1, Game),  // "快捷键", the hotkey master switch
    ROUTE(mw::按钮5, Game),    // "设置", key-edit mode
    NOBODY(mw::按钮6),          // takes the focus while keys are edited
    // The other key boxes (made by key-edit mode) answer nothing: they are read when
    // key-edit mode ends. The auto-clicker's key takes effect at once.
    ROUTE(mw::组合框_C, Game),
    ROUTE(mw::按钮_游戏截图, Game),
    ROUTE(mw::按钮12, Game),  // "截图目录"
    ROUTE(mi::截图路径设置, Game),
    ROUTE(mi::截图路径打开, Game),
    ROUTE(mi::截图PNG, Game),
    ROUTE(mi::截图BMP, Game),
    ROUTE(mi::截图JPG, Game),
    ROUTE(mi::播放音效, Game),
    ROUTE(mw::按钮_游戏透明度, Game),
    ROUTE(mw::选择框3, Game),  // "启用透明"
    ROUTE(mw::选择框2, Game),  // "启用", the auto-clicker
    // Script patches.
    ROUTE(mw::按钮_嵌入, Patches),
    ROUTE(mw::按钮_卸载, Patches),
    ROUTE(mw::按钮3, Patches),  // save slot 1
    ROUTE(mw::按钮7, Patches),  // save slot 2
    ROUTE(mw::按钮9, Patches),  // save slot 3
    ROUTE(mw::按钮8, Patches),  // save slot 4
    ROUTE(mw::选择框4, Patches),  // "冒险模式"
    ROUTE(mw::按钮_嵌入2, Patches),
    ROUTE(mw::按钮_卸载2, Patches),
    NOBODY(mw::编辑框2),  // marker texts, shown only
    NOBODY(mw::编辑框3),
    // The data editor.
    ROUTE(mw::按钮_CHT, Editor),
    // Online services.
    ROUTE(mw::按钮_CHK, Online),  // "检查更新"
    ROUTE(mw::按钮2, Online),     // "我要提议"
    ROUTE(mi::BUG反馈, Online),
    // Presentation.
    ROUTE(mw::按钮_AdvMODE, Presentation),
    ROUTE(mw::按钮_AdvMODE2, Presentation),
    ROUTE(mi::横, Presentation),
    ROUTE(mi::竖, Presentation),
    ROUTE(mi::半透明模式, Presentation),
    ROUTE(mi::正體字介面, Presentation),
    ROUTE(mi::查看贴吧, Presentation),
    ROUTE(mi::外观默认, Skin),
    ROUTE(mi::外观简约, Skin),
    ROUTE(mi::更新日志, Info),
    ROUTE(mw::按钮10, Info),  // "秘密": the tutorial
    ROUTE(mw::按钮11, Info),
    // The settings file.
    ROUTE(mi::配置浏览, App),
    ROUTE(mi::配置存放路径修改, App),
    ROUTE(mi::配置存放路径重置, App),
    ROUTE(mi::配置重置, App),
};

void StatusPoll(MainWindow& m, int) {
  game::GameStatePoll(m.game);
  saves::SaveStatusCheck(m.saves);
}
void SavesTimer(MainWindow& m, int id) { saves::OnTimer(m.saves, id); }
void GameTimer(MainWindow& m, int id) { game::OnTimer(m.game, id); }
void PatchesTimer(MainWindow& m, int id) { patches::OnTimer(m.patches, id); }
void OnlineTimer(MainWindow& m, int id) { online::OnTimer(m.online, id); }
void PresentationTimer(MainWindow& m, int id) { ui::OnTimer(m.presentation, id); }

const TimerRoute kTimers[] = {
    ROUTE(kStatusTimer, StatusPoll),
    ROUTE(kBackupCooldown, SavesTimer),
    ROUTE(kTimedBackup, SavesTimer),
    ROUTE(kRestoreCountdown, SavesTimer),
    ROUTE(kDeleteCountdown, SavesTimer),
    ROUTE(kAutoClick, GameTimer),
    ROUTE(kPanelSlideIn, GameTimer),
    ROUTE(kPanelSlideOut, GameTimer),
    ROUTE(kSlotNoticeGrow, PatchesTimer),
    ROUTE(kSlotNoticeShrink, PatchesTimer),
    ROUTE(kDropCaptionReset, PatchesTimer),
    ROUTE(kUpdateCaptionReset, OnlineTimer),
    ROUTE(kUpdateSlideOut, OnlineTimer),
    ROUTE(kUpdateSlideBack, OnlineTimer),
    ROUTE(kHalfFade, PresentationTimer),
    ROUTE(kScriptFadeOut, PresentationTimer),
    ROUTE(kScriptFadeIn, PresentationTimer),
};

#undef ROUTE
#undef NOBODY

}  // namespace

std::span<const CommandRoute> CommandRoutes() { return kCommands; }
std::span<const TimerRoute> TimerRoutes() { return kTimers; }

const CommandRoute* FindCommandRoute(int id) {
  for (const CommandRoute& r : kCommands)
    if (r.id == id) return &r;
  return nullptr;
}

const TimerRoute* FindTimerRoute(int id) {
  for (const TimerRoute& r : kTimers)
    if (r.id == id) return &r;
  return nullptr;
}

}  // namespace lk
