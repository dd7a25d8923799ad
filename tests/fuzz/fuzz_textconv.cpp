// The simplified/traditional conversion on any bytes: same length, only whole double-byte
// characters replaced, character boundaries kept, and a round trip through the other
// script gives back every character that has a one-to-one counterpart.
#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "fuzz_util.h"

namespace {

bool IsTrail(unsigned char t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE); }

// Start offsets of the double-byte characters, as the conversion walks the text.
std::vector<size_t> DoubleStarts(const std::string& s) {
  std::vector<size_t> out;
  for (size_t i = 0; i < s.size();) {
    if (lk::IsGbkLead(s[i]) && i + 1 < s.size() && IsTrail(s[i + 1])) {
      out.push_back(i);
      i += 2;
    } else {
      ++i;
    }
  }
  return out;
}

std::string One(const std::string& s, size_t i) { return s.substr(i, 2); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string s(reinterpret_cast<const char*>(data), size);
  LK_CHECK(lk::ConvertText(s, lk::kConvNone) == s, s);
  LK_CHECK(lk::ConvertText(s, 7) == s, s);

  const std::vector<size_t> starts = DoubleStarts(s);
  std::vector<bool> inDouble(s.size(), false);
  for (size_t i : starts) inDouble[i] = inDouble[i + 1] = true;

  for (int dir : {lk::kConvToTraditional, lk::kConvToSimplified}) {
    const int other = dir == lk::kConvToTraditional ? lk::kConvToSimplified : lk::kConvToTraditional;
    std::string out = lk::ConvertText(s, dir);
    LK_CHECK(out.size() == s.size(), s, out);
    for (size_t i = 0; i < s.size(); ++i)
      if (!inDouble[i]) LK_CHECK(out[i] == s[i], s, out);
    // Every replacement is itself a double-byte character, so the converted text walks
    // the same way and converting it again lines up with the original characters.
    LK_CHECK(DoubleStarts(out) == starts, s, out);

    std::string back = lk::ConvertText(out, other);
    for (size_t i : starts) {
      std::string c = One(s, i);
      std::string there = lk::ConvertText(c, dir);
      bool oneToOne = lk::ConvertText(there, other) == c;
      if (oneToOne) LK_CHECK(One(back, i) == c, c, One(back, i));
      // A character already in the target script stays as it is.
      LK_CHECK(lk::ConvertText(there, dir) == there, c, there);
    }
  }
  return 0;
}
