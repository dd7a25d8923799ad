/*
 * Constant tables tie command ids and timer ids to the handlers that do the work, and two lookups
 * return the row of an id. The handlers take different subsystem types, so an answered row stores
 * an instance of Call::Run, which has the one RouteHandler signature, picks the matching state out
 * of MainWindow through StateOf and forwards the row's argument where the handler takes one. No
 * row is run here: the notification code and the late-half flag are plain data for whoever looks
 * the row up.
 */
#include "app/routes.h"

#include "app/commands.h"
#include "base/ids.h"
#include "editor/editor.h"
#include "game/game.h"
#include "online/online.h"
#include "patches/mod_install.h"
#include "patches/patches.h"
#include "saves/backups.h"
#include "saves/save_folders.h"
#include "ui/info_commands.h"
#include "ui/presentation.h"
#include "ui/skin.h"

namespace lk {

namespace {

// The state each handler works on, found by the type it takes.
MainWindow& StateOf(MainWindow& m, MainWindow*) { return m; }
// The pointer is only a tag that selects the overload; it is null and not read. The reference
// returned leads into the given MainWindow, so a handler changes the live state and not a copy. A
// handler on a further subsystem type needs its own overload here, or its row does not compile.
game::Game& StateOf(MainWindow& m, game::Game*) { return m.game; }
saves::Saves& StateOf(MainWindow& m, saves::Saves*) { return m.saves; }
patches::Patches& StateOf(MainWindow& m, patches::Patches*) { return m.patches; }
editor::Editor& StateOf(MainWindow& m, editor::Editor*) { return m.editor; }
online::Online& StateOf(MainWindow& m, online::Online*) { return m.online; }
ui::Presentation& StateOf(MainWindow& m, ui::Presentation*) { return m.presentation; }
ui::InfoWindows& StateOf(MainWindow& m, ui::InfoWindows*) { return m.info; }
ui::Skin& StateOf(MainWindow& m, ui::Skin*) { return m.skin; }

// Runs a subsystem's handler, with the row's argument when it takes one.
template <auto Fn>
struct Call;
// Matches a handler that takes its state alone; the row's argument is dropped. S is deduced from
// the function's type, so a row names just the function: for StatusTick, S is MainWindow and
// StateOf hands back the window itself. The primary template has no body, so a handler that fits
// neither specialization stops the build.
template <class S, void (*Fn)(S&)>
struct Call<Fn> {
  static void Run(MainWindow& m, int) { Fn(StateOf(m, (S*)nullptr)); }
};
template <class S, void (*Fn)(S&, int)>
struct Call<Fn> {
  static void Run(MainWindow& m, int arg) { Fn(StateOf(m, (S*)nullptr), arg); }
};

// The id doubles as the argument, so a handler with an int parameter can serve several rows and
// still tell them apart. #fn stores the handler's spelling as the row's name, which keeps the two
// in step when a row is edited.
#define ON(id, fn) {id, BN_CLICKED, &Call<&fn>::Run, id, #fn, false}
// For a handler that needs a number other than the id. The slot numbers do not follow the button
// names: 按钮9 passes 3 and 按钮8 passes 4.
#define ON_ARG(id, fn, arg) {id, BN_CLICKED, &Call<&fn>::Run, arg, #fn, false}
#define ON_NOTIFY(id, code, fn) {id, code, &Call<&fn>::Run, id, #fn, false}
// Only sets the flag. Call::Run does not look at it, so the late controls have to be made before
// the handler is called.
#define ON_LATE_HALF(id, fn) {id, BN_CLICKED, &Call<&fn>::Run, id, #fn, true}
// BN_CLICKED is 0 as well, so a click matches this row's notification; the null handler alone
// marks the row as unanswered and has to be tested before a call.
#define NOBODY(id) {id, 0, nullptr, 0, "none", false}

// An id can answer one notification only: FindCommandRoute stops at the first row with the id, so
// a second row for it would not be reached.
const CommandRoute kCommands[] = {
    // Save management.
    ON(mw::按钮_备份, saves::OnBackupClick),
    ON(mw::按钮_读取, saves::OnRestoreClick),
    ON(mw::按钮_删除, saves::OnDeleteClick),
    ON(mw::按钮_定时备份, saves::OnTimedSwitch),
    ON_NOTIFY(mw::编辑框1, EN_CHANGE, saves::OnMinutesChanged),  // minutes between timed backups
    NOBODY(mw::列表框1),                                          // read by restore and delete
    ON(mw::按钮_存档目录, saves::OnOpenSaveFolder),
    ON(mw::按钮_游戏目录, saves::OnOpenGameFolder),
    ON(mw::按钮1, saves::OnResetPath),  // "重设路径"
    ON(mw::按钮4, saves::OnHelpClick),  // "?" beside the save status
    ON(mi::与存档同目录, saves::OnSameFolderMenu),
    ON(mi::自定义, saves::OnCustomFolderMenu),
    ON(mi::打开存档备份目录, saves::OnOpenBackupFolderMenu),
    ON(mi::读取删除保护, saves::OnProtectMenu),
    ON(mi::覆盖模式, saves::OnOverwriteMenu),
    ON(mi::排除条件设置, saves::OnLimitMenu),
    // Game control, hotkeys, screenshots, transparency, auto-clicker.
    ON(mw::按钮_重启游戏, game::OnRunClick),
    ON(mw::按钮_暂停游戏, game::OnPauseClick),
    ON(mw::按钮_终止游戏, game::OnKillClick),
    ON(mw::按钮_隐藏游戏, game::OnHideClick),
    ON(mw::选择框1, game::OnMasterSwitchClick),  // "快捷键", the hotkey master switch
    ON(mw::按钮5, game::OnKeyEditClick),         // "设置", key-edit mode
    NOBODY(mw::按钮6),                            // takes the focus while keys are edited
    // The key boxes: key-edit mode makes the first five; the auto-clicker's key takes
    // effect at once.
    ON_NOTIFY(mw::组合框_R, CBN_SELCHANGE, game::OnKeyBoxPicked),
    ON_NOTIFY(mw::组合框_P, CBN_SELCHANGE, game::OnKeyBoxPicked),
    ON_NOTIFY(mw::组合框_K, CBN_SELCHANGE, game::OnKeyBoxPicked),
    ON_NOTIFY(mw::组合框_H, CBN_SELCHANGE, game::OnKeyBoxPicked),
    ON_NOTIFY(mw::组合框_S, CBN_SELCHANGE, game::OnKeyBoxPicked),
    ON_NOTIFY(mw::组合框_C, CBN_SELCHANGE, game::OnClickKeyPicked),
    ON(mw::按钮_游戏截图, game::OnScreenshotClick),
    ON(mw::按钮12, game::OnScreenshotFolderClick),  // "截图目录"
    ON(mi::截图路径设置, game::ChooseScreenshotFolder),
    ON(mi::截图路径打开, game::OpenScreenshotFolder),
    ON(mi::截图PNG, game::OnFormatItem),
    ON(mi::截图BMP, game::OnFormatItem),
    ON(mi::截图JPG, game::OnFormatItem),
    ON(mi::播放音效, game::OnSoundItem),
    ON(mw::按钮_游戏透明度, game::OnPanelClick),
    ON(mw::选择框3, game::OnTransparencyClick),  // "启用透明"
    ON(mw::选择框2, game::OnAutoClickBoxClick),  // "启用", the auto-clicker
    // Script patches.
    ON(mw::按钮_嵌入, patches::InstallOneKeySaveClick),
    ON(mw::按钮_卸载, patches::UninstallOneKeySaveClick),
    ON_ARG(mw::按钮3, patches::SlotClick, 1),
    ON_ARG(mw::按钮7, patches::SlotClick, 2),
    ON_ARG(mw::按钮9, patches::SlotClick, 3),
    ON_ARG(mw::按钮8, patches::SlotClick, 4),
    ON(mw::选择框4, patches::AdventureClick),  // "冒险模式"
    ON(mw::按钮_嵌入2, patches::InstallKeepSaveClick),
    ON(mw::按钮_卸载2, patches::UninstallKeepSaveClick),
    NOBODY(mw::编辑框2),  // marker texts, shown only
    NOBODY(mw::编辑框3),
    // The data editor.
    ON(mw::按钮_CHT, editor::Open),
    // Online services.
    ON(mw::按钮_CHK, online::OnUpdateClick),  // "检查更新"
    ON(mw::按钮2, online::OnSuggestClick),     // "我要提议"
    ON(mi::BUG反馈, online::OnBugReportItem),
    // Presentation.
    ON_LATE_HALF(mw::按钮_AdvMODE, ui::WidenToggle),
    NOBODY(mw::按钮_AdvMODE2),  // the vertical arrangement keeps the advanced area hidden
    ON_LATE_HALF(mi::横, ui::ArrangeHorizontal),
    ON_LATE_HALF(mi::竖, ui::ArrangeVertical),
    ON(mi::半透明模式, ui::HalfTransparentToggle),
    ON(mi::正體字介面, ui::ScriptToggle),
    ON(mi::查看贴吧, ui::OnForumItem),
    ON(mi::外观默认, ui::OnPlainLookItem),
    ON(mi::外观简约, ui::OnSimpleLookItem),
    ON(mi::更新日志, ui::OnChangelogItem),
    ON(mw::按钮10, ui::OnTutorialClick),  // "秘密": the tutorial
    ON(mw::按钮11, ui::OnTutorialClick),
    // The settings file.
    ON(mi::配置浏览, OnOpenSettingsFile),
    ON(mi::配置存放路径修改, OnMoveSettingsFile),
    ON(mi::配置存放路径重置, OnResetSettingsLocation),
    ON(mi::配置重置, OnResetAllSettings),
};

#undef ON
#undef ON_ARG
#undef ON_NOTIFY
#undef ON_LATE_HALF
#undef NOBODY

// The status timer's two steps, in this order.
void StatusTick(MainWindow& m) {
  game::GameStatePoll(m.game);
  saves::SaveStatusCheck(m.saves);
}

// Unlike the command table, this one has no form without a handler, so a timer row that is found
// can be called directly.
#define TICK(id, fn) {id, &Call<&fn>::Run, id, #fn}

const TimerRoute kTimers[] = {
    TICK(kStatusTimer, StatusTick),
    TICK(kBackupCooldown, saves::OnCooldownTick),
    TICK(kTimedBackup, saves::OnTimedTick),
    TICK(kRestoreCountdown, saves::OnRestoreTick),
    TICK(kDeleteCountdown, saves::OnDeleteTick),
    TICK(kAutoClick, game::OnClickTick),
    TICK(kPanelSlideIn, game::OnPanelTick),
    TICK(kPanelSlideOut, game::OnPanelTick),
    TICK(kSlotNoticeGrow, patches::NoticeGrowTick),
    TICK(kSlotNoticeShrink, patches::NoticeShrinkTick),
    TICK(kDropCaptionReset, patches::DropCaptionResetTick),
    TICK(kUpdateCaptionReset, online::OnCaptionResetTick),
    TICK(kUpdateSlideOut, online::OnCheckTick),
    TICK(kUpdateSlideBack, online::OnSlideBackTick),
    TICK(kHalfFade, ui::OnHalfFadeTick),
    TICK(kScriptFadeOut, ui::OnScriptFadeOutTick),
    TICK(kScriptFadeIn, ui::OnScriptFadeInTick),
};

#undef TICK

}  // namespace

// The span views a static array, so it and pointers to its rows stay valid for the whole run.
std::span<const CommandRoute> CommandRoutes() { return kCommands; }
std::span<const TimerRoute> TimerRoutes() { return kTimers; }

// Compares the id alone. The caller has to check the row's notify itself, as 编辑框1 answers
// EN_CHANGE and not its other notifications.
const CommandRoute* FindCommandRoute(int id) {
  for (const CommandRoute& r : kCommands)
    if (r.id == id) return &r;
  // An id without a row differs from a NOBODY row, which is found and returned with a null
  // handler.
  return nullptr;
}

const TimerRoute* FindTimerRoute(int id) {
  for (const TimerRoute& r : kTimers)
    if (r.id == id) return &r;
  return nullptr;
}

}  // namespace lk
