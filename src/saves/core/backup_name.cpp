/*
 * Converts between the three forms of a backup's name: the time it was made, the folder name with
 * "@" and the list entry with "/" and ":". It also decides which folder names count as backups or
 * temporary folders, which guards what may be deleted. Everything works on text alone and never
 * looks at the disk. Names are GBK bytes, so searches for a separator step over two-byte
 * characters whole.
 */
#include "saves/core/backup_name.h"

#include "base/core/gbk.h"

namespace lk::saves {

// The second byte of a GBK character can equal "@" (0x40), so a plain byte search could cut a
// character in half. Empty input gives one empty part, and n separators give n + 1 parts.
std::vector<std::string> SplitGbk(std::string_view s, char sep) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    if (IsGbkLead(c) && i + 1 < s.size()) {
      parts.back().append(s.substr(i, 2));
      i += 2;
      continue;
    }
    if (c == static_cast<unsigned char>(sep))
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(c);
    ++i;
  }
  return parts;
}

// Numbers are not padded and two spaces part date from time: 5 March 2024, 09:07:02 gives
// "2024@3@5  9@7@2", listed as "2024/3/5  9:7:2".
std::string BackupName(const LocalTime& t) {
  auto n = [](int v) { return std::to_string(v); };
  return n(t.year) + "@" + n(t.month) + "@" + n(t.day) + "  " + n(t.hour) + "@" + n(t.minute) + "@" +
         n(t.second);
}

std::string EntryOfFolderName(std::string_view name) {
  std::vector<std::string> p = SplitGbk(name, '@');
  if (p.size() != 5) return {};
  std::string entry = p[0] + "/" + p[1] + "/" + p[2] + ":" + p[3] + ":" + p[4];
  // Only entries that lead back to their folder are worth showing.
  if (FolderNameOfEntry(entry) != name) return {};
  return entry;
}

// True with an empty entry means the name is settled as no backup. After false the entry is half
// converted and must not be used.
bool EntryOfAsciiFolderName(std::wstring_view name, std::wstring& entry) {
  // The four "@" become "/", "/", ":", ":". A "/" or ":" in the name would change how the
  // entry splits back; such names (and any non-ASCII one) take the general way.
  static constexpr wchar_t kSeparators[4] = {L'/', L'/', L':', L':'};
  entry.assign(name);
  int at = 0;
  for (wchar_t& c : entry) {
    if (c >= 0x80 || c == L'/' || c == L':') return false;
    if (c != L'@') continue;
    if (at == 4) {
      entry.clear();
      return true;
    }
    c = kSeparators[at++];
  }
  if (at != 4) entry.clear();
  return true;
}

// Day and hour stay joined in the middle part, as in "5  9", so the two spaces survive the way
// back.
std::string FolderNameOfEntry(std::string_view entry) {
  std::vector<std::string> abc = SplitGbk(entry, '/');
  if (abc.size() != 3) return {};
  std::vector<std::string> def = SplitGbk(abc[2], ':');
  if (def.size() != 3) return {};
  return abc[0] + "@" + abc[1] + "@" + def[0] + "@" + def[1] + "@" + def[2];
}

namespace {

// Reads 1 to 5 digits at s[i]; false when there are none or more.
bool Number(std::string_view s, size_t& i) {
  size_t start = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  // The limit of five digits keeps each value at 99999 or less, so BackupTimeOf cannot overflow an
  // int.
  return i > start && i - start <= 5;
}

bool Literal(std::string_view s, size_t& i, std::string_view lit) {
  if (s.substr(i, lit.size()) != lit) return false;
  i += lit.size();
  return true;
}

}  // namespace

// Checks shape, not calendar: month 99 passes. The match must reach the end of the name or leave
// exactly the automatic suffix.
bool IsBackupName(std::string_view name) {
  size_t i = 0;
  if (!(Number(name, i) && Literal(name, i, "@") && Number(name, i) && Literal(name, i, "@") &&
        Number(name, i) && Literal(name, i, "  ") && Number(name, i) && Literal(name, i, "@") &&
        Number(name, i) && Literal(name, i, "@") && Number(name, i)))
    return false;
  return i == name.size() || name.substr(i) == kAutoSuffix;
}

// Leaves t unchanged when the name is refused. Six numbers are taken in order, and the cap on k
// keeps anything after them out.
bool BackupTimeOf(std::string_view name, LocalTime& t) {
  if (!IsBackupName(name)) return false;
  int v[6] = {};
  int k = 0;
  for (size_t i = 0; i < name.size() && k < 6;) {
    if (name[i] < '0' || name[i] > '9') {
      ++i;
      continue;
    }
    int n = 0;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') n = n * 10 + (name[i++] - '0');
    v[k++] = n;
  }
  t = {v[0], v[1], v[2], v[3], v[4], v[5]};
  return k == 6;
}

// The first differing field decides, from year down to second. Equal times give false, as a strict
// ordering for sorting requires.
bool Earlier(const LocalTime& a, const LocalTime& b) {
  int x[] = {a.year, a.month, a.day, a.hour, a.minute, a.second};
  int y[] = {b.year, b.month, b.day, b.hour, b.minute, b.second};
  for (int i = 0; i < 6; ++i)
    if (x[i] != y[i]) return x[i] < y[i];
  return false;
}

namespace {
// One table serves both directions, so a tag written into a name is also the one recognised later.
constexpr struct {
  TempKind kind;
  const char* tag;
} kTempKinds[] = {{TempKind::kBackupCopy, "backup"}, {TempKind::kDeleted, "del"},
                  {TempKind::kRestoreCopy, "restore"}, {TempKind::kOldSave, "old"},
                  {TempKind::kKeptSave, "kept"}};
}  // namespace

const char* TempKindTag(TempKind kind) {
  for (auto& k : kTempKinds)
    if (k.kind == kind) return k.tag;
  return "";
}

TempKind TempKindOf(std::string_view name) {
  if (!name.starts_with("~lk")) return TempKind::kNone;
  name.remove_prefix(3);
  for (auto& k : kTempKinds) {
    std::string_view tag = k.tag;
    // The dot must follow the tag at once, so a longer word that merely begins with a tag does not
    // match.
    if (!name.starts_with(tag) || name.size() == tag.size() || name[tag.size()] != '.') continue;
    std::string_view rest = name.substr(tag.size());
    // Exactly three runs of digits, each after a dot.
    int runs = 0;
    size_t i = 0;
    while (i < rest.size()) {
      if (rest[i] != '.') return TempKind::kNone;
      size_t start = ++i;
      while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
      // Ten digits are enough for the largest 32-bit unsigned number, 4294967295.
      // "~lkdel.4120.88.0" passes with three runs; a fourth run or a trailing dot does not.
      if (i == start || i - start > 10) return TempKind::kNone;
      ++runs;
    }
    return runs == 3 ? k.kind : TempKind::kNone;
  }
  return TempKind::kNone;
}

bool IsAutomaticEntry(std::string_view entry) { return LastChar(entry) == "]"; }

// Keeps a name joined to a folder path a direct child of it. A backslash byte (0x5C) can be the
// second half of a GBK character and is then no separator, hence the skip.
bool IsPlainFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = name[i];
    if (IsGbkLead(c) && i + 1 < name.size()) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '/' || c == ':') return false;
  }
  return true;
}

}  // namespace lk::saves
