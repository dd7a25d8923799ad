#include "app/startup.h"

#include <commctrl.h>

#include "app/core/os_name.h"
#include "app/layout.h"
#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game_control.h"
#include "game/process.h"
#include "saves/backups.h"
#include "saves/location.h"

namespace lk {

namespace set = settings;

std::string OsName() {
  OSVERSIONINFOA vi{};
  vi.dwOSVersionInfoSize = sizeof vi;  // 148 bytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&vi);
#pragma GCC diagnostic pop
  return OsNameFor(vi.dwPlatformId, vi.dwMajorVersion, vi.dwMinorVersion);
}

void PlaceMainWindow(MainWindow& mw) {
  RECT r;
  GetWindowRect(mw.hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  long long left = sw / 2 - w / 2, top = sh / 2 - h / 2;
  std::string x = set::Get("x");
  if (!x.empty()) {
    left = ToInt(x);
    top = ToInt(set::Get("y"));
    if (left < -1000 || top < -1000 || left > sw + 5 || top > sh + 5) {
      left = sw / 2 - w / 2;
      top = sh / 2 - h / 2;
    }
  }
  SetWindowPos(mw.hwnd, nullptr, (int)left, (int)top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The click notice of the auto-clicker: a small owned window, hidden until used.
LRESULT CALLBACK IndicatorProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

HWND CreateIndicatorWindow(MainWindow& mw) {
  HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(mw.hwnd, GWLP_HINSTANCE);
  RegisterWindowClass(inst, kIndicatorClass, IndicatorProc, COLOR_INFOBK);
  return CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kIndicatorClass, L"", WS_POPUP | WS_BORDER,
                         0, 0, 180, 40, mw.hwnd, nullptr, inst, nullptr);
}

// Key text "9" -> "(F9)" in the game buttons' captions while hotkeys are on.
void PutKeysIntoCaptions(MainWindow& mw) {
  struct { int button; const char* caption; const char* key; } rows[] = {
      {mw::按钮_重启游戏, "运行/重启游戏", "HK_RunGame"},
      {mw::按钮_暂停游戏, "暂停游戏", "HK_PauseGame"},
      {mw::按钮_终止游戏, "强制关闭游戏", "HK_KillGame"},
      {mw::按钮_隐藏游戏, "隐藏游戏", "HK_HideGame"},
      {mw::按钮_游戏截图, "游戏截图", "HK_Screenshot"},
  };
  for (auto& r : rows)
    SetText(mw.Ctl(r.button), ShowText(std::string(r.caption) + "(F" + set::Get(r.key) + ")"));
}

using StepFn = bool (*)(MainWindow&);
struct Step {
  const char* what;
  StepFn run;  // false ends the program at once
};

bool SingleInstance(MainWindow& mw) {
  std::string self, folder;
  SplitLast(set::ExePath(), folder, self);
  bool refused = false;
  bool titled = false, looked = false;
  proc::ForEachProcess([&](DWORD, const std::string& name) {
    if (name != self) return true;
    // The window looked for does not depend on the process visited: look once.
    if (!looked) {
      HWND first = proc::FindWindowOf(self);
      titled = first && !GetText(first).empty();
      looked = true;
    }
    if (!titled) return false;
    if (++mw.instanceCount >= 2) {
      Msg("请不要重复运行本程序ヽ(#°Д°)ノ！！", "");
      refused = true;
      return false;
    }
    return true;
  });
  return !refused;
}

bool DataFolder(MainWindow&) {
  set::PrepareDataFolder();
  return true;
}

bool Skin(MainWindow& mw) {
  if (set::Get("Skin") == "1") {
    mw.CheckMenu(mi::外观简约, true);
    mw.CheckMenu(mi::外观默认, false);
  }
  return true;
}

bool StatusTimer(MainWindow& mw) {
  mw.SetTimerInterval(kStatusTimer, 600);
  return true;
}

bool OwnedWindows(MainWindow& mw) {
  mw.pathDialog = saves::CreatePathDialog(mw);
  mw.indicator = CreateIndicatorWindow(mw);
  return true;
}

bool SizeAndPanels(MainWindow& mw) {
  SetWindowPos(mw.hwnd, nullptr, 0, 0, kNarrowWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  HWND panel = mw.Ctl(mw::分组框3);
  GetWindowRect(panel, &r);
  MapWindowPoints(nullptr, mw.hwnd, (POINT*)&r, 2);
  MoveGroup(mw.hwnd, kMainControls, kMainControlCount, mw::分组框3, 696, r.top);
  mw.panelSteps = 20;
  mw.updateSteps = 19;
  mw.oneKeySteps = 16;
  HWND notice = mw.Ctl(mw::标签13);
  GetWindowRect(notice, &r);
  SetWindowPos(notice, nullptr, 0, 0, 0, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

bool ModFolder(MainWindow& mw) {
  mw.modWorkFolder = set::DataFolder() + "mods_tmp";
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

bool KeyBoxesToFront(MainWindow& mw) {
  for (int id : {mw::组合框_R, mw::组合框_K, mw::组合框_H, mw::组合框_P, mw::组合框_S})
    SetWindowPos(mw.Ctl(id), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return true;
}

bool Countdowns(MainWindow& mw) {
  mw.backup.restoreCountdown = 3;
  mw.backup.deleteCountdown = 3;
  return true;
}

bool GameRoot(MainWindow& mw) {
  game::SetGameRootAsker(saves::EnsureGameRoot);
  saves::LoadGameRootAtStart(mw);
  return true;
}

bool Edition(MainWindow& mw) {
  saves::PresetPathDialog(mw);
  return true;
}

bool HotKeySwitch(MainWindow& mw) {
  if (set::Get("HotKey") == "false") {
    SetChecked(mw.Ctl(mw::选择框1), false);
    set::Set("HotKey", "false");
  }
  return true;
}

bool AutoClickSwitch(MainWindow& mw) {
  if (set::Get("AutoClick") == "false") {
    SetChecked(mw.Ctl(mw::选择框2), false);
    set::Set("AutoClick", "false");
  }
  return true;
}

bool GameAlpha(MainWindow& mw) {
  std::string v = set::Get("GameAlpha");
  if (!v.empty()) SendMessageW(mw.Ctl(mw::滑块条1), TBM_SETPOS, TRUE, (LPARAM)ToInt(v));
  return true;
}

bool GameHyalinize(MainWindow& mw) {
  if (set::Get("GameHyalinize") == "1") SetChecked(mw.Ctl(mw::选择框3), true);
  return true;
}

bool Minutes(MainWindow& mw) {
  saves::ApplyMinutesAtStart(mw);
  return true;
}

bool ScreenshotQuality(MainWindow& mw) {
  if (set::Get("ScreenshotQuality").empty()) set::Set("ScreenshotQuality", "PNG");
  std::string q = set::Get("ScreenshotQuality");
  if (q == "PNG") mw.CheckMenu(mi::截图PNG, true);
  else if (q == "BMP") mw.CheckMenu(mi::截图BMP, true);
  else if (q == "JPG") mw.CheckMenu(mi::截图JPG, true);
  return true;
}

bool BackupFolder(MainWindow& mw) {
  saves::ApplyBackupFolderAtStart(mw);
  return true;
}

bool Overwrite(MainWindow& mw) {
  saves::ApplyOverwriteAtStart(mw);
  return true;
}

bool ScreenshotSound(MainWindow& mw) {
  std::string v = set::Get("ScreenshotSE");
  if (v.empty() || v == "1") {
    mw.CheckMenu(mi::播放音效, true);
    set::Set("ScreenshotSE", "1");
  }
  return true;
}

bool Layout(MainWindow& mw) {
  if (set::Get("Layout") == "1") set::Del("Layout");
  if (set::Get("Layout").empty()) set::Set("Layout", "0");
  if (set::Get("Layout") == "0") {
    mw.CheckMenu(mi::横, true);
    mw.EnableMenu(mi::横, false);
  }
  return true;
}

bool Skidrow(MainWindow& mw) {
  saves::ApplySkidrowAtStart(mw);
  return true;
}

bool Protect(MainWindow& mw) {
  saves::ApplyProtectAtStart(mw);
  return true;
}

bool HalfTransparent(MainWindow&) {
  if (set::Get("Alpha").empty()) set::Set("Alpha", "0");
  return true;
}

bool HotkeyDefaults(MainWindow& mw) {
  struct { const char* key; const char* def; int box; } rows[] = {
      {"HK_RunGame", "9", mw::组合框_R},   {"HK_PauseGame", "11", mw::组合框_P},
      {"HK_KillGame", "12", mw::组合框_K}, {"HK_HideGame", "10", mw::组合框_H},
      {"HK_Screenshot", "4", mw::组合框_S}, {"HK_Click", "1", mw::组合框_C},
  };
  for (auto& r : rows) {
    std::string key = set::Get(r.key);
    if (key.empty()) {
      set::Set(r.key, r.def);
      key = set::Get(r.key);
    }
    SendMessageW(mw.Ctl(r.box), CB_SETCURSEL, (WPARAM)(ToInt(key) - 1), 0);
  }
  if (IsChecked(mw.Ctl(mw::选择框1))) PutKeysIntoCaptions(mw);
  return true;
}

bool SaveFolder(MainWindow& mw) {
  saves::TakeSaveFolderAtStart(mw);
  return true;
}

bool Widen(MainWindow& mw) {
  if (set::Get("ADV") == "1") {
    SetWindowPos(mw.hwnd, nullptr, 0, 0, kWideWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return true;
}

bool BackupList(MainWindow& mw) {
  if (!mw.backup.listFilled) {
    saves::FillBackupList(mw);
    mw.backup.listFilled = true;
  }
  return true;
}

// Early versions installed the one-key save as a small main.lua that loaded the game's
// own script, kept as main2.lua. Put the game's script back.
bool OldOneKeySaveLoader(MainWindow& mw) {
  if (mw.loc.gameRoot.empty()) return true;
  std::string scripts = mw.loc.gameRoot + "\\data\\scripts\\";
  WIN32_FILE_ATTRIBUTE_DATA fa;
  if (!GetFileAttributesExW(W(scripts + "main.lua").c_str(), GetFileExInfoStandard, &fa)) return true;
  if (fa.nFileSizeHigh || fa.nFileSizeLow <= 220 || fa.nFileSizeLow >= 240) return true;
  if (!FileExists(scripts + "main2.lua")) return true;  // never leave the game without main.lua
  if (!MoveFileExW(W(scripts + "main2.lua").c_str(), W(scripts + "main.lua").c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  if (proc::Exists(proc::kGameExe))
    game::RestartOffer(mw, "新版管理器初始化完毕。\r\n请重启游戏以使其生效。\r\n按下确认钮以重启。");
  return true;
}

bool FirstWindow(MainWindow& mw) {
  if (!set::Get("GameVersion").empty())
    ShowWindow(mw.hwnd, SW_SHOW);
  else
    ShowWindow(mw.pathDialog, SW_SHOW);
  return true;
}

bool RandomSeed(MainWindow&) {
  srand(GetTickCount());
  return true;
}

bool TraditionalInterface(MainWindow& mw) {
  if (set::Get("CHT") == "1") {
    SetTraditionalInterface(true);
    SetCurrentDirection(kConvToTraditional);
    mw.CheckMenu(mi::正體字介面, true);
  }
  return true;
}

// In this order; later features plug their steps in where the list says.
const Step kStartupSteps[] = {
    {"single-instance check", SingleInstance},
    {"data folder", DataFolder},
    {"skin", Skin},
    {"status timer", StatusTimer},
    {"path setup dialog and click notice, hidden", OwnedWindows},
    {"window size, panels and animation counters", SizeAndPanels},
    {"mod working folder", ModFolder},
    {"window position", Position},
    {"title", Title},
    {"drop target; key boxes to the front", KeyBoxesToFront},
    {"restore and delete countdowns", Countdowns},
    {"game root", GameRoot},
    {"edition preset", Edition},
    {"HotKey", HotKeySwitch},
    {"AutoClick", AutoClickSwitch},
    {"GameAlpha", GameAlpha},
    {"GameHyalinize", GameHyalinize},
    {"TimeRemaining", Minutes},
    {"ScreenshotQuality", ScreenshotQuality},
    {"BackUpMode", BackupFolder},
    {"owMode, owMAX", Overwrite},
    {"ScreenshotSE", ScreenshotSound},
    {"Layout", Layout},
    {"SKIDROW", Skidrow},
    {"BackUpProtect", Protect},
    {"Alpha", HalfTransparent},
    {"hotkeys", HotkeyDefaults},
    {"save folder", SaveFolder},
    {"ADV", Widen},
    {"backup list", BackupList},
    {"old one-key save loader", OldOneKeySaveLoader},
    {"first window", FirstWindow},
    {"random seed", RandomSeed},
    {"CHT", TraditionalInterface},
};

}  // namespace

bool RunStartup(MainWindow& mw) {
  for (const Step& s : kStartupSteps)
    if (!s.run(mw)) return false;
  return true;
}

void RunClosing(MainWindow& mw) {
  RECT r;
  GetWindowRect(mw.hwnd, &r);
  set::Set("x", std::to_string(r.left));
  set::Set("y", std::to_string(r.top));
  set::Set("GameAlpha", std::to_string(SendMessageW(mw.Ctl(mw::滑块条1), TBM_GETPOS, 0, 0)));
  game::ExitStep(mw);
}

}  // namespace lk
