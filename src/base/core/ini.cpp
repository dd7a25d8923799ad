/*
 * Edits settings text without parsing it into a model: Lines cuts it into byte offsets,
 * FindSection picks a range of those lines, and Get, Set and Remove work on that range. Set and
 * Remove build a new string from slices of the old one, so the caller must keep the result. The
 * offsets belong to the string they were made from and are rebuilt on every call. LooksUtf8 and
 * WithoutBom stand apart and only look at the encoding.
 */
#include "base/core/ini.h"

#include <vector>

#include "base/core/gbk.h"

namespace lk::ini {

namespace {

struct Line {
  size_t begin, end, next;  // text, without and with its line end
};

std::vector<Line> Lines(const std::string& t) {
  std::vector<Line> out;
  size_t i = 0;
  while (i < t.size()) {
    size_t nl = t.find('\n', i);
    size_t next = nl == std::string::npos ? t.size() : nl + 1;
    size_t end = nl == std::string::npos ? t.size() : nl;
    // A CR counts as part of the line end only right before the LF or at the end of the text;
    // elsewhere it stays in the line.
    if (end > i && t[end - 1] == '\r') --end;
    out.push_back({i, end, next});
    i = next;
  }
  return out;
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& t, size_t b, size_t e) {
  while (b < e && Blank(t[b])) ++b;
  while (e > b && Blank(t[e - 1])) --e;
  return t.substr(b, e - b);
}

// "[name]" (blanks around allowed): the section's name; nullopt for other lines.
std::optional<std::string> SectionName(const std::string& t, const Line& l) {
  size_t b = l.begin;
  while (b < l.end && Blank(t[b])) ++b;
  if (b >= l.end || t[b] != '[') return std::nullopt;
  size_t close = t.find(']', b + 1);
  // The search runs over the whole text, so a bracket found on a later line is dismissed and the
  // name reaches to the line's end: "[main" names main.
  size_t e = close == std::string::npos || close > l.end ? l.end : close;
  return Trim(t, b + 1, e);
}

// "key=value": the trimmed key; nullopt for comments, blank lines and lines without '='.
std::optional<std::string> KeyName(const std::string& t, const Line& l, size_t* eq = nullptr) {
  size_t b = l.begin;
  while (b < l.end && Blank(t[b])) ++b;
  if (b >= l.end || t[b] == ';') return std::nullopt;
  size_t e = t.find('=', b);
  // An equals sign beyond this line's end belongs to a later line.
  if (e == std::string::npos || e >= l.end) return std::nullopt;
  if (eq) *eq = e;
  return Trim(t, b, e);
}

// Lines [first, last) of the section's body; false when the section is missing.
bool FindSection(const std::string& t, const std::vector<Line>& lines, const std::string& section, size_t& header,
                 size_t& last) {
  // The first section of that name wins; a later one with the same name is neither read nor
  // changed.
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = SectionName(t, lines[i]);
    if (!name || !EqualsNoCase(*name, section)) continue;
    header = i;
    last = i + 1;
    while (last < lines.size() && !SectionName(t, lines[last])) ++last;
    return true;
  }
  return false;
}

// Makes sure that what is appended starts on its own line. Empty text stays empty, so a new file
// does not open with a blank line.
std::string EndedLine(const std::string& text) {
  if (text.empty() || text.back() == '\n') return text;
  // A last line cut after its CR only needs the LF: another CR would become part of it.
  return text + (text.back() == '\r' ? "\n" : "\r\n");
}

}  // namespace

std::optional<std::string> Get(const std::string& t, const std::string& section, const std::string& key) {
  auto lines = Lines(t);
  size_t header, last;
  if (!FindSection(t, lines, section, header, last)) return std::nullopt;
  for (size_t i = header + 1; i < last; ++i) {
    size_t eq;
    auto name = KeyName(t, lines[i], &eq);
    if (!name || !EqualsNoCase(*name, key)) continue;
    std::string v = Trim(t, eq + 1, lines[i].end);
    // Trimming came first, so blanks inside the quotes survive: key = " x " gives x with a blank
    // on each side. The size test keeps a lone quote from being taken as a pair.
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) v = v.substr(1, v.size() - 2);
    return v;
  }
  return std::nullopt;
}

std::string Set(const std::string& t, const std::string& section, const std::string& key,
                const std::string& value) {
  const std::string entry = key + "=" + value;
  auto lines = Lines(t);
  size_t header, last;
  if (!FindSection(t, lines, section, header, last))
    return EndedLine(t) + "[" + section + "]\r\n" + entry + "\r\n";
  for (size_t i = header + 1; i < last; ++i) {
    auto name = KeyName(t, lines[i]);
    // Resuming at end, not next, keeps the line's own line end, or its absence on the last line.
    if (name && EqualsNoCase(*name, key))
      return t.substr(0, lines[i].begin) + entry + t.substr(lines[i].end);
  }
  // After the section's last non-blank line, so blank lines keep separating sections.
  size_t after = header;
  // With "x=1", a blank line and then "[b]", a new key lands right below x=1. A section without
  // entries takes it right below its header.
  for (size_t i = header + 1; i < last; ++i)
    if (!Trim(t, lines[i].begin, lines[i].end).empty()) after = i;
  const Line& l = lines[after];
  std::string head = t.substr(0, l.next);
  return EndedLine(head) + entry + "\r\n" + t.substr(l.next);
}

std::string Remove(const std::string& t, const std::string& section, const std::string& key) {
  auto lines = Lines(t);
  size_t header, last;
  if (!FindSection(t, lines, section, header, last)) return t;
  // The header stays even when its last key goes. Lines join without gaps, so leaving none out
  // reproduces the text byte for byte.
  std::string out = t.substr(0, lines[header].next);
  for (size_t i = header + 1; i < last; ++i) {
    auto name = KeyName(t, lines[i]);
    if (name && EqualsNoCase(*name, key)) continue;
    out.append(t, lines[i].begin, lines[i].next - lines[i].begin);
  }
  if (last < lines.size()) out.append(t, lines[last].begin, std::string::npos);
  return out;
}

bool LooksUtf8(const std::string& s) {
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
  bool multibyte = false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = (unsigned char)s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    // n is the number of continuation bytes, cp the code point so far: E4 B8 AD gives 0x4, 0x138,
    // then 0x4E2D.
    int n;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) n = 1, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, cp = c & 0x07;
    else return false;
    if (i + n >= s.size()) return false;  // cut short at the end
    for (int k = 1; k <= n; ++k) {
      unsigned char d = (unsigned char)s[i + k];
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8.
    if ((n == 2 && cp < 0x800) || (n == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    multibyte = true;
    i += n + 1;
  }
  // Pure ASCII answers false: its bytes read the same in GBK.
  return multibyte;
}

std::string WithoutBom(const std::string& s) {
  if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0) return s.substr(3);
  return s;
}

}  // namespace lk::ini
