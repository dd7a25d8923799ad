// The settings file reader and writer on any file text, in its GBK form and in the UTF-8
// form a text editor may save (converted as the program does before parsing).
// Input: file \0 section \0 key \0 value \0 other section \0 other key.
#include "base/core/gbk.h"
#include "base/core/ini.h"
#include "fuzz_util.h"

namespace {

using lk::fuzz::Fields;

// A name or value the private-profile format can hold and give back as written: one
// line, no blanks at its ends, no enclosing quotes; names without '=', ']' or a leading
// ';' or '['.
bool Storable(const std::string& s, bool name) {
  if (name && s.empty()) return false;
  for (char c : s)
    if (c == '\r' || c == '\n' || c == '\0' || (name && (c == '=' || c == ']'))) return false;
  if (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.back() == ' ' || s.back() == '\t'))
    return false;
  if (name && (s.front() == ';' || s.front() == '[')) return false;
  if (!name && s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return false;
  return true;
}

void Check(const std::string& text, const std::vector<std::string>& f) {
  const std::string &section = f[1], &key = f[2], &value = f[3], &section2 = f[4], &key2 = f[5];
  auto before = lk::ini::Get(text, section, key);
  auto before2 = lk::ini::Get(text, section2, key2);

  // A key that is not there: removing it leaves every byte as it was.
  if (!before) LK_CHECK(lk::ini::Remove(text, section, key) == text, text);

  if (!Storable(section, true) || !Storable(key, true) || !Storable(value, false)) return;
  std::string set = lk::ini::Set(text, section, key, value);
  auto got = lk::ini::Get(set, section, key);
  LK_CHECK(got && *got == value, text, set);
  // Writing the same value again changes nothing.
  LK_CHECK(lk::ini::Set(set, section, key, value) == set, set);
  std::string removed = lk::ini::Remove(set, section, key);
  LK_CHECK(!lk::ini::Get(removed, section, key), set, removed);

  // Another key keeps its value through the write and the removal.
  bool same = lk::EqualsNoCase(section, section2) && lk::EqualsNoCase(key, key2);
  if (!same && Storable(section2, true) && Storable(key2, true)) {
    LK_CHECK(lk::ini::Get(set, section2, key2) == before2, text, set);
    LK_CHECK(lk::ini::Get(removed, section2, key2) == before2, text, removed);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto f = Fields(data, size, 6);
  const std::string& file = f[0];
  Check(file, f);
  if (lk::ini::LooksUtf8(file)) {
    std::string body = lk::ini::WithoutBom(file), utf16;
    // Without a byte-order mark, taken for UTF-8 only when it decodes as UTF-8 (else a
    // GBK text would be mangled).
    if (body.size() == file.size()) LK_CHECK(lk::fuzz::Iconv("UTF-16LE", "UTF-8", body, utf16), file);
    Check(lk::fuzz::Utf8ToGbkLossy(body), f);
  }
  return 0;
}
