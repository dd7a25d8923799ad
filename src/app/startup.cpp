// The start-up of the main window in one ordered table, and its closing step. Each row
// names the step it runs and when; the bodies live with their subsystems.
#include "app/startup.h"

#include "app/commands.h"
#include "app/layout.h"

#include <vector>

#include "base/core/gbk.h"
#include "base/dpi.h"
#include "base/monitors.h"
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
    // Near any monitor, not only the primary one: a window left on a second monitor
    // opens there again, one left on a monitor that is gone opens centred.
    if (!StartPositionFits(left, top, MonitorRects())) {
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
  if (set::DataFolderUsable()) return true;
  std::string tried;
  if (!set::SpecialFolder().empty()) tried += "\r\n" + set::SpecialFolder() + "Quillfen\\Larderkeep";
  if (!set::UserDataFolder().empty()) tried += "\r\n" + WithoutBackslash(set::UserDataFolder());
  if (!set::RunsFromTemporaryFolder()) tried += "\r\n" + set::ExeFolder();
  Error("没有一个文件夹能存放本程序的文件，设置、Tuning.bak 和 CancelEraseFile.bak 都不会被保存。\r\n"
        "无法写入:" + tried +
        (set::RunsFromTemporaryFolder() ? "\r\n本程序正在临时文件夹中运行(例如直接在压缩包里打开)，请先把它解压到其他文件夹。"
                                        : ""));
  return true;
}

// A settings file held open by another program reads as empty: going on would look like
// a first run and write defaults and the window position over the player's settings.
bool SettingsReadable(MainWindow&) {
  if (set::FilesReadable()) return true;
  Error("无法读取配置文件。\r\n" + set::File());  // named, so the player can mend it
  return false;
}

bool StatusTimer(MainWindow& mw) {
  mw.SetTimerInterval(kStatusTimer, kStatusPeriodMs);
  return true;
}

bool Position(MainWindow& mw) {
  PlaceMainWindow(mw);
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

// Nothing of it shows in the narrow window.
bool MakeLateHalf(MainWindow& mw) {
  BuildLateHalf(mw);
  return true;
}

enum class When {
  Created,   // in the main window's created event, in this order; the first window shows
             // at FirstWindowAtStart
  LateHalf,  // once, when the controls outside the narrow window are made (after the show,
             // or at Widen for a window started wide): they paint the state
  Shown,     // once the first window shows: nothing on screen waits for these
};

struct StartupStep {
  When when;
  Step run;
};

using enum When;

// The whole start-up, in this order within each When. The steps that fill the state the
// controls show run when created, so that every command, timer, hotkey and the closing
// find it; the late half only paints it. What they store again without changing it waits
// for the show.
const StartupStep kStartup[] = {
    {Created, Patches<patches::FindRarAtStart>},  // before anything of the window is shown
    {Created, TakeStartLock},
    {Created, SingleInstance},  // a refused copy holds the lock until its message is answered
    {Created, DataFolder},
    {Created, SettingsReadable},
    {Created, Skin<ui::SkinAtStart>},
    {Created, StatusTimer},
    {Created, Saves<saves::PathDialogTextsAtStart>},
    {Created, Online<online::UpdateStepsAtStart>},
    {Created, Patches<patches::ModsTempAtStart>},
    {Created, Position},
    {Created, Saves<saves::ResetCountdownsAtStart>},
    {Created, Game<game::LoadGameRootAtStart>},
    {Created, Saves<saves::PresetPathChoiceAtStart>},
    {Created, Saves<saves::MinutesAtStart>},
    {Created, Saves<saves::BackupFolderAtStart>},
    {Created, Saves<saves::OptionsAtStart>},  // overwrite mode and its limit, protection
    {Created, Ui<ui::LayoutAtStart>},
    {Created, Saves<saves::SkidrowAtStart>},
    {Created, Ui<ui::HalfTransparentAtStart>},
    {Created, Game<game::SettingsAtStart>},  // keys work from the first show
    {Created, Saves<saves::TakeSaveFolderAtStart>},
    {Created, Widen},
    {Created, Saves<saves::CleanLeftoversAtStart>},
    {Created, Saves<saves::BackupListAtStart>},
    {Created, Patches<patches::OldOneKeyLoaderAtStart>},
    {Created, Saves<saves::FirstWindowAtStart>},
    {Created, ReleaseStartLock},
    {Created, Ui<ui::TraditionalAtStart>},
    {Created, Patches<patches::OneKeySaveCheckAtStart>},  // after the old loader is put back

    {LateHalf, Game<game::PlacePanelAtStart>},
    {LateHalf, Patches<patches::FoldNoticeAtStart>},
    {LateHalf, Game<game::ShowGameControls>},
    {LateHalf, Patches<patches::SlotsAtStart>},

    {Shown, MakeLateHalf},
    {Shown, Game<game::StoreSettingsAfterShown>},
    {Shown, Saves<saves::StoreOptionsAfterShown>},
    {Shown, Game<game::CreateIndicatorAtStart>},
    {Shown, Ole},
    {Shown, Patches<patches::DropTargetAtStart>},
};

// Runs the steps of one When in order; false as soon as one says the program must end.
bool RunSteps(MainWindow& mw, When when) {
  for (const StartupStep& s : kStartup)
    if (s.when == when && !s.run(mw)) return false;
  return true;
}

}  // namespace

bool RunStartup(MainWindow& mw) {
  if (!RunSteps(mw, Created)) {
    ReleaseStartLock(mw);
    return false;
  }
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
  RunSteps(mw, LateHalf);
}

void RunAfterShown(MainWindow& mw) { RunSteps(mw, Shown); }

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
