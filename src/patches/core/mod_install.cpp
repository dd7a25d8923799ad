/*
 * Turns dropped text, file attributes, archive entry names and a registry value into decisions and
 * strings, without touching a file itself. A drop is split into items, which are classed by
 * attribute bits or extension; the folder name taken from a path feeds the Lua registration line.
 * Entry names face two separate tests, one for unsafe paths and one for reserved names.
 * EntryRelativePath applies just the first, so a caller that needs both also asks HasReservedPart.
 * No state is kept between calls.
 */
#include "patches/core/mod_install.h"

#include "base/core/gbk.h"

namespace lk::patches {

namespace {

constexpr std::uint32_t kReadOnly = 0x1, kHidden = 0x2, kSystem = 0x4, kDirectory = 0x10, kArchive = 0x20;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A part Windows would read as a parent folder: two or more dots, maybe with blanks
// (trailing dots and blanks are dropped from names).
bool IsDotsPart(std::string_view part) {
  int dots = 0;
  for (char c : part) {
    if (c == '.')
      ++dots;
    else if (c != ' ')
      return false;
  }
  // A single dot passes, since it names the current folder and does not climb.
  return dots >= 2;
}

}  // namespace

DroppedList SplitDroppedList(std::string_view text) {
  DroppedList list;
  list.several = Contains(text, kCrLf);
  if (!list.several) {
    if (!text.empty()) list.items.emplace_back(text);
    return list;
  }
  size_t i = 0;
  // p > i skips the empty pieces that doubled or leading breaks give.
  for (size_t p; (p = text.find(kCrLf, i)) != std::string_view::npos; i = p + kCrLf.size())
    if (p > i) list.items.emplace_back(text.substr(i, p - i));
  if (i < text.size()) list.items.emplace_back(text.substr(i));
  return list;
}

bool IsFolderItem(std::uint32_t attributes) {
  // The mask is 0x37, so other bits do not matter: 0x810 gives 0x10, a folder, while a hidden
  // folder, 0x12, is refused.
  return (attributes & (kReadOnly | kHidden | kSystem | kDirectory | kArchive)) == kDirectory;
}

ArchiveKind ArchiveKindOf(std::string_view item) {
  // The dot is never a GBK trail byte, so the three letters after it are plain ASCII.
  if (item.size() < 4) return ArchiveKind::kNone;
  std::string_view ext = item.substr(item.size() - 4);
  if (EqualsNoCase(ext, ".rar")) return ArchiveKind::kRar;
  if (EqualsNoCase(ext, ".zip")) return ArchiveKind::kZip;
  return ArchiveKind::kNone;
}

std::string ArchiveModName(std::string_view archive) {
  if (ArchiveKindOf(archive) == ArchiveKind::kNone) return {};
  std::string name = ModFolderName(archive.substr(0, archive.size() - 4));
  // A name of dots and blanks alone would be dropped or read as a parent by Windows.
  if (name.find_first_not_of(". ") == std::string::npos) return {};
  return name;
}

std::uint64_t RoomLeft(std::uint64_t freeBytes) {
  // The comparison comes first because the unsigned subtraction would wrap: 100 MiB free leaves 36
  // MiB, 64 MiB or less leaves 0.
  return freeBytes > kFreeSpaceMargin ? freeBytes - kFreeSpaceMargin : 0;
}

std::uint64_t AddSizes(std::uint64_t a, std::uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

std::string ModFolderName(std::string_view path) {
  std::string parent, name;
  SplitLast(path, parent, name);
  if (name == "." || name == "..") return {};
  return name;
}

std::string ModRegistrationLine(std::string_view folder) {
  std::string line(kRegistrationStart);
  line += '"';
  for (char c : folder) {
    if (c == '\\' || c == '"') line += '\\';
    line += c;
  }
  line += "\")";
  return line;
}

bool HasModRegistration(std::string_view modSettings, std::string_view folder) {
  return Contains(modSettings, ModRegistrationLine(folder));
}

std::string RegisterMod(std::string_view modSettings, std::string_view folder) {
  if (folder.empty() || HasModRegistration(modSettings, folder)) return std::string(modSettings);
  return AppendLine(modSettings, ModRegistrationLine(folder));
}

bool IsSafeEntryName(std::string_view name) {
  if (name.empty() || IsSeparator(name.front())) return false;
  // Unsigned, because GBK bytes from 0x80 up would be negative in a signed char and count as
  // control bytes.
  for (unsigned char c : name)
    if (c < 0x20 || c == ':') return false;
  size_t start = 0;
  // i runs one past the last byte so that the final part, which no separator ends, is tested too.
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    if (IsDotsPart(name.substr(start, i - start))) return false;
    start = i + 1;
  }
  return true;
}

bool IsReservedName(std::string_view part) {
  if (part.empty()) return false;
  if (part.back() == '.' || part.back() == ' ') return true;
  // Cut at the first dot, not the last: "aux.tar.gz" is tested as "aux".
  std::string base(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"})
    if (base == device) return true;
  // The size test comes first, so base[3] exists; "COM10" and "COM0" both pass as ordinary names.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' &&
         base[3] <= '9';
}

bool HasReservedPart(std::string_view name) {
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && name[i] != '/' && name[i] != '\\') continue;
    // Empty parts, as after the last slash of "a/b/", are not reserved, so folder entries pass.
    if (IsReservedName(name.substr(start, i - start))) return true;
    start = i + 1;
  }
  return false;
}

std::string EntryRelativePath(std::string_view name) {
  if (!IsSafeEntryName(name)) return {};
  std::string path(name);
  for (char& c : path)
    if (c == '/') c = '\\';  // never a GBK trail byte
  return path;
}

std::string RarPathFromDefaultIcon(std::string_view value) {
  // Only the leading quote needs removing: a closing quote and the icon index stand after the last
  // backslash and are cut with the file name.
  if (value.starts_with('"')) value.remove_prefix(1);
  size_t slash = LastBackslash(value);
  if (slash == std::string_view::npos) return {};
  std::string path(value.substr(0, slash + 1));
  path.append(kRarExe);
  return path;
}

std::string RarCommandLine(std::string_view rar, std::string_view archive, std::string_view destination) {
  if (rar.empty()) return {};
  std::string line = "\"";
  // x unpacks with the stored folders, and -y answers the prompts so that the run does not wait
  // for input.
  line.append(rar).append("\" x -y \"").append(archive).append("\" \"");
  line.append(WithoutBackslash(std::string(destination))).append("\"");
  return line;
}

std::string_view DropResultText(bool failed, bool several, bool installedAny) {
  if (failed) return several ? kDropSomeFailed : kDropFailed;
  return installedAny ? kDropDone : kDropNothing;
}

}  // namespace lk::patches
