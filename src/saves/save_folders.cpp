#include "saves/save_folders.h"

#include <shlobj.h>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/os_name.h"
#include "base/prompt.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "saves/path_dialog.h"

namespace lk::saves {

namespace {

// With a trailing backslash; "" when the shell knows none, or when GBK cannot hold its
// path (the player is told, naming it: what).
std::string ShellFolder(int csidl, const char* what) {
  wchar_t buf[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE)) return "";
  std::string folder;
  if (!ToGbk(buf, folder)) {
    UnusableFolder(what, buf);
    return "";
  }
  return WithBackslash(folder);
}
std::string Documents() { return ShellFolder(CSIDL_PERSONAL, "文档文件夹"); }

// A folder below base; no folder at all when base is unknown (never a relative path).
std::string Below(const std::string& base, const char* rest) { return base.empty() ? "" : base + rest; }

}  // namespace

std::string ProfileFolder() { return ShellFolder(CSIDL_PROFILE, "用户文件夹"); }
bool IsXp() { return OsName().ends_with("XP"); }
bool Is7() { return OsName().ends_with("7"); }

std::string Beta11Parent() { return Below(Documents(), "Klei\\DoNotStarve\\"); }
std::string Beta10Parent() {
  return Below(ProfileFolder(), IsXp() ? "Local Settings\\Application Data\\FLT\\Steam\\211670\\"
                                       : "AppData\\Local\\FLT\\Steam\\211670\\");
}
std::string SkidrowParent() {
  return Below(ProfileFolder(), IsXp() ? "Local Settings\\Application Data\\SKIDROW\\219740\\"
                                       : "AppData\\Local\\SKIDROW\\219740\\");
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
  if (sv.backup.busy) return;  // the label shows how far the copy is
  const std::string& folder = sv.choice.folder;  // what the dialog shows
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
  ShowWindow(PathDialog(sv), SW_SHOW);
}

// Quiet, as ever, when there is no such folder.
void OnOpenSaveFolder(Saves& sv) { OpenFolder(sv.loc.saveParent); }
void OnOpenGameFolder(Saves& sv) { OpenFolder(WithBackslash(sv.game->gameRoot)); }  // "Q:" is Q:\

}  // namespace lk::saves
