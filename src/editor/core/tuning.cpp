#include "editor/core/tuning.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/core/gbk.h"
#include "editor/core/catalogue.h"
#include "editor/core/lua_scan.h"

namespace lk::editor {

namespace {

// 玩家HP in the box stands for this variable of the script.
constexpr std::string_view kPlayerHp = "玩家HP";
constexpr std::string_view kPlayerHpVariable = "wilson_health";

// Length of the character at i: two bytes for a lead byte followed by a valid trail
// byte, one otherwise. A stray lead byte never swallows the LF or key after it.
size_t CharLen(std::string_view s, size_t i) {
  if (IsGbkLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
    unsigned char t = s[i + 1];
    if ((t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE)) return 2;
  }
  return 1;
}

// First occurrence of needle at or after from that starts on a character boundary;
// from must be a boundary itself.
size_t FindAtBoundary(std::string_view s, std::string_view needle, size_t from = 0) {
  if (needle.empty()) return from <= s.size() ? from : std::string_view::npos;
  for (size_t i = from; i + needle.size() <= s.size(); i += CharLen(s, i))
    if (s[i] == needle[0] && s.compare(i, needle.size(), needle) == 0) return i;
  return std::string_view::npos;
}

// Replaces the first occurrence of what (on a boundary) by with.
std::string ReplaceFirst(std::string_view s, std::string_view what, std::string_view with) {
  std::string out(s);
  size_t p = FindAtBoundary(s, what);
  if (p != std::string_view::npos) out.replace(p, what.size(), with);
  return out;
}

// Blanks around a value; a CR left before the line's LF counts as one.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string LeadingPointToZero(std::string v) {
  if (!v.empty() && v[0] == '.') v.insert(v.begin(), '0');
  return v;
}

// Start and end (one past, before any CR) of the line holding position p.
std::pair<size_t, size_t> LineAround(std::string_view text, size_t p) {
  // LF is never a trail byte, so a plain byte search finds real line breaks.
  size_t begin = p == 0 ? std::string_view::npos : text.rfind('\n', p - 1);
  begin = begin == std::string_view::npos ? 0 : begin + 1;
  size_t end = text.find('\n', p);
  if (end == std::string_view::npos) end = text.size();
  if (end > p && text[end - 1] == '\r') --end;
  return {begin, end};
}

// Where the key's name starts: a leading blank of the key is the byte before it.
size_t NameAt(size_t keyPos, std::string_view key) { return keyPos + (key.starts_with(' ') ? 1 : 0); }

// The value that starts at begin: up to the next separator, the line's end or the first
// comment or string, without surrounding blanks and one final comma.
std::string_view ValueFrom(std::string_view text, const LuaScan& scan, size_t begin, size_t lineEnd,
                           std::string_view sep) {
  if (begin > lineEnd) return text.substr(lineEnd, 0);
  size_t end = lineEnd;
  // Measured from the key's own end: a separator earlier on the line must not move it.
  if (size_t q = FindAtBoundary(text.substr(0, lineEnd), sep, begin); q != std::string_view::npos) end = q;
  end = scan.CodeEnd(begin, end);
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (end > begin && text[end - 1] == ',') {
    --end;
    while (end > begin && IsBlank(text[end - 1])) --end;
  }
  while (begin < end && IsBlank(text[begin])) ++begin;
  return text.substr(begin, end - begin);
}

}  // namespace

Rule RuleOf(int column) { return column == kCharacterColumn ? Rule::Character : Rule::Creature; }

size_t FindKey(std::string_view text, std::string_view key) {
  if (key.empty()) return std::string_view::npos;
  return LuaScan(text).Locate(key);
}

std::optional<std::string_view> FindKeyLine(std::string_view text, std::string_view key) {
  size_t p = FindKey(text, key);
  if (p == std::string_view::npos) return std::nullopt;
  auto [begin, end] = LineAround(text, NameAt(p, key));
  return text.substr(begin, end - begin);
}

std::optional<std::string_view> FindValue(std::string_view text, std::string_view key, std::string_view sep) {
  if (key.empty()) return std::nullopt;
  LuaScan scan(text);
  size_t p = scan.Locate(key);
  if (p == std::string_view::npos) return std::nullopt;
  return ValueFrom(text, scan, p + key.size(), LineAround(text, NameAt(p, key)).second, sep);
}

std::string_view ValuePart(std::string_view line, std::string_view key, std::string_view sep) {
  auto v = FindValue(line, key, sep);
  return v ? *v : line.substr(line.size());
}

std::string CharacterRule(std::string_view value) { return LeadingPointToZero(std::string(value)); }

std::string CreatureRule(std::string_view value) {
  std::string v;
  for (char c : value)
    if (c != ' ') v += c;  // a space is never a trail byte
  v = LeadingPointToZero(std::move(v));
  return ReplaceFirst(v, kPlayerHpVariable, kPlayerHp);
}

std::string PlainRule(std::string_view value) { return LeadingPointToZero(std::string(value)); }

std::string ApplyRule(std::string_view value, Rule rule) {
  switch (rule) {
    case Rule::Character:
      return CharacterRule(value);
    case Rule::Creature:
      return CreatureRule(value);
    case Rule::Plain:
      return PlainRule(value);
  }
  return {};
}

bool operator==(const BoxContent& a, const BoxContent& b) {
  return a.text == b.text && a.enabled == b.enabled;
}

BoxContent LoadValue(std::string_view text, std::string_view key, std::string_view sep, Rule rule) {
  auto value = FindValue(text, key, sep);
  if (!value) return {std::string(kErrorText), false};
  BoxContent box{ApplyRule(*value, rule), false};
  box.enabled = !box.text.empty();
  return box;
}

BoxContent LoadField(std::string_view text, int column, int field) {
  std::string_view key = TuningKey(column, field);
  if (key.empty()) return {std::string(kErrorText), false};
  return LoadValue(text, key, Separator(column), RuleOf(column));
}

std::vector<BoxContent> LoadColumn(std::string_view text, int column) {
  std::vector<BoxContent> boxes;
  for (int f = 1; f <= FieldCount(column); ++f) boxes.push_back(LoadField(text, column, f));
  return boxes;
}

bool IsLuaNumber(std::string_view text) {
  size_t i = 0, n = text.size();
  auto digits = [&] {
    size_t from = i;
    while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  if (i < n && text[i] == '-') ++i;
  size_t whole = digits(), fraction = 0;
  if (i < n && text[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (whole + fraction == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == n;
}

TuningWrite WriteValue(std::string_view text, std::string_view key, std::string_view sep, Rule rule,
                       std::string_view box) {
  TuningWrite out{std::string(text), true, 0};
  if (box.empty() || box == kErrorText) return out;
  auto value = FindValue(text, key, sep);
  // An empty value right before a string would put the box's text in front of it.
  size_t next = value ? text.find_first_not_of(" \t", static_cast<size_t>(value->data() - text.data())) : 0;
  bool beforeString = value && value->empty() && next != std::string_view::npos &&
                      (text[next] == '"' || text[next] == '\'' || text[next] == '[');
  if (!value || beforeString) {
    out.ok = false;
    return out;
  }
  std::string fresh =
      rule == Rule::Creature ? ReplaceFirst(box, kPlayerHp, kPlayerHpVariable) : std::string(box);
  out.text.replace(static_cast<size_t>(value->data() - text.data()), value->size(), fresh);
  out.written = 1;
  return out;
}

TuningWrite WriteField(std::string_view text, int column, int field, std::string_view box) {
  std::string_view key = TuningKey(column, field);
  if (key.empty()) {
    TuningWrite out{std::string(text), true, 0};
    out.ok = box.empty() || box == kErrorText;
    return out;
  }
  return WriteValue(text, key, Separator(column), RuleOf(column), box);
}

TuningWrite WritePage(std::string_view text, int column, const std::vector<std::string>& boxes) {
  TuningWrite page{std::string(text), true, 0};
  for (int f = 1; f <= FieldCount(column); ++f) {
    std::string_view box;
    if (static_cast<size_t>(f) <= boxes.size()) box = boxes[f - 1];
    TuningWrite one = WriteField(page.text, column, f, box);
    page.text = std::move(one.text);
    page.ok = page.ok && one.ok;
    page.written += one.written;
  }
  return page;
}

std::string_view SecondLine(std::string_view text) {
  size_t first = text.find('\n');
  if (first == std::string_view::npos) return {};
  size_t begin = first + 1;
  size_t end = text.find('\n', begin);
  if (end == std::string_view::npos) end = text.size();
  if (end > begin && text[end - 1] == '\r') --end;
  return text.substr(begin, end - begin);
}

bool HasVersionMarker(std::string_view recipe) { return SecondLine(recipe) == kVersionMarker; }

std::string WithVersionMarker(std::string_view recipe) {
  std::string out(recipe);
  if (HasVersionMarker(recipe)) return out;
  size_t first = out.find('\n');
  if (first == std::string::npos) {
    out += "\r\n";
    out += kVersionMarker;
  } else {
    // After the first line break, even when it ends the text: the marker is line 2.
    out.insert(first + 1, std::string(kVersionMarker) + "\r\n");
  }
  return out;
}

bool BackupMustBeMade(std::string_view recipe) { return !HasVersionMarker(recipe); }

std::string MaskValues(std::string_view text) {
  LuaScan scan(text);
  std::vector<std::pair<size_t, size_t>> spans;
  for (int column = 1; column <= kColumns; ++column) {
    for (int field = 1; field <= FieldCount(column); ++field) {
      std::string_view key = TuningKey(column, field);
      size_t p = scan.Locate(key);
      if (p == std::string_view::npos) continue;
      std::string_view v = ValueFrom(text, scan, p + key.size(), LineAround(text, NameAt(p, key)).second,
                                     Separator(column));
      spans.push_back({static_cast<size_t>(v.data() - text.data()), v.size()});
    }
  }
  std::sort(spans.begin(), spans.end());
  std::string out;
  size_t at = 0;
  for (auto [pos, len] : spans) {
    if (pos < at) continue;  // the same value under two keys
    out.append(text.substr(at, pos - at));
    out += '\x01';
    at = pos + len;
  }
  out.append(text.substr(at));
  return out;
}

bool SameApartFromValues(std::string_view copy, std::string_view current) {
  return MaskValues(copy) == MaskValues(current);
}

namespace {
constexpr std::string_view kEdited = "edited", kPristine = "pristine";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Lower-case ASCII letters of a path without its final backslash. A letter is never a
// lead byte, but a trail byte may be one: those are kept as they are.
std::string FolderKey(std::string_view root) {
  std::string s = WithoutBackslash(std::string(root));
  for (size_t i = 0; i < s.size(); i += CharLen(s, i))
    if (CharLen(s, i) == 1) s[i] = LowerAscii(s[i]);
  return s;
}
}  // namespace

std::string FormatRecord(const CopyRecord& r) {
  return r.gameRoot + "\r\n" + std::string(r.edited ? kEdited : kPristine) + "\r\n";
}

CopyRecord ParseRecord(std::string_view text) {
  CopyRecord r;
  size_t eol = text.find('\n');
  std::string_view first = text.substr(0, eol);
  if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
  r.gameRoot = std::string(first);
  r.edited = SecondLine(text) != kPristine;
  return r;
}

bool SameGameRoot(std::string_view a, std::string_view b) { return FolderKey(a) == FolderKey(b); }

std::string CopyNameFor(std::string_view gameRoot) {
  std::uint32_t h = 2166136261u;  // FNV-1a
  for (char c : FolderKey(gameRoot)) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(h));
  return std::string("Tuning-") + hex + ".bak";
}

std::string TuningFilePath(std::string_view gameRoot) {
  if (gameRoot.empty()) return {};
  return WithoutBackslash(std::string(gameRoot)) + "\\data\\scripts\\tuning.lua";
}

std::string RecipeFilePath(std::string_view gameRoot) {
  if (gameRoot.empty()) return {};
  return WithoutBackslash(std::string(gameRoot)) + "\\data\\scripts\\recipe.lua";
}

std::string TuningBackupPath(std::string_view dataFolder) {
  if (dataFolder.empty()) return {};
  return WithBackslash(std::string(dataFolder)) + "Tuning.bak";
}

}  // namespace lk::editor
