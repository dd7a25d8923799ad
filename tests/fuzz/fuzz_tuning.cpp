// The tuning reader and the page write on any tuning text: a write changes no byte
// outside the value it replaces, a value written reads back as written, values of other
// fields stay as they were, and the page write is the field writes one after another.
// Input: column byte, then tuning text \0 box 1 \0 ... \0 box 9.
#include "base/core/gbk.h"
#include "editor/core/catalogue.h"
#include "editor/core/tuning.h"
#include "fuzz_util.h"

namespace {

namespace ed = lk::editor;

struct Span {
  size_t keyPos = std::string::npos, keyEnd = 0, pos = 0, len = 0;
  bool found() const { return keyPos != std::string::npos; }
};

// Where a field's key and value lie in a text.
Span SpanOf(const std::string& text, int column, int field) {
  Span s;
  std::string_view key = ed::TuningKey(column, field);
  auto v = ed::FindValue(text, key, ed::Separator(column));
  if (!v) return s;
  s.keyPos = ed::FindKey(text, key);
  s.keyEnd = s.keyPos + key.size();
  s.pos = static_cast<size_t>(v->data() - text.data());
  s.len = v->size();
  return s;
}

bool Overlap(size_t a, size_t an, size_t b, size_t bn) { return a < b + bn && b < a + an; }

// A value that opens or closes no bracket or block and names no table: the key it is
// written to stays the one the game reads.
bool SameShape(const std::string& v) {
  static const char* const kWords[] = {"function", "end", "do", "if", "then", "else", "elseif", "repeat",
                                       "until", "while", "for", "local", "return", "break", "in", "TUNING"};
  for (char c : v)
    if (c == '{' || c == '}' || c == '(' || c == ')' || c == ';') return false;
  auto ident = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; };
  for (size_t i = 0; i < v.size();) {
    size_t j = i;
    while (j < v.size() && ident(v[j])) ++j;
    if (j > i)
      for (const char* w : kWords)
        if (v.compare(i, j - i, w) == 0) return false;
    i = j > i ? j : i + 1;
  }
  return true;
}

// A value that reads back as itself: one line, no separator, comment, string, blank ends
// or final comma, whole GBK characters.
bool Clean(const std::string& v, std::string_view sep) {
  if (v.empty() || !lk::IsValidGbk(v)) return false;
  for (char c : v)
    if (c == '\r' || c == '\n' || c == '=' || c == '"' || c == '\'' || c == '[') return false;
  if (v.find(sep) != std::string::npos || v.find("--") != std::string::npos) return false;
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  return !blank(v.front()) && !blank(v.back()) && v.back() != ',' && v.back() != '-' && SameShape(v);
}

// A value no key can be made of, whatever bytes follow it.
bool Numeric(const std::string& v) {
  for (char c : v)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == '*' || c == '/')) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const int column = 1 + data[0] % ed::kColumns;
  auto f = lk::fuzz::Fields(data + 1, size - 1, 1 + ed::kCharacterFields);
  const std::string text = f[0];
  std::vector<std::string> boxes(f.begin() + 1, f.end());
  const std::string_view sep = ed::Separator(column);
  const int fields = ed::FieldCount(column);

  // The reader: the page written, the character page and a creature whose keys end in "= ".
  for (int c : {column, 1, 34})
    for (const ed::BoxContent& box : ed::LoadColumn(text, c))
      LK_CHECK(box.enabled == (!box.text.empty() && box.text != ed::kErrorText), text, box.text);

  std::string cur = text;
  bool ok = true;
  int written = 0;
  for (int field = 1; field <= fields; ++field) {
    const std::string& box = boxes[field - 1];
    ed::TuningWrite one = ed::WriteField(cur, column, field, box);
    Span s = SpanOf(cur, column, field);
    if (box.empty() || box == ed::kErrorText || !s.found() || !one.ok) {
      LK_CHECK(one.text == cur && one.written == 0, cur, one.text);
      // A found key refuses a box only for an empty value right before a string.
      LK_CHECK(one.ok == (box.empty() || box == ed::kErrorText) || (s.found() && s.len == 0), cur, box);
      ok = ok && one.ok;
      continue;
    }
    LK_CHECK(one.ok && one.written == 1, cur, box);
    // Every byte before and after the value is the same.
    const std::string& out = one.text;
    size_t tail = cur.size() - s.pos - s.len;
    LK_CHECK(out.size() >= s.pos + tail && out.compare(0, s.pos, cur, 0, s.pos) == 0 &&
                 out.compare(out.size() - tail, tail, cur, s.pos + s.len, tail) == 0,
             cur, out);
    std::string put = out.substr(s.pos, out.size() - s.pos - tail);
    bool playerHp = ed::RuleOf(column) == ed::Rule::Creature && box.find("玩家HP") != std::string::npos;
    if (!playerHp) LK_CHECK(put == box, box, put);

    // What it replaced opened or closed nothing either.
    if (Clean(put, sep) && SameShape(cur.substr(s.pos, s.len))) {
      ed::BoxContent again = ed::LoadField(out, column, field);
      std::string shown = ed::ApplyRule(put, ed::RuleOf(column));
      LK_CHECK(again.text == shown && again.enabled == !shown.empty(), out, again.text);
      // A number in place of a number changes no other field (an expression replaced
      // could end a block or a table the others stand in).
      if (Numeric(put) && s.len && Numeric(cur.substr(s.pos, s.len))) {
        for (int g = 1; g <= fields; ++g) {
          if (g == field) continue;
          Span o = SpanOf(cur, column, g);
          if (o.found() && (Overlap(o.keyPos, o.keyEnd - o.keyPos, s.pos, s.len) || Overlap(o.pos, o.len, s.pos, s.len)))
            continue;
          LK_CHECK(ed::LoadField(out, column, g) == ed::LoadField(cur, column, g), cur, out);
        }
      }
    }
    written += 1;
    cur = out;
  }
  ed::TuningWrite page = ed::WritePage(text, column, boxes);
  LK_CHECK(page.text == cur && page.ok == ok && page.written == written, text, page.text);
  return 0;
}
