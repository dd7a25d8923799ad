// Archive entry names of dropped mods: a name that passes the check never leads outside
// the folder it is unpacked into, however Windows reads it (each byte 0x5C a separator,
// or only the backslashes that are not GBK trail bytes; trailing dots and blanks dropped
// from each part). Input: entry names separated by NUL.
#include <algorithm>

#include "base/core/gbk.h"
#include "patches/core/mod_install.h"
#include "fuzz_util.h"

namespace {

namespace pt = lk::patches;

// Parts of a relative path under one reading of its separators.
std::vector<std::string> Parts(const std::string& path, bool gbkAware) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < path.size(); ++i) {
    unsigned char c = path[i];
    if (gbkAware && lk::IsGbkLead(c) && i + 1 < path.size()) {
      parts.back() += path.substr(i, 2);
      ++i;
      continue;
    }
    if (c == '\\' || c == '/')
      parts.emplace_back();
    else
      parts.back() += static_cast<char>(c);
  }
  return parts;
}

// How deep below the destination the path ends, never rising above it; -1 when some
// part climbs out.
int Depth(const std::string& path, bool gbkAware) {
  int depth = 0;
  for (const std::string& part : Parts(path, gbkAware)) {
    std::string name = part;
    // Windows drops trailing dots and blanks from a part; a part of dots and blanks
    // alone is taken as a parent reference by some readers, so count it as one.
    bool onlyDots = !name.empty() && name.find_first_not_of(". ") == std::string::npos;
    size_t dots = std::count(name.begin(), name.end(), '.');
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (onlyDots && dots >= 2) {
      if (--depth < 0) return -1;
    } else if (!name.empty()) {
      ++depth;
    }
  }
  return depth;
}

void Check(const std::string& name) {
  bool safe = pt::IsSafeEntryName(name);
  std::string rel = pt::EntryRelativePath(name);
  LK_CHECK(safe == !rel.empty(), name, rel);
  if (!safe) return;
  LK_CHECK(rel.size() == name.size() && rel.find('/') == std::string::npos, name, rel);
  // Not absolute in any form: no drive, no stream, no root, no device or UNC prefix.
  LK_CHECK(rel.find(':') == std::string::npos && rel[0] != '\\', name, rel);
  for (unsigned char c : rel) LK_CHECK(c >= 0x20, name, rel);
  LK_CHECK(Depth(rel, false) >= 0 && Depth(rel, true) >= 0, name, rel);
  // Joined to a destination, it stays under it.
  std::string dest = "C:\\mods_tmp\\x";
  std::string full = dest + "\\" + rel;
  LK_CHECK(full.starts_with(dest + "\\") && Depth(full.substr(3), false) >= 2, name, full);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (true) {
    size_t p = in.find('\0');
    Check(std::string(in.substr(0, p)));
    if (p == std::string_view::npos) break;
    in.remove_prefix(p + 1);
  }
  // The whole input as a dropped list and as a folder path.
  std::string all(reinterpret_cast<const char*>(data), size);
  pt::DroppedList list = pt::SplitDroppedList(all);
  for (const std::string& item : list.items) {
    LK_CHECK(!item.empty() && item.find("\r\n") == std::string::npos, all, item);
    std::string folder = pt::ModFolderName(item);
    LK_CHECK(folder != "." && folder != ".." && lk::LastBackslash(folder) == std::string::npos, item, folder);
    LK_CHECK(item.ends_with(folder), item, folder);
  }
  return 0;
}
