// The registration of an installed mod in mods\modsettings.lua: the line is a Lua string
// that reads back as exactly the folder name's bytes, registering twice adds nothing, and
// the rest of the file stays as it was. Input: modsettings text \0 folder \0 folder.
#include "patches/core/mod_install.h"
#include "fuzz_util.h"

namespace {

namespace pt = lk::patches;

// The folder a registration line names, read the way Lua reads a double-quoted string
// holding only the escapes \\ and \"; false when the line is not one call of that form.
bool LuaFolder(std::string_view line, std::string& folder) {
  std::string_view head = "ModManager:AddMod(\"";
  if (!line.starts_with(head)) return false;
  folder.clear();
  for (size_t i = head.size(); i < line.size(); ++i) {
    char c = line[i];
    if (c == '\\') {
      if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"')) return false;
      folder += line[++i];
    } else if (c == '"') {
      return line.substr(i) == "\")";
    } else if (c == '\r' || c == '\n' || c == '\0') {
      return false;  // would end the Lua string
    } else {
      folder += c;
    }
  }
  return false;
}

// Names Windows can give a folder: no control bytes.
bool FolderName(const std::string& s) {
  for (unsigned char c : s)
    if (c < 0x20) return false;
  return !s.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto f = lk::fuzz::Fields(data, size, 3);
  const std::string &text = f[0], &a = f[1], &b = f[2];

  std::string line = pt::ModRegistrationLine(a);
  if (FolderName(a)) {
    std::string back;
    LK_CHECK(LuaFolder(line, back) && back == a, a, line);
  }
  bool had = pt::HasModRegistration(text, a);
  std::string once = pt::RegisterMod(text, a);
  if (a.empty() || had) {
    LK_CHECK(once == text, text, once);
  } else {
    LK_CHECK(once == text + "\r\n" + line, text, once);
  }
  if (!a.empty()) LK_CHECK(pt::HasModRegistration(once, a), text, a);
  LK_CHECK(pt::RegisterMod(once, a) == once, once, a);

  // A second mod: both stay registered, and neither line is mistaken for the other.
  std::string both = pt::RegisterMod(once, b);
  LK_CHECK(both.starts_with(once), once, both);
  if (!a.empty()) LK_CHECK(pt::HasModRegistration(both, a), both, a);
  if (!b.empty()) LK_CHECK(pt::HasModRegistration(both, b), both, b);
  if (!had && a != b && FolderName(a) && FolderName(b) && !pt::HasModRegistration(text, b))
    LK_CHECK(both.size() == once.size() + 2 + pt::ModRegistrationLine(b).size(), once, both);
  return 0;
}
