// GBK text against its UTF-16 form: the GBK helpers that walk lead bytes (last
// backslash, path split, last character) must agree with what the text is once converted
// as the Windows boundary converts it, and a convertible text must come back byte for
// byte. iconv's GBK stands in for code page 936.
#include "base/core/gbk.h"
#include "fuzz_util.h"

namespace {

std::u16string Utf16(const std::string& bytes) {
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                   static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  return out;
}

bool ToUtf16(const std::string& gbk, std::u16string& w) {
  std::string bytes;
  if (!lk::fuzz::Iconv("UTF-16LE", "GBK", gbk, bytes)) return false;
  w = Utf16(bytes);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);

  // Whatever the bytes, the answers point at real backslashes and keep every byte.
  size_t last = lk::LastBackslash(s);
  LK_CHECK(last == std::string::npos || s[last] == '\\', s);
  std::string parent, name;
  lk::SplitLast(s, parent, name);
  LK_CHECK(last == std::string::npos ? parent.empty() && name == s : parent + "\\" + name == s, s);
  LK_CHECK(lk::EndsWithBackslash(s) == (last != std::string::npos && last + 1 == s.size()), s);
  std::string lastChar = lk::LastChar(s);
  LK_CHECK(s.ends_with(lastChar) && lastChar.size() <= 2 && (s.empty() || !lastChar.empty()), s);
  LK_CHECK(lk::ReplaceLastChar(s, lastChar) == (s.empty() ? lastChar : s), s);
  LK_CHECK(lk::EqualsNoCase(s, s), s);

  if (!lk::IsValidGbk(s)) return 0;
  // A backslash added to a text of whole characters is a real one, and goes again.
  LK_CHECK(lk::EndsWithBackslash(lk::WithBackslash(s)), s);
  LK_CHECK(lk::WithoutBackslash(lk::WithBackslash(s)) == (lk::EndsWithBackslash(s) ? s.substr(0, s.size() - 1) : s),
           s);
  std::u16string w;
  if (!ToUtf16(s, w)) return 0;  // a code the table leaves unassigned
  std::string back;
  LK_CHECK(lk::fuzz::Iconv("GBK", "UTF-16LE", std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2),
                           back) &&
               back == s,
           s, back);

  // The last real backslash is the last backslash of the UTF-16 text: a trail byte 0x5C
  // never counts, and the two halves convert to the two halves.
  size_t wlast = w.rfind(u'\\');
  LK_CHECK((last == std::string::npos) == (wlast == std::u16string::npos), s);
  if (last != std::string::npos) {
    std::u16string wp, wn;
    LK_CHECK(ToUtf16(parent, wp) && ToUtf16(name, wn), s);
    LK_CHECK(wp == w.substr(0, wlast) && wn == w.substr(wlast + 1), s);
  }
  // The last character is one UTF-16 character (GBK lies in the basic plane).
  if (!s.empty()) {
    std::u16string wc;
    LK_CHECK(ToUtf16(lastChar, wc) && wc.size() == 1 && wc[0] == w.back(), s, lastChar);
  }
  // Upper-casing ASCII letters keeps a text equal without regard to case, and only that.
  std::string upper = s;
  for (size_t i = 0; i < upper.size(); ++i) {
    unsigned char c = upper[i];
    if (lk::IsGbkLead(c)) {
      ++i;
      continue;
    }
    if (c >= 'a' && c <= 'z') upper[i] = static_cast<char>(c - 'a' + 'A');
  }
  LK_CHECK(lk::EqualsNoCase(s, upper) && lk::EqualsNoCase(upper, s), s, upper);
  return 0;
}
