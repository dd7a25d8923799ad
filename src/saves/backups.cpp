// Making and listing backups, and the backup folder menu.
#include "saves/backups.h"

#include "base/clock.h"
#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/wintext.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/core/backup_name.h"
#include "saves/location.h"

namespace lk::saves {

namespace set = settings;

HWND BackupListBox(MainWindow& mw) { return mw.Ctl(mw::列表框1); }

int ListCount(HWND list) { return (int)SendMessageW(list, LB_GETCOUNT, 0, 0); }

std::string ListText(HWND list, int index) {
  LRESULT n = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (n == LB_ERR) return {};
  std::wstring w((size_t)n + 1, L'\0');
  n = SendMessageW(list, LB_GETTEXT, index, (LPARAM)w.data());
  w.resize(n == LB_ERR ? 0 : (size_t)n);
  return A(w);
}

void ListAdd(HWND list, const std::string& entry) {
  SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)W(entry).c_str());
}

void ListDelete(HWND list, int index) { SendMessageW(list, LB_DELETESTRING, index, 0); }

std::vector<int> SelectedIndexes(HWND list) {
  LRESULT n = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  if (n == LB_ERR || n <= 0) return {};
  std::vector<int> idx((size_t)n);
  n = SendMessageW(list, LB_GETSELITEMS, (WPARAM)n, (LPARAM)idx.data());
  idx.resize(n == LB_ERR ? 0 : (size_t)n);
  return idx;
}

void AppendBackupEntries(HWND list, const std::string& folder) {
  if (folder.empty()) return;  // never the current directory
  std::vector<std::wstring> entries;
  size_t chars = 0;
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileExW(W(WithBackslash(folder) + "*.*").c_str(), FindExInfoBasic, &fd,
                              FindExSearchLimitToDirectories, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (f == INVALID_HANDLE_VALUE) return;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !wcschr(fd.cFileName, L'@')) continue;
    std::string entry = EntryOfFolderName(A(fd.cFileName));
    if (entry.empty()) continue;
    entries.push_back(W(entry));
    chars += entries.back().size() + 1;
  } while (FindNextFileW(f, &fd));
  FindClose(f);
  if (entries.empty()) return;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LB_INITSTORAGE, entries.size(), chars * sizeof(wchar_t));
  for (const std::wstring& e : entries) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)e.c_str());
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

std::string FolderNameOf(const std::string& entry) {
  std::string name = FolderNameOfEntry(entry);
  return IsPlainFolderName(name) ? name : std::string();
}

void SetCaption(HWND h, const std::string& text) { SetText(h, ShowText(text)); }

bool CaptionIs(HWND h, const std::string& text) {
  std::string caption = GetText(h);
  return caption == text || caption == ConvertText(text, kConvToTraditional);
}

bool TimedBackupOn(MainWindow& mw) {
  std::string last = LastChar(GetText(mw.Ctl(mw::按钮_定时备份)));
  return last == "开" || last == "開";
}

void FillBackupList(MainWindow& mw) { AppendBackupEntries(BackupListBox(mw), BackupFolder(mw)); }

void ClearBackupList(MainWindow& mw) {
  SendMessageW(BackupListBox(mw), LB_RESETCONTENT, 0, 0);
  mw.backup.listFilled = false;
}

std::string BackupFolder(MainWindow& mw) {
  return mw.backup.customFolder.empty() ? mw.loc.saveParent : mw.backup.customFolder;
}

void BackUp(MainWindow& mw, bool automatic) {
  if (!FolderExists(DialogFolderText(mw) + mw.loc.saveLeaf)) {
    Error("您还没有游戏进度。");
    return;
  }
  if (mw.TimerRunning(kBackupCooldown)) return;
  automatic = automatic || mw.backup.automatic;
  std::string name = BackupName(NowLocal());
  if (automatic) name += kAutoSuffix;
  BackupResult result = MakeBackupFolder(mw.loc.SaveFolder(), BackupFolder(mw), name);
  if (result == BackupResult::kDone) {
    // The list is never read again from disk after a backup: the entry is appended.
    ListAdd(BackupListBox(mw), EntryOfFolderName(name));
    OverwritePruning(mw);
  }
  mw.SetTimerInterval(kBackupCooldown, 1000);
  if (result == BackupResult::kExists)
    Error("备份失败。\r\n同名的备份已存在。");
  else if (result == BackupResult::kFailed)
    Error("备份失败。");
}

void OnCooldownTick(MainWindow& mw) { mw.SetTimerInterval(kBackupCooldown, 0); }

namespace {
void Refill(MainWindow& mw) {
  SendMessageW(BackupListBox(mw), LB_RESETCONTENT, 0, 0);
  FillBackupList(mw);
}

void UseSameFolder(MainWindow& mw) {
  mw.CheckMenu(mi::与存档同目录, true);
  mw.CheckMenu(mi::自定义, false);
  mw.backup.customFolder.clear();
  set::Set("BackUpMode", "0");
}
}  // namespace

void OnSameFolderMenu(MainWindow& mw) {
  UseSameFolder(mw);
  Refill(mw);
}

void OnCustomFolderMenu(MainWindow& mw) {
  mw.CheckMenu(mi::与存档同目录, false);
  mw.CheckMenu(mi::自定义, true);
  std::string chosen = ChooseFolder("请选择存放存档备份的文件夹。");
  set::Set("BackUpMode", "0");
  if (!chosen.empty()) {
    mw.backup.customFolder = WithBackslash(chosen);
    set::Set("BackUpMode", "1");
    set::Set("BackUpPath", mw.backup.customFolder);
    Msg("设置成功。", "");
  } else {
    Msg("设置失败。", "");
    UseSameFolder(mw);
  }
  Refill(mw);
}

void OnOpenBackupFolderMenu(MainWindow& mw) { ShellOpen(BackupFolder(mw)); }

void ApplyBackupFolderAtStart(MainWindow& mw) {
  if (set::Get("BackUpMode") == "1") {
    mw.CheckMenu(mi::自定义, true);
    mw.backup.customFolder = set::Get("BackUpPath");
  } else {
    mw.CheckMenu(mi::与存档同目录, true);
  }
}

}  // namespace lk::saves
