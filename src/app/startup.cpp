// The ordered start-up steps of the main window and its closing step. Each row of the
// table names the step it runs; the bodies live with their subsystems.
#include "app/startup.h"

#include "app/commands.h"
#include "app/layout.h"

#include <vector>

#include "base/core/gbk.h"
#include "base/dpi.h"
#include "base/handles.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "game/process.h"
#include "patches/mod_install.h"

namespace lk {

namespace set = settings;

bool OwnPathUsable() {
  if (!set::ExePath().empty()) return true;
  std::wstring self(32768, L'\0');
  self.resize(GetModuleFileNameW(nullptr, self.data(), (DWORD)self.size()));
  UnusableFolder("本程序所在的文件夹", self.substr(0, self.find_last_of(L'\\')), "请把本程序移到其他文件夹。");
  return false;
}

void PlaceMainWindow(MainWindow& mw) {
  RECT r;
  GetWindowRect(mw.hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  long long left = sw / 2 - w / 2, top = sh / 2 - h / 2;
  std::vector<std::string> xy = set::GetSeveral({"x", "y"});
  if (!xy[0].empty()) {
    left = ToInt(xy[0]);
    top = ToInt(xy[1]);
    if (left < -1000 || top < -1000 || left > sw + 5 || top > sh + 5) {
      left = sw / 2 - w / 2;
      top = sh / 2 - h / 2;
    }
  }
  SetWindowPos(mw.hwnd, nullptr, (int)left, (int)top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// false ends the program at once.
using Step = bool (*)(MainWindow&);

// A subsystem's step, run on that subsystem's own state.
template <void (*Fn)(game::Game&)>
bool Game(MainWindow& mw) { Fn(mw.game); return true; }
template <void (*Fn)(saves::Saves&)>
bool Saves(MainWindow& mw) { Fn(mw.saves); return true; }
template <void (*Fn)(patches::Patches&)>
bool Patches(MainWindow& mw) { Fn(mw.patches); return true; }
template <void (*Fn)(ui::Presentation&)>
bool Ui(MainWindow& mw) { Fn(mw.presentation); return true; }
template <void (*Fn)(online::Online&)>
bool Online(MainWindow& mw) { Fn(mw.online); return true; }
template <void (*Fn)(ui::Skin&)>
bool Skin(MainWindow& mw) { Fn(mw.skin); return true; }

// Held from the start until the single-instance check has decided and, for a copy that
// runs, its first window shows: two copies started in the same moment then cannot both
// see the other still without a visible window.
Handle g_startLock;
// A copy stuck on a question before its first window does not keep later ones waiting
// for ever; they then decide by the windows alone.
constexpr DWORD kStartLockWaitMs = 60000;

bool TakeStartLock(MainWindow&) {
  if (!g_startLock) g_startLock.reset(CreateMutexW(nullptr, FALSE, L"Local\\Quillfen.Larderkeep.Start"));
  if (g_startLock && WaitForSingleObject(g_startLock.get(), kStartLockWaitMs) == WAIT_TIMEOUT) g_startLock.reset();
  return true;
}

bool ReleaseStartLock(MainWindow&) {
  if (g_startLock) {
    ReleaseMutex(g_startLock.get());
    g_startLock.reset();
  }
  return true;
}

bool SingleInstance(MainWindow&) {
  std::string self, folder;
  SplitLast(set::ExePath(), folder, self);
  // Copies are counted in one process list (this one among them); the window is looked
  // for only when another copy runs.
  int copies = 0;
  proc::ForEachProcess([&](DWORD, const std::string& name) {
    if (name == self) ++copies;
    return true;
  });
  if (copies < 2) return true;
  HWND first = proc::FindWindowOf(self);
  if (!first || GetText(first).empty()) return true;
  Msg("请不要重复运行本程序ヽ(#°Д°)ノ！！", "");
  return false;
}

bool DataFolder(MainWindow&) {
  set::PrepareDataFolder();
  return true;
}

// A settings file held open by another program reads as empty: going on would look like
// a first run and write defaults and the window position over the player's settings.
bool SettingsReadable(MainWindow&) {
  if (set::FilesReadable()) return true;
  Error("无法读取配置文件。");
  return false;
}

bool StatusTimer(MainWindow& mw) {
  mw.SetTimerInterval(kStatusTimer, kStatusPeriodMs);
  return true;
}

bool WindowSize(MainWindow& mw) {
  // The window is made at this size: moving it to the same size costs a whole re-layout.
  RECT r;
  const int dpi = DpiOf(mw.hwnd);
  if (GetWindowRect(mw.hwnd, &r) && r.right - r.left == ToPx(kNarrowWidth, dpi) &&
      r.bottom - r.top == ToPx(kWindowHeight, dpi))
    return true;
  SizeDesign(mw.hwnd, kNarrowWidth, kWindowHeight);
  return true;
}

bool Position(MainWindow& mw) {
  PlaceMainWindow(mw);
  return true;
}

bool Title(MainWindow& mw) {
  SetText(mw.hwnd, GetText(mw.hwnd) + " v" + kVersionTag);
  return true;
}

bool GameRootAsker(MainWindow& mw) {
  mw.game.askGameRoot = saves::AskGameRoot;
  return true;
}

// OLE is needed by the drop area alone; it is set up once the window shows.
bool Ole(MainWindow& mw) {
  mw.oleReady = SUCCEEDED(OleInitialize(nullptr));
  return true;
}

// The widened window shows the controls outside the narrow one at once.
bool Widen(MainWindow& mw) {
  if (set::Get("ADV") != "1") return true;
  BuildLateHalf(mw);
  ui::WidenToggle(mw.presentation);
  return true;
}

// The slot buttons follow the script as the last step, after the old loader is put back;
// a window that has not made them yet does it when it makes them.
bool SlotsOnceBuilt(MainWindow& mw) {
  if (mw.lateHalfBuilt) patches::OneKeySaveCheckAtStart(mw.patches);
  return true;
}

bool SkinRestarter(MainWindow& mw) {
  mw.skin.restart = [](MainSurface& main) { return ProgramRestart(static_cast<MainWindow&>(main), true); };
  return true;
}

// In this order.
const Step kStartupSteps[] = {
    Patches<patches::FindRarAtStart>,  // before anything of the window is shown
    TakeStartLock,
    SingleInstance,  // a refused copy holds the lock until its message is answered
    DataFolder,
    SettingsReadable,
    SkinRestarter,
    Skin<ui::SkinAtStart>,
    StatusTimer,
    Saves<saves::PathDialogTextsAtStart>,
    WindowSize,
    Online<online::UpdateStepsAtStart>,
    Patches<patches::ModsTempAtStart>,
    Position,
    Title,
    Saves<saves::ResetCountdownsAtStart>,
    GameRootAsker,
    Game<game::LoadGameRootAtStart>,
    Saves<saves::PresetPathChoiceAtStart>,
    Saves<saves::MinutesAtStart>,
    Saves<saves::BackupFolderAtStart>,
    Ui<ui::LayoutAtStart>,
    Saves<saves::SkidrowAtStart>,
    Ui<ui::HalfTransparentAtStart>,
    Game<game::HotkeysAtStart>,  // keys work from the first show; boxes not made keep their state
    Saves<saves::TakeSaveFolderAtStart>,
    Widen,
    Saves<saves::CleanLeftoversAtStart>,
    Saves<saves::BackupListAtStart>,
    Patches<patches::OldOneKeyLoaderAtStart>,
    Saves<saves::FirstWindowAtStart>,
    ReleaseStartLock,
    Ui<ui::TraditionalAtStart>,
    SlotsOnceBuilt,
};

// The start-up work on the controls outside the narrow window, in this order, once they
// are made (BuildLateHalf); and the work nothing in the narrow window shows (check marks
// of menus, backup and screenshot options), done before any command or timer needs it.
const Step kLateHalfSteps[] = {
    Game<game::ScreenshotQualityAtStart>,
    Saves<saves::OverwriteAtStart>,
    Game<game::ScreenshotSoundAtStart>,
    Saves<saves::ProtectAtStart>,
    Game<game::PlacePanelAtStart>,
    Patches<patches::FoldNoticeAtStart>,
    Game<game::HotKeySwitchAtStart>,
    Game<game::AutoClickSwitchAtStart>,
    Game<game::GameAlphaAtStart>,
    Game<game::GameHyalinizeAtStart>,
    Game<game::HotkeyControlsAtStart>,
};

bool LateHalf(MainWindow& mw) {
  BuildLateHalf(mw);
  return true;
}

// Steps that nothing on screen waits for: they run once the first window shows, so the
// player sees it sooner. In this order.
const Step kAfterShownSteps[] = {
    LateHalf,  // nothing of it shows in the narrow window
    Skin<ui::SkinFilesAfterShown>,
    Game<game::CreateIndicatorAtStart>,
    Ole,
    Patches<patches::DropTargetAtStart>,
};

}  // namespace

bool RunStartup(MainWindow& mw) {
  for (Step step : kStartupSteps) {
    if (!step(mw)) {
      ReleaseStartLock(mw);
      return false;
    }
  }
  mw.started = true;
  PostMessageW(mw.hwnd, WM_APP_AFTER_SHOWN, 0, 0);
  return true;
}

void BuildLateHalf(MainWindow& mw) {
  if (mw.lateHalfBuilt || !mw.hwnd) return;
  mw.lateHalfBuilt = true;
  BuildLateControls(mw.hwnd);
  std::vector<int> made;
  for (size_t i = LateRowsFirst(); i < kMainControlCount; ++i) made.push_back(kMainControls[i].id);
  // Before the steps: the captions they set are shown converted already.
  ui::ConvertNewControls(mw.presentation, made);
  for (Step step : kLateHalfSteps) step(mw);
  if (mw.started) patches::OneKeySaveCheckAtStart(mw.patches);
}

void RunAfterShown(MainWindow& mw) {
  for (Step step : kAfterShownSteps) step(mw);
}

void RunClosing(MainWindow& mw) {
  editor::CloseAtExit(mw.editor);
  RECT r;
  GetWindowRect(mw.hwnd, &r);
  set::Set("x", std::to_string(r.left));
  set::Set("y", std::to_string(r.top));
  game::StoreGameAlphaAtClose(mw.game);
  game::ExitStep(mw.game);
}

}  // namespace lk
