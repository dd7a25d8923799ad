/*
 * Finds where a tuning key really stands in a Lua text, passing over look-alikes in comments,
 * strings, nested tables and unrelated blocks. The constructor first lexes the text into tokens
 * and ranges that hold no code, then walks the tokens to number the blocks, tie tokens to their
 * enclosing brackets and record the TUNING tables. The second pass needs the tokens of the first,
 * so their order is fixed. Locate and CodeEnd only read these results and return byte offsets into
 * the scanned text.
 */
#include "editor/core/lua_scan.h"

#include <algorithm>

#include "base/core/gbk.h"

namespace lk::editor {

namespace {

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Level of the long bracket opening at i ("[[" 0, "[==[" 2); -1 when none opens there.
int LongLevel(std::string_view s, size_t i) {
  if (i >= s.size() || s[i] != '[') return -1;
  size_t j = i + 1;
  while (j < s.size() && s[j] == '=') ++j;
  // For "[==[" at i = 0, j stops at 3 and the level is 3 - 0 - 1 = 2; "[=x" gives -1.
  return j < s.size() && s[j] == '[' ? static_cast<int>(j - i - 1) : -1;
}

// End (one past) of the long bracket of this level opened at i; the text's end when it
// is never closed.
size_t LongEnd(std::string_view s, size_t i, int level) {
  std::string close = "]" + std::string(static_cast<size_t>(level), '=') + "]";
  size_t p = s.find(close, i + static_cast<size_t>(level) + 2);
  return p == std::string_view::npos ? s.size() : p + close.size();
}

}  // namespace

LuaScan::LuaScan(std::string_view text) : text_(text) {
  Lex();
  Structure();
}

void LuaScan::Lex() {
  const std::string_view s = text_;
  const size_t n = s.size();
  size_t i = 0;
  auto add = [&](Kind k, size_t b, size_t e) { tokens_.push_back({k, b, e, 0, -1}); };
  while (i < n) {
    char c = s[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      ++i;
    } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      size_t end;
      if (int level = LongLevel(s, i + 2); level >= 0) {
        end = LongEnd(s, i + 2, level);
      } else {
        end = i + 2;
        while (end < n && s[end] != '\n' && s[end] != '\r') ++end;
      }
      // Ranges are added in text order and never overlap, because i only moves forward; the binary
      // search in CodeEnd depends on that.
      noCode_.push_back({i, end});
      i = end;
    } else if (int level = LongLevel(s, i); level >= 0) {
      size_t end = LongEnd(s, i, level);
      noCode_.push_back({i, end});
      add(Kind::String, i, end);
      i = end;
    } else if (c == '"' || c == '\'') {
      // Byte by byte, as Lua reads it: a backslash escapes the next byte, also when it
      // is the second byte of a double-byte character. A line break ends an unclosed one.
      size_t j = i + 1;
      while (j < n && s[j] != c && s[j] != '\n' && s[j] != '\r') j += s[j] == '\\' ? 2 : 1;
      // A backslash as the very last byte moves j to n + 1, so the end is held to n.
      size_t end = std::min(n, j < n && s[j] == c ? j + 1 : j);
      noCode_.push_back({i, end});
      add(Kind::String, i, end);
      i = end;
    } else if (IsNameStart(c)) {
      size_t j = i + 1;
      while (j < n && IsNameChar(s[j])) ++j;
      add(Kind::Name, i, j);
      i = j;
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(s[i + 1]))) {
      size_t j = i + 1;
      while (j < n && (IsNameChar(s[j]) || s[j] == '.' ||
                       ((s[j] == '+' || s[j] == '-') && (s[j - 1] == 'e' || s[j - 1] == 'E'))))
        ++j;
      add(Kind::Number, i, j);
      i = j;
    } else if (IsGbkLead(static_cast<unsigned char>(c)) && i + 1 < n &&
               static_cast<unsigned char>(s[i + 1]) >= 0x40 && s[i + 1] != 0x7F) {
      i += 2;  // one double-byte character: its second byte starts no name
    } else {
      size_t len = 1;
      // Longer operators stay one token, so that TUNING == { is not taken for the assignment
      // Structure looks for.
      if ((c == '=' || c == '~' || c == '<' || c == '>') && i + 1 < n && s[i + 1] == '=') len = 2;
      if (c == '.' && i + 1 < n && s[i + 1] == '.') len = i + 2 < n && s[i + 2] == '.' ? 3 : 2;
      add(Kind::Op, i, i + len);
      i += len;
    }
  }
}

bool LuaScan::Is(int t, Kind k, std::string_view s) const {
  if (t < 0 || t >= static_cast<int>(tokens_.size())) return false;
  const Token& tok = tokens_[static_cast<size_t>(t)];
  return tok.kind == k && text_.substr(tok.begin, tok.end - tok.begin) == s;
}

void LuaScan::Structure() {
  parent_.push_back(-1);
  std::vector<int> blocks = {0};
  struct Open {
    int token, block, table;  // table: index in tables_, or -1
  };
  std::vector<Open> brackets;
  for (int t = 0; t < static_cast<int>(tokens_.size()); ++t) {
    Token& tok = tokens_[static_cast<size_t>(t)];
    tok.block = blocks.back();
    // Only a bracket opened in the token's own block counts, so names in a function body inside
    // the table are not taken for the table's fields.
    if (!brackets.empty() && brackets.back().block == tok.block) tok.encl = brackets.back().token;
    if (tok.kind == Kind::Name) {
      // A while or for loop opens its block at do, and else and elseif open none, so one end or
      // until closes one block. The opening word itself belongs to the outer block, since
      // tok.block is set before the push.
      if (Is(t, Kind::Name, "function") || Is(t, Kind::Name, "do") || Is(t, Kind::Name, "if") ||
          Is(t, Kind::Name, "repeat")) {
        parent_.push_back(blocks.back());
        blocks.push_back(static_cast<int>(parent_.size()) - 1);
      } else if ((Is(t, Kind::Name, "end") || Is(t, Kind::Name, "until")) && blocks.size() > 1) {
        blocks.pop_back();
        tok.block = blocks.back();
        // Brackets left open inside the block end with it.
        while (!brackets.empty() && !Within(brackets.back().block, blocks.back())) brackets.pop_back();
      }
      continue;
    }
    if (tok.kind != Kind::Op) continue;
    char c = text_[tok.begin];
    if (c == '{' || c == '(' || c == '[') {
      int table = -1;
      // TUNING = {, with TUNING neither a field (a.TUNING) nor a new local.
      if (c == '{' && Is(t - 1, Kind::Op, "=") && Is(t - 2, Kind::Name, "TUNING") && !Is(t - 3, Kind::Op, ".") &&
          !Is(t - 3, Kind::Op, ":") && !Is(t - 3, Kind::Name, "local")) {
        // Until its brace closes, the table is taken to reach the last token, so nothing counts as
        // coming after an unclosed one.
        tables_.push_back({t, static_cast<int>(tokens_.size()) - 1, tok.block});
        table = static_cast<int>(tables_.size()) - 1;
      }
      brackets.push_back({t, tok.block, table});
    } else if ((c == '}' || c == ')' || c == ']') && !brackets.empty() && brackets.back().block == tok.block) {
      if (brackets.back().table >= 0) tables_[static_cast<size_t>(brackets.back().table)].close = t;
      brackets.pop_back();
    }
  }
}

bool LuaScan::Within(int block, int outer) const {
  for (int b = block; b >= 0; b = parent_[static_cast<size_t>(b)])
    if (b == outer) return true;
  return false;
}

size_t LuaScan::Locate(std::string_view key) const {
  // The key: an optional leading blank, an optional "local ", the name, the rest (" = ").
  size_t at = 0;
  bool blank = !key.empty() && key[0] == ' ';
  if (blank) ++at;
  bool local = key.substr(at).starts_with("local ");
  if (local) at += 6;
  size_t nameEnd = at;
  while (nameEnd < key.size() && IsNameChar(key[nameEnd])) ++nameEnd;
  if (nameEnd == at || !IsNameStart(key[at])) return std::string_view::npos;
  std::string_view name = key.substr(at, nameEnd - at), rest = key.substr(nameEnd);
  const size_t prefix = at;

  const Constructor* table = tables_.empty() ? nullptr : &tables_.back();
  size_t found = std::string_view::npos;
  for (int t = 0; t < static_cast<int>(tokens_.size()); ++t) {
    const Token& tok = tokens_[static_cast<size_t>(t)];
    if (!Is(t, Kind::Name, name) || tok.begin < prefix) continue;
    if (text_.compare(tok.end, rest.size(), rest) != 0) continue;
    // The token test rejects a word that merely ends in local, as in "mylocal x". The text test
    // demands exactly one blank, because the result is counted back from the name by a fixed
    // prefix.
    if (local && (!Is(t - 1, Kind::Name, "local") || text_.compare(tok.begin - 6, 6, "local ") != 0)) continue;
    if (blank && IsNameChar(text_[tok.begin - prefix])) continue;
    bool counts;
    if (!table) {
      counts = tok.block == 0;  // no table: what the chunk itself runs
    } else if (local) {
      // The local must stand before the table and in a block around it, so that the table can see
      // it; one in an earlier, closed function does not count.
      counts = t < table->open && Within(table->block, tok.block);
    } else {
      // In { A = { B = 1 } } A counts, but B does not, as its enclosing bracket is the inner one.
      // A name right after an equals sign fails the separator test.
      bool field = tok.encl == table->open &&
                   (Is(t - 1, Kind::Op, "{") || Is(t - 1, Kind::Op, ",") || Is(t - 1, Kind::Op, ";"));
      // TUNING.HP = 5 counts only after the table has closed, outside brackets and in a block
      // around the table's own; inside a separate function it may never run. x.TUNING.HP is
      // another table's field.
      bool assigned = t > table->close && Is(t - 1, Kind::Op, ".") && Is(t - 2, Kind::Name, "TUNING") &&
                      !Is(t - 3, Kind::Op, ".") && !Is(t - 3, Kind::Op, ":") && tok.encl < 0 &&
                      Within(table->block, tok.block);
      counts = field || assigned;
    }
    if (counts) found = tok.begin - prefix;  // Lua keeps the last
  }
  return found;
}

size_t LuaScan::CodeEnd(size_t from, size_t limit) const {
  // With ranges 10..20 and 30..35 and limit 50, from 12 lies inside the first and gives 12, from
  // 20 gives 30, and from 40 gives 50.
  auto it = std::lower_bound(noCode_.begin(), noCode_.end(), std::make_pair(from, size_t{0}));
  if (it != noCode_.begin() && std::prev(it)->second > from) return from;  // inside one
  if (it != noCode_.end() && it->first < limit) return it->first;
  return limit;
}

}  // namespace lk::editor
