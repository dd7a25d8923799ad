#include "saves/save_folders.h"

#include <shlobj.h>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/os_name.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "saves/path_dialog.h"

namespace lk::saves {

namespace {

std::string ShellFolder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE)) return "";
  return WithBackslash(A(buf));
}
std::string Documents() { return ShellFolder(CSIDL_PERSONAL); }

}  // namespace

std::string ProfileFolder() { return ShellFolder(CSIDL_PROFILE); }
bool IsXp() { return OsName().ends_with("XP"); }
bool Is7() { return OsName().ends_with("7"); }

std::string Beta11Parent() { return Documents() + "Klei\\DoNotStarve\\"; }
std::string Beta10Parent() {
  return IsXp() ? ProfileFolder() + "Local Settings\\Application Data\\FLT\\Steam\\211670\\"
                : ProfileFolder() + "AppData\\Local\\FLT\\Steam\\211670\\";
}
std::string SkidrowParent() {
  return IsXp() ? ProfileFolder() + "Local Settings\\Application Data\\SKIDROW\\219740\\"
                : ProfileFolder() + "AppData\\Local\\SKIDROW\\219740\\";
}

bool FolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::string parent, name;
  SplitLast(WithoutBackslash(path), parent, name);
  if (name.empty()) return false;
  // Looking the name up directly gives the same answer as listing the parent's
  // sub-folders and comparing names byte for byte, at a fraction of the cost: the
  // status timer runs this every 600 ms beside folders with thousands of backups.
  bool found = false;
  ForEachFound(W(parent + "\\" + name), [&](const WIN32_FIND_DATAW& fd) {
    found = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && A(fd.cFileName) == name;
    return !found;
  }, true);
  return found;
}

void SaveStatusCheck(Saves& sv) {
  std::string folder = DialogFolderText(sv);
  std::string text;
  COLORREF color;
  if (FolderExists(folder)) {
    if (FolderExists(folder + sv.loc.saveLeaf)) {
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
  HWND label = sv.ui->Ctl(mw::标签1);
  if (GetText(label) != text) {
    sv.statusColor = color;
    SetText(label, text);
    InvalidateRect(label, nullptr, TRUE);
  }
}

void OnResetPath(Saves& sv) {
  sv.ui->SetTimerInterval(kStatusTimer, 0);
  ShowWindow(sv.ui->hwnd, SW_HIDE);
  WaitPumping(100);
  ShowWindow(sv.pathDialog, SW_SHOW);
}

void OnOpenSaveFolder(Saves& sv) { ShellOpen(sv.loc.saveParent); }
void OnOpenGameFolder(Saves& sv) { ShellOpen(sv.game->gameRoot); }

}  // namespace lk::saves
