// Backup folder names as found on disk and the list entries made of them: a name the
// program treats as a backup leads to an entry and back to exactly that name, its time
// reads back, and the age order used by overwrite mode is a strict order that sorting
// can rely on. Input: folder names separated by NUL.
#include <algorithm>

#include "base/core/gbk.h"
#include "saves/core/backup_name.h"
#include "fuzz_util.h"

namespace {

using lk::LocalTime;
namespace sv = lk::saves;

std::string Join(const std::vector<std::string>& parts, char sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

bool HasLeadingZero(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    if (s[i] < '0' || s[i] > '9') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    if (i - start > 1 && s[start] == '0') return true;
  }
  return false;
}

bool Same(const LocalTime& a, const LocalTime& b) { return !sv::Earlier(a, b) && !sv::Earlier(b, a); }

void CheckName(const std::string& name, std::vector<LocalTime>& times) {
  // Splitting never cuts a double-byte character and loses nothing.
  for (char sep : {'@', '/', ':'}) LK_CHECK(Join(sv::SplitGbk(name, sep), sep) == name, name);

  std::string entry = sv::EntryOfFolderName(name);
  if (!entry.empty()) LK_CHECK(sv::FolderNameOfEntry(entry) == name, name, entry);
  std::string folder = sv::FolderNameOfEntry(name);  // the name read as an entry
  if (!folder.empty() && sv::IsBackupName(folder)) LK_CHECK(sv::EntryOfFolderName(folder) == name, name, folder);

  // Temporary folders never hold "@", so none is ever listed.
  if (sv::TempKind kind = sv::TempKindOf(name); kind != sv::TempKind::kNone)
    LK_CHECK(name.find('@') == std::string::npos && entry.empty() &&
                 name.starts_with(std::string("~lk") + sv::TempKindTag(kind) + "."),
             name);

  LocalTime t;
  bool timed = sv::BackupTimeOf(name, t);
  LK_CHECK(timed == sv::IsBackupName(name), name);
  if (!timed) return;
  LK_CHECK(!entry.empty() && lk::saves::IsPlainFolderName(name), name, entry);
  bool automatic = name.ends_with(sv::kAutoSuffix);
  LK_CHECK(sv::IsAutomaticEntry(entry) == automatic, name, entry);
  LK_CHECK(sv::TempKindOf(name) == sv::TempKind::kNone, name);
  // Written without leading zeros, the time gives the name again.
  std::string made = sv::BackupName(t) + (automatic ? std::string(sv::kAutoSuffix) : std::string());
  LocalTime again;
  LK_CHECK(sv::BackupTimeOf(made, again) && Same(again, t), name, made);
  if (!HasLeadingZero(name)) LK_CHECK(made == name, name, made);
  times.push_back(t);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<LocalTime> times;
  while (true) {
    size_t p = in.find('\0');
    CheckName(std::string(in.substr(0, p)), times);
    if (p == std::string_view::npos) break;
    in.remove_prefix(p + 1);
  }

  // A strict weak order: irreflexive, asymmetric, transitive, equivalence transitive.
  const size_t n = std::min<size_t>(times.size(), 12);
  for (size_t i = 0; i < n; ++i) {
    LK_CHECK(!sv::Earlier(times[i], times[i]));
    for (size_t j = 0; j < n; ++j) {
      if (sv::Earlier(times[i], times[j])) LK_CHECK(!sv::Earlier(times[j], times[i]));
      for (size_t k = 0; k < n; ++k) {
        if (sv::Earlier(times[i], times[j]) && sv::Earlier(times[j], times[k]))
          LK_CHECK(sv::Earlier(times[i], times[k]));
        if (Same(times[i], times[j]) && Same(times[j], times[k])) LK_CHECK(Same(times[i], times[k]));
      }
    }
  }
  std::sort(times.begin(), times.end(), sv::Earlier);
  for (size_t i = 1; i < times.size(); ++i) LK_CHECK(!sv::Earlier(times[i], times[i - 1]));
  return 0;
}
