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

HWND D(Saves& sv, int id) { return GetDlgItem(sv.pathDialog, id); }

void SetBox(Saves& sv, const std::string& text) {
  HWND box = D(sv, pd::编辑框1);
  SetText(box, text);
  CaretToEnd(box);
}

void CheckBox(Saves& sv, int id, bool on) { SetChecked(D(sv, id), on); }
bool Checked(Saves& sv, int id) { return IsChecked(D(sv, id)); }

void NewSaveFolder(Saves& sv, const std::string& leaf) {
  sv.loc.saveParent = DialogFolderText(sv);
  sv.loc.saveLeaf = leaf;
  ClearBackupList(sv);
}

void OnBeta11(Saves& sv) {
  SetBox(sv, Beta11Parent());
  CheckBox(sv, pd::单选框4, true);
  CheckBox(sv, pd::单选框5, false);
  set::Set("GameVersion", "11+");
  NewSaveFolder(sv, "save");
}

void OnBeta10(Saves& sv) {
  SetBox(sv, Beta10Parent());
  CheckBox(sv, pd::单选框4, true);
  CheckBox(sv, pd::单选框5, false);
  set::Set("GameVersion", "10-");
  NewSaveFolder(sv, "remote");
}

void OnPirate(Saves& sv) {
  CheckBox(sv, pd::单选框1, true);
  CheckBox(sv, pd::单选框2, false);
  OnBeta11(sv);
}

void OnGenuine(Saves& sv) {
  Msg(ShowText("窝是盗版所以不知道正版存档路径真是对不起啊 (/°д°)/\r\n\r\n不过 似乎是在 "
               "X:\\Steam\\userdata\\随机数字\\219740\\remote 没错吧\r\n\r\n请选择[remote]文件夹的 上级文件夹。"),
      ShowText("请手动指定存档路径。"));
  std::string chosen = ChooseFolder("请选择存档文件夹。\r\n*可能* 叫做[219740]?");
  SetBox(sv, chosen);
  if (chosen.empty()) {
    CheckBox(sv, pd::单选框1, false);
    CheckBox(sv, pd::单选框2, false);
    CheckBox(sv, pd::单选框4, true);
    CheckBox(sv, pd::单选框5, false);
    std::string version = set::Get("GameVersion");
    if (version == "10-") {
      CheckBox(sv, pd::单选框2, true);
      SetBox(sv, Beta10Parent());
      set::Set("GameVersion", "10-");
    } else if (version == "11+") {
      CheckBox(sv, pd::单选框1, true);
      SetBox(sv, Beta11Parent());
      set::Set("GameVersion", "11+");
    }
    return;
  }
  CheckBox(sv, pd::单选框1, false);
  CheckBox(sv, pd::单选框2, false);
  SetBox(sv, WithBackslash(DialogFolderText(sv)));
  set::Set("GameVersion", "Other");
  set::Set("SaveFilePath", DialogFolderText(sv));
  NewSaveFolder(sv, "remote");
}

void EnableRadios(Saves& sv, bool on) {
  for (int id : {pd::单选框1, pd::单选框2, pd::单选框4, pd::单选框5}) Enable(D(sv, id), on);
}

void OnSkidrow(Saves& sv) {
  if (Checked(sv, pd::选择框1)) {
    set::Set("SKIDROW", "ture");
    sv.loc.saveLeaf = "Storage";
    SetBox(sv, SkidrowParent());
    EnableRadios(sv, false);
    sv.loc.saveParent = DialogFolderText(sv);
    ClearBackupList(sv);
    return;
  }
  set::Set("SKIDROW", "false");
  EnableRadios(sv, true);
  if (Checked(sv, pd::单选框1)) {
    OnBeta11(sv);
  } else if (Checked(sv, pd::单选框2)) {
    OnBeta10(sv);
  } else if (Checked(sv, pd::单选框5)) {
    CheckBox(sv, pd::单选框4, false);
    CheckBox(sv, pd::单选框5, true);
    SetBox(sv, set::Get("SaveFilePath"));
    NewSaveFolder(sv, "remote");
  }
}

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
      sv->pathDialog = hwnd;
      BuildControls(hwnd, kDialogControls, kDialogControlCount);
      SendMessageW(GetDlgItem(hwnd, pd::编辑框1), EM_SETREADONLY, TRUE, 0);
      SetChecked(GetDlgItem(hwnd, pd::单选框4), true);
      if (TraditionalInterfaceOn()) ConvertCaptions(hwnd, kDialogControls, kDialogControlCount);
      return 0;
    case WM_COMMAND:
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
        sv->ui->SetTimerInterval(kStatusTimer, 0);
        SendMessageW(sv->ui->hwnd, WM_CLOSE, 0, 0);
      } else {
        DestroyWindow(hwnd);
      }
      return 0;
    case WM_DESTROY:
      if (sv && sv->pathDialog == hwnd) sv->pathDialog = nullptr;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

void PresetPathDialogAtStart(Saves& sv) {
  std::string version = set::Get("GameVersion");
  if (version == "10-") {
    CheckBox(sv, pd::单选框2, true);
    if (IsXp() || Is7()) SetBox(sv, Beta10Parent());
    sv.loc.saveLeaf = "remote";
  } else if (version == "11+") {
    CheckBox(sv, pd::单选框1, true);
    SetBox(sv, Beta11Parent());
    sv.loc.saveLeaf = "save";
  } else if (version == "Other") {
    CheckBox(sv, pd::单选框4, false);
    CheckBox(sv, pd::单选框5, true);
    SetBox(sv, set::Get("SaveFilePath"));
  }
}

void SkidrowAtStart(Saves& sv) {
  if (set::Get("SKIDROW") == "ture") {
    CheckBox(sv, pd::选择框1, true);
    OnSkidrow(sv);
  }
}

void TakeSaveFolderAtStart(Saves& sv) {
  sv.loc.saveParent = DialogFolderText(sv);
  if (Checked(sv, pd::选择框1))
    sv.loc.saveLeaf = "Storage";
  else if (Checked(sv, pd::单选框1))
    sv.loc.saveLeaf = "save";
  else if (Checked(sv, pd::单选框2) || Checked(sv, pd::单选框5))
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

void CreatePathDialogAtStart(Saves& sv) { CreatePathDialog(sv); }

std::string DialogFolderText(Saves& sv) { return GetText(D(sv, pd::编辑框1)); }

}  // namespace lk::saves
