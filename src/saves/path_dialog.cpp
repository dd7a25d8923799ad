// The path setup dialog. Its state is the saves subsystem's, kept on the window.
#include "saves/path_dialog.h"

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/dpi.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "saves/backups.h"
#include "saves/save_folders.h"

namespace lk::saves {

namespace set = settings;
using enum Ctl;

namespace {

// The third value names the group box a control sits in, 0 for none. A group's row stands before
// the rows that name it.
const ControlRow kDialogControls[] = {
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

using Version = PathChoice::Version;

HWND D(Saves& sv, int id) { return GetDlgItem(sv.pathDialog, id); }

// The folder is stored first because ShowPathChoice fills the box from sv.choice.
void SetFolder(Saves& sv, const std::string& folder) {
  sv.choice.folder = folder;
  ShowPathChoice(sv);
}

// An edition chosen: the save folder is the dialog's folder and leaf; the list is filled
// again from the new place when the dialog is confirmed.
void NewSaveFolder(Saves& sv, const std::string& leaf) {
  sv.loc.saveParent = sv.choice.folder;
  sv.loc.saveLeaf = leaf;
  ClearBackupList(sv);
}

// SetFolder has to run before NewSaveFolder, which copies choice.folder into loc.saveParent; the
// other way round the new leaf would be paired with the old parent.
void OnBeta11(Saves& sv) {
  sv.choice.version = Version::kBeta11;
  sv.choice.genuine = false;
  SetFolder(sv, Beta11Parent());
  set::Set("GameVersion", "11+");
  NewSaveFolder(sv, "save");
}

// Follows the same order as OnBeta11. Here the leaf is remote, and clearing genuine moves the mark
// back to the first edition radio.
void OnBeta10(Saves& sv) {
  sv.choice.version = Version::kBeta10;
  sv.choice.genuine = false;
  SetFolder(sv, Beta10Parent());
  set::Set("GameVersion", "10-");
  NewSaveFolder(sv, "remote");
}

void OnPirate(Saves& sv) { OnBeta11(sv); }

void OnGenuine(Saves& sv) {
  sv.choice.genuine = true;  // as the click shows it while the questions are open
  Msg(ShowText("窝是盗版所以不知道正版存档路径真是对不起啊 (/°д°)/\r\n\r\n不过 似乎是在 "
               "X:\\Steam\\userdata\\随机数字\\219740\\remote 没错吧\r\n\r\n请选择[remote]文件夹的 上级文件夹。"),
      ShowText("请手动指定存档路径。"));
  std::string chosen = ChooseFolder("请选择存档文件夹。\r\n*可能* 叫做[219740]?");
  // Neither version radio applies to a folder picked by hand, so kNone clears both; the cancel
  // branch may set a version again.
  sv.choice.version = Version::kNone;
  if (chosen.empty()) {
    // Back to the edition stored before; the save folder and the list stay as they were.
    sv.choice.genuine = false;
    sv.choice.folder.clear();
    // The setting still holds the earlier choice here, since Other is written only after a folder
    // has been chosen.
    std::string version = set::Get("GameVersion");
    if (version == "10-") {
      sv.choice.version = Version::kBeta10;
      sv.choice.folder = Beta10Parent();
      set::Set("GameVersion", "10-");
    } else if (version == "11+") {
      sv.choice.version = Version::kBeta11;
      sv.choice.folder = Beta11Parent();
      set::Set("GameVersion", "11+");
    }
    ShowPathChoice(sv);
    return;
  }
  SetFolder(sv, WithBackslash(chosen));
  set::Set("GameVersion", "Other");
  // Kept in the settings so that PresetPathChoiceAtStart, and ApplySkidrow when the box is
  // unticked, can bring the hand-picked folder back.
  set::Set("SaveFilePath", sv.choice.folder);
  NewSaveFolder(sv, "remote");
}

// Ticking replaces folder and leaf but leaves version and genuine alone; unticking reads those two
// to find the edition to go back to.
void ApplySkidrow(Saves& sv) {
  if (sv.choice.skidrow) {
    // SkidrowAtStart compares with exactly this spelling, so changing it in one place only would
    // lose the setting at the next start.
    set::Set("SKIDROW", "ture");
    sv.loc.saveLeaf = "Storage";
    SetFolder(sv, SkidrowParent());
    sv.loc.saveParent = sv.choice.folder;
    ClearBackupList(sv);
    return;
  }
  set::Set("SKIDROW", "false");
  // When no branch below matches, this is the only redraw, and it is what makes the radios
  // clickable again.
  ShowPathChoice(sv);
  if (sv.choice.version == Version::kBeta11) {
    OnBeta11(sv);
  } else if (sv.choice.version == Version::kBeta10) {
    OnBeta10(sv);
  } else if (sv.choice.genuine) {
    SetFolder(sv, set::Get("SaveFilePath"));
    NewSaveFolder(sv, "remote");
  }
}

void OnSkidrow(Saves& sv) {
  sv.choice.skidrow = IsChecked(D(sv, pd::选择框1));  // as the click left it
  ApplySkidrow(sv);
}

// The counterpart of OnResetPath: it starts the status timer again, hides the dialog and shows the
// main window. A list that is already filled is not read again.
void OnConfirm(Saves& sv) {
  if (!sv.backup.listFilled) {
    FillBackupList(sv);
    sv.backup.listFilled = true;
  }
  sv.ui->SetTimerInterval(kStatusTimer, kStatusPeriodMs);
  ShowWindow(sv.pathDialog, SW_HIDE);
  WaitPumping(100);
  ShowWindow(sv.ui->hwnd, SW_SHOW);
}

LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Saves* sv = WindowState<Saves>(hwnd, msg, lp);
  switch (msg) {
    case WM_CREATE:
      // Must come before ShowPathChoice, which returns at once while pathDialog is null and finds
      // the controls through it. CreateOwnedWindow has not returned yet at this point.
      sv->pathDialog = hwnd;
      BuildControls(hwnd, kDialogControls, kDialogControlCount);
      SendMessageW(GetDlgItem(hwnd, pd::编辑框1), EM_SETREADONLY, TRUE, 0);
      ShowPathChoice(*sv);
      if (sv->pathDialogTraditional) ConvertCaptions(hwnd, kDialogControls, kDialogControlCount);
      return 0;
    case WM_COMMAND:
      // The edit box also sends its notifications as WM_COMMAND; only button clicks go further.
      if (!sv || HIWORD(wp) != BN_CLICKED) return 0;
      switch (LOWORD(wp)) {
        case pd::单选框1: OnBeta11(*sv); break;
        case pd::单选框2: OnBeta10(*sv); break;
        case pd::单选框4: OnPirate(*sv); break;
        case pd::单选框5: OnGenuine(*sv); break;
        case pd::选择框1: OnSkidrow(*sv); break;
        case pd::按钮1: OnConfirm(*sv); break;
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      return TransparentStatic((HDC)wp);
    case WM_DPICHANGED:
      return OnDpiChanged(hwnd, wp, lp);
    case WM_CLOSE:
      // Closing the setup dialog ends the program.
      if (sv && sv->ui->hwnd) {
        // The timer is stopped before the main window is asked to close. The dialog is not
        // destroyed here, as Windows destroys an owned window along with its owner.
        sv->ui->SetTimerInterval(kStatusTimer, 0);
        SendMessageW(sv->ui->hwnd, WM_CLOSE, 0, 0);
      } else {
        DestroyWindow(hwnd);
      }
      return 0;
    case WM_DESTROY:
      // With the handle cleared, ShowPathChoice does nothing and PathDialog creates a new window
      // when next asked.
      if (sv && sv->pathDialog == hwnd) sv->pathDialog = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// Draws the whole of sv.choice, so handlers change the state first and then call this. Without a
// window it returns at once, which lets the start-up steps run before the dialog exists.
void ShowPathChoice(Saves& sv) {
  if (!sv.pathDialog) return;
  const PathChoice& c = sv.choice;
  SetChecked(D(sv, pd::单选框1), c.version == Version::kBeta11);
  SetChecked(D(sv, pd::单选框2), c.version == Version::kBeta10);
  SetChecked(D(sv, pd::单选框4), !c.genuine);
  SetChecked(D(sv, pd::单选框5), c.genuine);
  SetChecked(D(sv, pd::选择框1), c.skidrow);
  // While the SKIDROW box is ticked its folder stands in for the edition's, so the four radios are
  // disabled.
  for (int id : {pd::单选框1, pd::单选框2, pd::单选框4, pd::单选框5}) Enable(D(sv, id), !c.skidrow);
  HWND box = D(sv, pd::编辑框1);
  if (GetText(box) != c.folder) SetText(box, c.folder);
  CaretToEnd(box);
}

// Turns the stored GameVersion into sv.choice without writing any setting. It leaves
// loc.saveParent alone; TakeSaveFolderAtStart copies that from choice.folder and so has to run
// after this.
void PresetPathChoiceAtStart(Saves& sv) {
  std::string version = set::Get("GameVersion");
  if (version == "10-") {
    sv.choice.version = Version::kBeta10;
    // Elsewhere the box stays empty until the edition is chosen again.
    if (IsXp() || Is7()) sv.choice.folder = Beta10Parent();
    sv.loc.saveLeaf = "remote";
  } else if (version == "11+") {
    sv.choice.version = Version::kBeta11;
    sv.choice.folder = Beta11Parent();
    sv.loc.saveLeaf = "save";
  } else if (version == "Other") {
    sv.choice.genuine = true;
    sv.choice.folder = set::Get("SaveFilePath");
  }
  ShowPathChoice(sv);
}

void SkidrowAtStart(Saves& sv) {
  if (set::Get("SKIDROW") == "ture") {
    sv.choice.skidrow = true;
    ApplySkidrow(sv);
  }
}

void TakeSaveFolderAtStart(Saves& sv) {
  sv.loc.saveParent = sv.choice.folder;
  // SKIDROW is tested first because the version stays set beneath it: with 11+ stored and the box
  // ticked, the leaf must be Storage, not save. If nothing matches, the leaf keeps its value.
  if (sv.choice.skidrow)
    sv.loc.saveLeaf = "Storage";
  else if (sv.choice.version == Version::kBeta11)
    sv.loc.saveLeaf = "save";
  else if (sv.choice.version == Version::kBeta10 || sv.choice.genuine)
    sv.loc.saveLeaf = "remote";
}

HWND CreatePathDialog(Saves& sv) {
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  POINT at = CentredOn(screen, 262, 236, DpiForNewWindow(sv.ui->hwnd));
  return CreateOwnedWindow(sv.ui->hwnd,
                           {kPathDialogClass, DialogProc, kDesignTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            WS_EX_DLGMODALFRAME, at.x, at.y, 262, 236},
                           &sv);
}

HWND PathDialog(Saves& sv) {
  // The returned handle can be ignored, as WM_CREATE has already stored it in sv.pathDialog.
  if (!sv.pathDialog) CreatePathDialog(sv);
  return sv.pathDialog;
}

// Has to run before the dialog is created, since the flag is read once, in WM_CREATE.
void PathDialogTextsAtStart(Saves& sv) { sv.pathDialogTraditional = TraditionalInterfaceOn(); }

}  // namespace lk::saves
