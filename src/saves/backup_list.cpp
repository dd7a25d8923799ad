// The backup list box and the state captions of the backup buttons.
#include "saves/backup_list.h"

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/wintext.h"
#include "saves/core/backup_name.h"

namespace lk::saves {

HWND BackupListBox(Saves& sv) { return sv.ui->Ctl(mw::列表框1); }

std::vector<int> SelectedIndexes(HWND list) {
  LRESULT n = SendMessageW(list, LB_GETSELCOUNT, 0, 0);
  if (n == LB_ERR || n <= 0) return {};
  std::vector<int> idx((size_t)n);
  n = SendMessageW(list, LB_GETSELITEMS, (WPARAM)n, (LPARAM)idx.data());
  idx.resize(n == LB_ERR ? 0 : (size_t)n);
  return idx;
}

void AddEntry(Saves& sv, const std::string& entry) {
  sv.backup.entries.push_back(entry);
  SendMessageW(BackupListBox(sv), LB_ADDSTRING, 0, (LPARAM)W(entry).c_str());
}

void RemoveEntry(std::vector<std::string>& entries, HWND list, size_t index) {
  if (index >= entries.size()) return;
  entries.erase(entries.begin() + (ptrdiff_t)index);
  SendMessageW(list, LB_DELETESTRING, index, 0);
}

void ClearEntries(Saves& sv) {
  sv.backup.entries.clear();
  SendMessageW(BackupListBox(sv), LB_RESETCONTENT, 0, 0);
}

void AppendBackupEntries(std::vector<std::string>& entries, HWND list, const std::string& folder, bool replace) {
  if (replace) entries.clear();
  // All entries in one buffer, each ending in a NUL: thousands of backups cost one
  // allocation, not one each.
  std::wstring texts;
  std::vector<size_t> starts;
  std::wstring entry;
  // Never the current directory.
  if (!folder.empty()) ForEachEntry(W(folder), [&](std::wstring_view name, DWORD attributes) {
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) || name.find(L'@') == name.npos) return true;
    // Backup names are ASCII: their entries are made without converting to GBK and back.
    // Another name GBK cannot hold would be listed as another folder's name: not one of ours.
    std::string gbkEntry;
    if (EntryOfAsciiFolderName(name, entry)) {
      gbkEntry.assign(entry.begin(), entry.end());  // ASCII
    } else {
      std::string gbkName;
      if (!ToGbk(std::wstring(name), gbkName)) return true;
      gbkEntry = EntryOfFolderName(gbkName);
      entry = W(gbkEntry);
    }
    if (entry.empty()) return true;
    entries.push_back(std::move(gbkEntry));
    starts.push_back(texts.size());
    texts.append(entry).push_back(L'\0');
    return true;
  });
  if (starts.empty() && !replace) return;
  // A list refilled in one go keeps its scroll bar when it needs one before and after:
  // showing or hiding it costs more than the whole insert.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  if (replace) SendMessageW(list, LB_RESETCONTENT, 0, 0);
  SendMessageW(list, LB_INITSTORAGE, starts.size(), texts.size() * sizeof(wchar_t));
  for (size_t at : starts) SendMessageW(list, LB_ADDSTRING, 0, (LPARAM)(texts.c_str() + at));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

std::string FolderNameOf(const std::string& entry) {
  std::string name = FolderNameOfEntry(entry);
  return IsPlainFolderName(name) ? name : std::string();
}

void SetCaption(HWND h, const std::string& text) { SetText(h, ShowText(text)); }



}  // namespace lk::saves
