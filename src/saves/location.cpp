/*
 * Works out which folder holds the game's saves and where the game itself is, and keeps both in
 * mw.loc. The dialog's read-only box is the working copy of the save parent: handlers put a path
 * into it, then read it back into loc.saveParent and pair it with a leaf name. At start the stored
 * settings are put into the dialog first, the SKIDROW choice is laid over them, and the result is
 * taken into loc last. While the main window is in use, a timer compares the box and leaf with the
 * disk and updates a status label.
 */
#include "saves/location.h"

#include <windows.h>
#include <shlobj.h>

#include <optional>

#include "app/startup.h"
#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game_control.h"
#include "saves/backups.h"

namespace lk::saves {

namespace set = settings;
using enum Ctl;

namespace {

// While this holds a value, CurrentOsName returns it instead of asking the system, so both path
// layouts can be tried on one machine.
std::optional<std::string> g_osNameForTests;

// Each row gives id, kind, parent id (0 for the dialog), caption, position and size. The two
// RadioFirst rows split the four radio buttons into two pairs that are chosen independently.
const CtlSpec kDialogControls[] = {
    {pd::分组框1, Group, 0, "存档路径设置", 8, 16, 240, 168},
    {pd::透明标签1, Label, pd::分组框1, "我的游戏版本是..", 16, 20, 104, 16},
    {pd::单选框1, RadioFirst, pd::分组框1, "Beta11版及以上", 16, 46, 104, 16},
    {pd::单选框2, Radio, pd::分组框1, "Beta10版及以下", 16, 72, 104, 16},
    {pd::分组框2, Group, pd::分组框1, "", 136, 16, 88, 77},
    {pd::单选框4, RadioFirst, pd::分组框2, "盗版", 19, 23, 48, 16},
    {pd::单选框5, Radio, pd::分组框2, "正版", 19, 47, 48, 16},
    {pd::编辑框1, Edit, pd::分组框1, "", 16, 102, 208, 24},
    {pd::选择框1, Check, pd::分组框1, "破解补丁为SKIDROW", 16, 133, 208, 16},
    {pd::按钮1, Button, 0, "确认", 88, 171, 80, 24},
};
constexpr size_t kDialogControlCount = sizeof kDialogControls / sizeof kDialogControls[0];

// The path ends with a backslash so callers can append to it directly. A failed lookup gives an
// empty string; the folder is not created, because the last argument is FALSE.
std::string ShellFolder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE)) return "";
  return WithBackslash(A(buf));
}
std::string Profile() { return ShellFolder(CSIDL_PROFILE); }
std::string Documents() { return ShellFolder(CSIDL_PERSONAL); }

// Only the end of the OS name is compared, so whatever precedes "XP" or "7" does not matter.
bool IsXp() { return CurrentOsName().ends_with("XP"); }
bool Is7() { return CurrentOsName().ends_with("7"); }

std::string Beta11Parent() { return Documents() + "Klei\\DoNotStarve\\"; }
// XP keeps per-user local data under "Local Settings\Application Data", later systems under
// "AppData\Local"; the rest of the path is the same.
std::string Beta10Parent() {
  return IsXp() ? Profile() + "Local Settings\\Application Data\\FLT\\Steam\\211670\\"
                : Profile() + "AppData\\Local\\FLT\\Steam\\211670\\";
}
std::string SkidrowParent() {
  return IsXp() ? Profile() + "Local Settings\\Application Data\\SKIDROW\\219740\\"
                : Profile() + "AppData\\Local\\SKIDROW\\219740\\";
}

HWND D(MainWindow& mw, int id) { return GetDlgItem(mw.pathDialog, id); }

void SetBox(MainWindow& mw, const std::string& text) {
  HWND box = D(mw, pd::编辑框1);
  SetText(box, text);
  int len = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, len, len);  // caret to the end
}

void CheckBox(MainWindow& mw, int id, bool on) { SetChecked(D(mw, id), on); }
bool Checked(MainWindow& mw, int id) { return IsChecked(D(mw, id)); }

// The parent is read back from the box, so callers must fill the box first. Backups listed for the
// previous folder no longer apply, so the list is cleared, which also makes the next confirm fill
// it again.
void NewSaveFolder(MainWindow& mw, const std::string& leaf) {
  mw.loc.saveParent = DialogFolderText(mw);
  mw.loc.saveLeaf = leaf;
  ClearBackupList(mw);
}

// Choosing an edition also puts the second pair back on 单选框4, because 单选框5 stands for a folder
// picked by hand. The box is set before NewSaveFolder, which reads it.
void OnBeta11(MainWindow& mw) {
  SetBox(mw, Beta11Parent());
  CheckBox(mw, pd::单选框4, true);
  CheckBox(mw, pd::单选框5, false);
  set::Set("GameVersion", "11+");
  NewSaveFolder(mw, "save");
}

void OnBeta10(MainWindow& mw) {
  SetBox(mw, Beta10Parent());
  CheckBox(mw, pd::单选框4, true);
  CheckBox(mw, pd::单选框5, false);
  set::Set("GameVersion", "10-");
  NewSaveFolder(mw, "remote");
}

// Leaving the hand-picked folder needs some known edition to go back to; this takes the newer one,
// whatever was chosen before.
void OnPirate(MainWindow& mw) {
  CheckBox(mw, pd::单选框1, true);
  CheckBox(mw, pd::单选框2, false);
  OnBeta11(mw);
}

void OnGenuine(MainWindow& mw) {
  Msg(ShowText("窝是盗版所以不知道正版存档路径真是对不起啊 (/°д°)/\r\n\r\n不过 似乎是在 "
               "X:\\Steam\\userdata\\随机数字\\219740\\remote 没错吧\r\n\r\n请选择[remote]文件夹的 上级文件夹。"),
      ShowText("请手动指定存档路径。"));
  std::string chosen = ChooseFolder("请选择存档文件夹。\r\n*可能* 叫做[219740]?");
  SetBox(mw, chosen);
  // The picker was cancelled. For a stored "10-" or "11+" the radio buttons and the box are put
  // back to that edition; loc and the backup list have not been touched yet, so they need no
  // undoing.
  if (chosen.empty()) {
    CheckBox(mw, pd::单选框1, false);
    CheckBox(mw, pd::单选框2, false);
    CheckBox(mw, pd::单选框4, true);
    CheckBox(mw, pd::单选框5, false);
    std::string version = set::Get("GameVersion");
    if (version == "10-") {
      CheckBox(mw, pd::单选框2, true);
      SetBox(mw, Beta10Parent());
      set::Set("GameVersion", "10-");
    } else if (version == "11+") {
      CheckBox(mw, pd::单选框1, true);
      SetBox(mw, Beta11Parent());
      set::Set("GameVersion", "11+");
    }
    return;
  }
  CheckBox(mw, pd::单选框1, false);
  CheckBox(mw, pd::单选框2, false);
  // The leaf is later appended without a separator, so the parent must end with a backslash:
  // "E:\219740" becomes "E:\219740\", and the status check then looks for "E:\219740\remote". The
  // stored SaveFilePath is this finished form.
  SetBox(mw, WithBackslash(DialogFolderText(mw)));
  set::Set("GameVersion", "Other");
  set::Set("SaveFilePath", DialogFolderText(mw));
  NewSaveFolder(mw, "remote");
}

// Used to lock the edition while the SKIDROW box is ticked, since that box alone then decides the
// folder.
void EnableRadios(MainWindow& mw, bool on) {
  for (int id : {pd::单选框1, pd::单选框2, pd::单选框4, pd::单选框5}) Enable(D(mw, id), on);
}

// Reads the tick rather than taking it as an argument, so start-up code must set the box before
// calling this.
void OnSkidrow(MainWindow& mw) {
  if (Checked(mw, pd::选择框1)) {
    // ApplySkidrowAtStart compares with exactly this spelling; the two must stay the same or the
    // choice is lost at the next start.
    set::Set("SKIDROW", "ture");
    mw.loc.saveLeaf = "Storage";
    SetBox(mw, SkidrowParent());
    EnableRadios(mw, false);
    mw.loc.saveParent = DialogFolderText(mw);
    ClearBackupList(mw);
    return;
  }
  set::Set("SKIDROW", "false");
  // The radio buttons kept their state while disabled, so the edition chosen earlier can be
  // applied again by running its handler.
  EnableRadios(mw, true);
  if (Checked(mw, pd::单选框1)) {
    OnBeta11(mw);
  } else if (Checked(mw, pd::单选框2)) {
    OnBeta10(mw);
  } else if (Checked(mw, pd::单选框5)) {
    CheckBox(mw, pd::单选框4, false);
    CheckBox(mw, pd::单选框5, true);
    // The folder comes from the setting instead of OnGenuine, which would show its message and the
    // folder picker again.
    SetBox(mw, set::Get("SaveFilePath"));
    NewSaveFolder(mw, "remote");
  }
}

void OnConfirm(MainWindow& mw) {
  // The list is filled only if it was cleared since the last time, so reopening the dialog and
  // confirming without a change does not read the backups again.
  if (!mw.backup.listFilled) {
    FillBackupList(mw);
    mw.backup.listFilled = true;
  }
  mw.SetTimerInterval(kStatusTimer, 600);
  ShowWindow(mw.pathDialog, SW_HIDE);
  // Messages are still handled during these 100 ms, so the hidden dialog's area can be repainted
  // before the main window appears.
  WaitPumping(100);
  ShowWindow(mw.hwnd, SW_SHOW);
}

void ConvertCaptions(HWND dialog) {
  SetText(dialog, Convert(GetText(dialog)));
  for (const CtlSpec& s : kDialogControls) {
    HWND c = GetDlgItem(dialog, s.id);
    SetText(c, Convert(GetText(c)));
  }
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MainWindow* mw = Main();
  switch (msg) {
    case WM_CREATE:
      // WM_CREATE arrives before CreateWindowExW returns, when mw.pathDialog is not set yet.
      // Controls are therefore reached through hwnd here and not through D().
      BuildControls(hwnd, kDialogControls, kDialogControlCount);
      SendMessageW(GetDlgItem(hwnd, pd::编辑框1), EM_SETREADONLY, TRUE, 0);
      SetChecked(GetDlgItem(hwnd, pd::单选框4), true);
      if (TraditionalInterfaceOn()) ConvertCaptions(hwnd);
      return 0;
    case WM_COMMAND:
      // Clicks count only once pathDialog is stored, because the handlers find their controls
      // through it.
      if (!mw || !mw->pathDialog || HIWORD(wp) != BN_CLICKED) return 0;
      switch (LOWORD(wp)) {
        case pd::单选框1: OnBeta11(*mw); break;
        case pd::单选框2: OnBeta10(*mw); break;
        case pd::单选框4: OnPirate(*mw); break;
        case pd::单选框5: OnGenuine(*mw); break;
        case pd::选择框1: OnSkidrow(*mw); break;
        case pd::按钮1: OnConfirm(*mw); break;
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode((HDC)wp, TRANSPARENT);
      // A system colour brush belongs to the system and must not be deleted.
      return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_CLOSE:
      // Closing the setup dialog ends the program.
      if (mw && mw->hwnd) {
        // The timer is stopped first so that no status check reads the dialog's box while the
        // windows are going away.
        mw->SetTimerInterval(kStatusTimer, 0);
        SendMessageW(mw->hwnd, WM_CLOSE, 0, 0);
      } else {
        DestroyWindow(hwnd);
      }
      return 0;
    case WM_DESTROY:
      // Clears the handle only if it is this window's, so a later dialog's handle would survive.
      if (mw && mw->pathDialog == hwnd) mw->pathDialog = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// A null pointer ends the pretence and brings back the real OS name.
void SetOsNameForTests(const std::string* name) {
  if (name)
    g_osNameForTests = *name;
  else
    g_osNameForTests.reset();
}

std::string CurrentOsName() { return g_osNameForTests ? *g_osNameForTests : OsName(); }

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::string parent, name;
  // The trailing backslash has to go first, or the last part would be empty: "D:\a\save\" splits
  // into "D:\a" and "save".
  SplitLast(WithoutBackslash(path), parent, name);
  if (name.empty()) return false;
  // Looking the name up directly gives the same answer as listing the parent's
  // sub-folders and comparing names byte for byte, at a fraction of the cost: the
  // status timer runs this every 600 ms beside folders with thousands of backups.
  WIN32_FIND_DATAW fd;
  // Limiting the search to directories is only a hint that a file system may ignore, so the
  // attribute is still tested below.
  HANDLE f = FindFirstFileExW(W(parent + "\\" + name).c_str(), FindExInfoBasic, &fd,
                              FindExSearchLimitToDirectories, nullptr, 0);
  if (f == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    // Windows matches names without regard to case and may match a short name as well. The byte
    // comparison keeps the rule exact: asking for "save" does not accept a folder named "Save".
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && A(fd.cFileName) == name) found = true;
  } while (!found && FindNextFileW(f, &fd));
  FindClose(f);
  return found;
}

bool EnsureGameRoot(MainWindow& mw) {
  // Callable from a hotkey's worker: the game root is read and set on the UI thread,
  // the questions and the launcher write stay on the calling thread.
  std::string root;
  RunOnUi([&] { root = mw.loc.gameRoot; });
  if (!root.empty()) return true;
  if (Msg("本功能需要指定一次游戏根目录。", "", MB_OKCANCEL) != IDOK) return false;
  // A drive root comes back as "D:\"; the game root is kept without the backslash.
  root = WithoutBackslash(ChooseFolder("请选择饥荒主目录。"));
  // A folder counts as the game root only if the game's executable is in its bin folder; a
  // cancelled picker gives an empty root and fails here too.
  if (!root.empty() && FileExists(root + "\\bin\\dontstarve_steam.exe")) {
    RunOnUi([&] { mw.loc.gameRoot = root; });
    Msg("设置成功。", "");
    set::Set("GamePath", root);
    game::WriteLauncher(root);
    return true;
  }
  Msg("设置失败。", "");
  RunOnUi([&] { mw.loc.gameRoot.clear(); });
  return false;
}

// A stored path whose executable has gone is dropped from the settings, so EnsureGameRoot asks
// again when a feature needs it.
void LoadGameRootAtStart(MainWindow& mw) {
  mw.loc.gameRoot = set::Get("GamePath");
  if (!FileExists(mw.loc.gameRoot + "\\bin\\dontstarve_steam.exe")) {
    set::Del("GamePath");
    mw.loc.gameRoot = set::Get("GamePath");
  }
}

// Only shows the stored edition: settings are not written and the backup list is not cleared,
// unlike in the click handlers. loc.saveParent is still unset by this and is taken later by
// TakeSaveFolderAtStart.
void PresetPathDialog(MainWindow& mw) {
  std::string version = set::Get("GameVersion");
  if (version == "10-") {
    CheckBox(mw, pd::单选框2, true);
    if (IsXp())
      SetBox(mw, Profile() + "Local Settings\\Application Data\\FLT\\Steam\\211670\\");
    else if (Is7())
      SetBox(mw, Profile() + "AppData\\Local\\FLT\\Steam\\211670\\");
    mw.loc.saveLeaf = "remote";
  } else if (version == "11+") {
    CheckBox(mw, pd::单选框1, true);
    SetBox(mw, Beta11Parent());
    mw.loc.saveLeaf = "save";
  } else if (version == "Other") {
    CheckBox(mw, pd::单选框4, false);
    CheckBox(mw, pd::单选框5, true);
    SetBox(mw, set::Get("SaveFilePath"));
  }
}

// Must run after PresetPathDialog, since both write the box and the SKIDROW folder has to win.
void ApplySkidrowAtStart(MainWindow& mw) {
  if (set::Get("SKIDROW") == "ture") {
    CheckBox(mw, pd::选择框1, true);
    OnSkidrow(mw);
  }
}

void TakeSaveFolderAtStart(MainWindow& mw) {
  mw.loc.saveParent = DialogFolderText(mw);
  // The SKIDROW tick is tested first because a radio button stays checked beneath it and would
  // otherwise give the wrong leaf.
  if (Checked(mw, pd::选择框1))
    mw.loc.saveLeaf = "Storage";
  else if (Checked(mw, pd::单选框1))
    mw.loc.saveLeaf = "save";
  else if (Checked(mw, pd::单选框2) || Checked(mw, pd::单选框5))
    mw.loc.saveLeaf = "remote";
}

HWND CreatePathDialog(MainWindow& mw) {
  HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(mw.hwnd, GWLP_HINSTANCE);
  RegisterWindowClass(inst, kPathDialogClass, DialogProc);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Without WS_VISIBLE the window stays hidden until it is shown. Half its 262 by 236 size centres
  // it: a 1920 by 1080 screen gives x = 960 - 131 = 829 and y = 540 - 118 = 422.
  mw.pathDialog = CreateWindowExW(WS_EX_DLGMODALFRAME, kPathDialogClass, W(kDesignTitle).c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                  sw / 2 - 131, sh / 2 - 118, 262, 236, mw.hwnd, nullptr, inst, nullptr);
  return mw.pathDialog;
}

std::string DialogFolderText(MainWindow& mw) { return GetText(D(mw, pd::编辑框1)); }

// Tells three cases apart: no parent folder, a parent without the leaf (the game has not saved
// there yet), and both present.
void SaveStatusCheck(MainWindow& mw) {
  std::string folder = DialogFolderText(mw);
  std::string text;
  COLORREF color;
  if (FolderExists(folder)) {
    if (FolderExists(folder + mw.loc.saveLeaf)) {
      text = "获取成功";
      color = RGB(0, 128, 0);
    } else {
      text = "未曾存档";
      color = RGB(128, 128, 255);
    }
  } else {
    text = "目录无效";
    color = RGB(128, 0, 0);
  }
  text = ShowText(text);
  HWND label = mw.Ctl(mw::标签1);
  // The label is touched only when its text changes, which avoids a repaint on every tick. Each
  // text has one colour, so comparing the text is enough.
  if (GetText(label) != text) {
    mw.statusColor = color;
    SetText(label, text);
    InvalidateRect(label, nullptr, TRUE);
  }
}

void OnResetPath(MainWindow& mw) {
  // The check pauses while the path is being changed; OnConfirm starts it again.
  mw.SetTimerInterval(kStatusTimer, 0);
  ShowWindow(mw.hwnd, SW_HIDE);
  WaitPumping(100);
  ShowWindow(mw.pathDialog, SW_SHOW);
}

void OnOpenSaveFolder(MainWindow& mw) { ShellOpen(mw.loc.saveParent); }
void OnOpenGameFolder(MainWindow& mw) { ShellOpen(mw.loc.gameRoot); }

}  // namespace lk::saves
