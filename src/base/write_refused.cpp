#include "base/write_refused.h"

#include <shlobj.h>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/wintext.h"

namespace lk {

namespace {

std::wstring Known(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf))) return L"";
  return buf;
}

// Folders a player who is not an administrator may not write into.
bool NeedsAdministrator(const std::string& folder) {
  std::wstring f = W(folder);
  std::wstring programFiles = W(settings::SpecialFolder());
  for (const std::wstring& root :
       {programFiles, Known(CSIDL_PROGRAM_FILES), Known(CSIDL_PROGRAM_FILESX86), Known(CSIDL_WINDOWS)})
    if (!root.empty() && IsSameOrInside(f, root)) return true;
  return false;
}

}  // namespace

std::string FolderOf(const std::string& path) {
  std::string parent, name;
  SplitLast(WithoutBackslash(path), parent, name);
  return parent;
}

std::string WriteRefusedReason(const std::string& folder, DWORD error) {
  if (error != ERROR_ACCESS_DENIED || folder.empty()) return "";
  std::string text = "\r\nWindows 拒绝写入这个文件夹:\r\n" + WithoutBackslash(folder) + "\r\n";
  if (NeedsAdministrator(folder))
    return text + "它需要管理员权限(例如 Program Files 下的文件夹)。\r\n请以管理员身份运行本程序，或换用其他文件夹。";
  return text +
         "可能是 Windows 安全中心的“受控文件夹访问”(勒索软件防护)或安全软件阻止了本程序。\r\n"
         "请在其中允许 Larderkeep.exe 后再试。";
}

std::string WriteRefusedReason(const std::string& folder) {
  std::string f = WithoutBackslash(folder);
  // A folder that could not be made is judged by the one it was to be made in.
  while (!f.empty() && !IsDir(f)) {
    std::string parent = FolderOf(f);
    if (parent == f) break;
    f = parent;
  }
  if (f.empty()) return "";
  return WriteRefusedReason(folder, ProbeWrite(f));
}

}  // namespace lk
