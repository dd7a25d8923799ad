// A numeral as Lua 5.1 converts one: decimal, or 0x and hexadecimal digits.
#include <charconv>
#include <cstring>
#include <limits>

#include "saves/core/save_file_detail.h"

namespace lk::saves::detail {

namespace {

// Settles whether a token has one of the two accepted numeral shapes, then converts it.
// Hexadecimal digits are added up by hand; a decimal token is walked once to check its shape and
// only then goes to from_chars. When from_chars reports a value out of range, the token's decimal
// magnitude picks infinity or zero.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool Numeral(std::string_view token, double* out) {
  const char* s = token.data();
  const char* e = s + token.size();
  // A bare "0x" is too short for this branch and is refused below, where the "x" is left over.
  if (e - s > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double v = 0;
    for (const char* q = s + 2; q < e; ++q) {
      if (!IsHex(*q)) return false;
      // OR-ing 0x20 folds the letter to lower case: "0x1F" gives 1, then 1 * 16 + 15 = 31.
      v = v * 16 + (IsDigit(*q) ? *q - '0' : (*q | 0x20) - 'a' + 10);
    }
    if (out) *out = v;
    return true;
  }
  // digits [. digits] [e [sign] digits], with a digit somewhere before the exponent.
  const char* q = s;
  bool digits = false;
  while (q < e && IsDigit(*q)) ++q, digits = true;
  if (q < e && *q == '.') {
    ++q;
    while (q < e && IsDigit(*q)) ++q, digits = true;
  }
  if (!digits) return false;
  if (q < e && (*q == 'e' || *q == 'E')) {
    ++q;
    if (q < e && (*q == '+' || *q == '-')) ++q;
    if (q == e || !IsDigit(*q)) return false;
    while (q < e && IsDigit(*q)) ++q;
  }
  if (q != e) return false;
  if (!out) return true;
  auto r = std::from_chars(s, e, *out, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: as strtod, infinity or zero.
    const char* m = s;
    // from_chars leaves *out unset here. For "12e400" mag is 2 and x is 400, so infinity; for
    // "0.01e-400" mag is -2 and x is -400, so zero.
    long mag = 0;
    while (m < e && (*m == '0' || *m == '.')) ++m;
    const char* dot = static_cast<const char*>(std::memchr(s, '.', static_cast<std::size_t>(e - s)));
    const char* exp = s;
    while (exp < e && *exp != 'e' && *exp != 'E') ++exp;
    if (!dot || dot > exp) dot = exp;
    mag = m < dot ? static_cast<long>(dot - m) : -static_cast<long>(m - dot);
    long x = 0;
    if (exp < e) {
      const char* d = exp + 1;
      bool neg = *d == '-';
      if (*d == '+' || *d == '-') ++d;
      // The bound stops x at 999999 or less, so a long exponent can't overflow it.
      for (; d < e && x < 100000; ++d) x = x * 10 + (*d - '0');
      if (neg) x = -x;
    }
    *out = mag + x > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc() || r.ptr != e) {
    return false;
  }
  return true;
}

}  // namespace lk::saves::detail
