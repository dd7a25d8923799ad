/*
 * Walks GBK byte strings from the front, because a byte taken alone does not tell whether it is a
 * whole character or the second half of one. The path helpers get this from LastBackslash, the two
 * last-character helpers from LastCharStart. A lead byte at the very end counts as a single byte,
 * except in IsValidGbk, which rejects it.
 */
#include "base/core/gbk.h"

namespace lk {

size_t LastBackslash(std::string_view s) {
  size_t last = std::string_view::npos;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    if (IsGbkLead(c) && i + 1 < s.size()) {
      i += 2;
      continue;
    }
    if (c == '\\') last = i;
    ++i;
  }
  return last;
}

bool EndsWithBackslash(std::string_view s) {
  // Without the empty test, size() - 1 would wrap to npos, match LastBackslash's not-found answer
  // and report a backslash.
  return !s.empty() && LastBackslash(s) == s.size() - 1;
}

std::string WithBackslash(std::string s) {
  if (!EndsWithBackslash(s)) s += '\\';
  return s;
}

std::string WithoutBackslash(std::string s) {
  if (EndsWithBackslash(s)) s.pop_back();
  return s;
}

void SplitLast(std::string_view s, std::string& parent, std::string& name) {
  size_t p = LastBackslash(s);
  if (p == std::string_view::npos) {
    parent.clear();
    name.assign(s);
    return;
  }
  parent.assign(s.substr(0, p));
  name.assign(s.substr(p + 1));
}

static size_t LastCharStart(std::string_view s) {
  size_t start = 0;
  for (size_t i = 0; i < s.size();) {
    start = i;
    i += (IsGbkLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  }
  return start;
}

std::string LastChar(std::string_view s) {
  if (s.empty()) return {};
  return std::string(s.substr(LastCharStart(s)));
}

std::string ReplaceLastChar(std::string_view s, std::string_view ch) {
  if (s.empty()) return std::string(ch);
  std::string out(s.substr(0, LastCharStart(s)));
  out += ch;
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (IsGbkLead(x) && i + 1 < a.size()) {
      // A trail byte may look like a letter: 0x81 0x41 and 0x81 0x61 are two characters, so no
      // case folding here.
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
    if (x != y) return false;
  }
  return true;
}

bool IsValidGbk(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c < 0x80) continue;
    if (!IsGbkLead(c) || i + 1 >= s.size()) return false;
    unsigned char t = s[++i];
    if (!((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE))) return false;
  }
  return true;
}

long long ToInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  long long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    // Further digits are read but dropped, which keeps v below 10^15 and free of overflow: sixteen
    // ones give fifteen.
    if (v < 100000000000000LL) v = v * 10 + (s[i] - '0');
    ++i;
  }
  return neg ? -v : v;
}

}  // namespace lk
