// The Lua table text of a save file read as data, in one pass and without recursion: the
// open tables are a stack of our own, so a deep file meets the depth bound and never the
// thread's stack. Nothing is run; the lexical rules are Lua 5.1's, which the game uses.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "saves/core/save_file_detail.h"

namespace lk::saves {

namespace {

using Kind = LuaValue::Kind;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || IsDigit(c); }

// The fields a parse keeps: a tree of names; a node that ends a path keeps all below it.
struct KeepNode {
  std::string name;
  bool all = false;
  std::vector<int> children;
};

// How a table's fields are stored: all of them, only those on a kept path, or none.
enum class Mode : unsigned char { kKeep, kFilter, kSkip };

struct Frame {
  LuaValue* table;  // nullptr when skipped
  Mode mode;
  int node;     // kFilter: the KeepNode of this table
  double next;  // the index of the next list item
};

class Parser {
 public:
  Parser(std::string_view text, detail::TextFeed* feed, const LuaLimits& limits, const std::vector<KeepNode>* keep)
      : begin_(text.data()),
        p_(text.data()),
        end_(feed ? text.data() : text.data() + text.size()),
        final_(text.data() + text.size()),
        feed_(feed),
        limits_(limits),
        keep_(keep) {}

  SaveFileError Run(LuaValue& out);
  std::size_t Where() const { return static_cast<std::size_t>(at_ - begin_); }

 private:
  bool Fail(SaveFileError e, const char* at) {
    if (error_ == SaveFileError::kNone) {
      error_ = e;
      at_ = at;
    }
    return false;
  }
  // The end of the text where more was needed: the file stops inside its table.
  bool Cut() { return Fail(SaveFileError::kCut, end_); }
  bool Bad() { return Fail(SaveFileError::kNotATable, p_); }

  // Whether the byte at q (at most end_) is there, waiting for the feed when it is not
  // there yet; Has(k) the same for p_[k].
  bool At(const char* q) { return q < end_ || Reach(static_cast<std::size_t>(q - begin_)); }
  bool Has(std::size_t k) {
    return k < static_cast<std::size_t>(end_ - p_) || Reach(static_cast<std::size_t>(p_ - begin_) + k);
  }
  bool Reach(std::size_t offset) {
    while (offset >= static_cast<std::size_t>(end_ - begin_))
      if (!More()) return false;
    return true;
  }
  bool More() {
    if (!feed_ || end_ == final_) return false;
    const std::size_t have = static_cast<std::size_t>(end_ - begin_);
    const std::size_t now = std::min(feed_->Wait(have), static_cast<std::size_t>(final_ - begin_));
    if (now <= have) {
      final_ = end_;  // the feed stopped short: this is the end
      return false;
    }
    end_ = begin_ + now;
    return true;
  }

  bool SkipSpace();
  int LongBracketLevel();
  bool LongString(int level, std::string* out);
  bool QuotedString(std::string* out);
  bool String(std::string* out);
  bool Number(double* out);
  bool Scalar(LuaValue& v, bool store);
  bool Word(std::string_view w);
  std::string_view Name();
  bool Field();

  const char* begin_;
  const char* p_;
  const char* end_;    // of what is there
  const char* final_;  // of the whole text
  detail::TextFeed* feed_;
  LuaLimits limits_;
  const std::vector<KeepNode>* keep_;
  std::vector<Frame> stack_;
  bool afterValue_ = false;
  std::size_t values_ = 0;
  LuaValue scratch_;  // keys and values of skipped fields
  SaveFileError error_ = SaveFileError::kNone;
  const char* at_ = nullptr;
};

// Blanks and comments ("--" to the end of the line, "--[[ … ]]" with any level).
bool Parser::SkipSpace() {
  for (;;) {
    while (At(p_) && IsSpace(*p_)) ++p_;
    if (!Has(1) || p_[0] != '-' || p_[1] != '-') return true;
    p_ += 2;
    if (At(p_) && *p_ == '[') {
      int level = LongBracketLevel();
      if (level >= 0) {
        if (!LongString(level, nullptr)) return false;
        continue;
      }
    }
    for (;;) {
      const void* nl = std::memchr(p_, '\n', static_cast<std::size_t>(end_ - p_));
      if (nl) {
        p_ = static_cast<const char*>(nl) + 1;
        break;
      }
      p_ = end_;
      if (!More()) break;
    }
  }
}

// At '[': the number of '=' of a long bracket "[==[", or -1 when it is none.
int Parser::LongBracketLevel() {
  const char* q = p_ + 1;
  while (At(q) && *q == '=') ++q;
  if (At(q) && *q == '[') return static_cast<int>(q - p_ - 1);
  return -1;
}

// From the opening long bracket to past its closing one. As Lua does, a first line break
// is dropped and every line break ("\r\n", "\n\r", "\r", "\n") reads as "\n".
bool Parser::LongString(int level, std::string* out) {
  p_ += level + 2;
  if (At(p_) && (*p_ == '\r' || *p_ == '\n')) {
    char first = *p_++;
    if (At(p_) && (*p_ == '\r' || *p_ == '\n') && *p_ != first) ++p_;
  }
  const char* start = p_;
  for (;;) {
    const void* hit = std::memchr(p_, ']', static_cast<std::size_t>(end_ - p_));
    if (!hit) {
      p_ = end_;
      if (!More()) return Cut();
      continue;
    }
    const char* q = static_cast<const char*>(hit) + 1;
    int eq = 0;
    while (At(q) && *q == '=' && eq < level) ++q, ++eq;
    if (eq == level && At(q) && *q == ']') {
      if (out) {
        out->clear();
        for (const char* s = start; s < static_cast<const char*>(hit); ++s) {
          if (*s == '\r' || *s == '\n') {
            if (s + 1 < static_cast<const char*>(hit) && (s[1] == '\r' || s[1] == '\n') && s[1] != *s) ++s;
            *out += '\n';
          } else {
            *out += *s;
          }
        }
      }
      p_ = q + 1;
      return true;
    }
    p_ = static_cast<const char*>(hit) + 1;
  }
}

// "…" or '…' with Lua 5.1's escapes: \a \b \f \n \r \t \v \\ \" \' \<line break>, \ddd
// (decimal, at most 255), and any other character standing for itself.
bool Parser::QuotedString(std::string* out) {
  const char quote = *p_++;
  if (out) out->clear();
  for (;;) {
    const char* run = p_;
    for (;;) {
      while (p_ < end_ && *p_ != quote && *p_ != '\\' && *p_ != '\n' && *p_ != '\r') ++p_;
      if (p_ < end_ || !More()) break;
    }
    if (out) out->append(run, p_);
    if (!At(p_)) return Cut();
    char c = *p_;
    if (c == quote) {
      ++p_;
      return true;
    }
    if (c != '\\') return Bad();  // a line break inside a quoted string
    if (!At(++p_)) return Cut();
    char e = *p_;
    char put;
    switch (e) {
      case 'a': put = '\a'; break;
      case 'b': put = '\b'; break;
      case 'f': put = '\f'; break;
      case 'n': put = '\n'; break;
      case 'r': put = '\r'; break;
      case 't': put = '\t'; break;
      case 'v': put = '\v'; break;
      case '\n':
      case '\r':
        put = '\n';
        if (Has(1) && (p_[1] == '\r' || p_[1] == '\n') && p_[1] != e) ++p_;
        break;
      default:
        if (IsDigit(e)) {
          int n = 0;
          for (int i = 0; i < 3 && At(p_) && IsDigit(*p_); ++i) n = n * 10 + (*p_++ - '0');
          if (n > 255) return Bad();
          if (out) *out += static_cast<char>(n);
          continue;
        }
        put = e;
    }
    ++p_;
    if (out) *out += put;
  }
}

bool Parser::String(std::string* out) {
  if (*p_ == '"' || *p_ == '\'') return QuotedString(out);
  int level = *p_ == '[' ? LongBracketLevel() : -1;
  if (level < 0) return Bad();
  return LongString(level, out);
}

// A numeral as Lua's lexer takes it (digits and dots, an exponent with its sign, then any
// letters and digits), converted as Lua does: decimal, or 0x and hexadecimal digits.
bool Parser::Number(double* out) {
  const char* s = p_;
  while (At(p_) && (IsDigit(*p_) || *p_ == '.')) ++p_;
  if (At(p_) && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (At(p_) && (*p_ == '+' || *p_ == '-')) ++p_;
  }
  while (At(p_) && IsNameChar(*p_)) ++p_;
  if (!At(p_)) return Cut();  // a table still has to close after it
  const char* e = p_;
  if (!detail::Numeral({s, static_cast<std::size_t>(e - s)}, out)) return Fail(SaveFileError::kNotATable, s);
  return true;
}

bool Parser::Word(std::string_view w) {
  return Has(w.size() - 1) && std::memcmp(p_, w.data(), w.size()) == 0 &&
         (!Has(w.size()) || !IsNameChar(p_[w.size()]));
}

std::string_view Parser::Name() {
  const char* s = p_;
  while (At(p_) && IsNameChar(*p_)) ++p_;
  return {s, static_cast<std::size_t>(p_ - s)};
}

// One value that is not a table: a string, a number (with the dumper's "math.huge" and
// "0/0" spellings of infinity and NaN), true, false, nil, or loadstring("…") kept as its
// source, never run. Strings are decoded only when stored.
bool Parser::Scalar(LuaValue& v, bool store) {
  if (!SkipSpace()) return false;
  if (!At(p_)) return Cut();
  char c = *p_;
  if (c == '"' || c == '\'' || c == '[') {
    v.kind = Kind::kString;
    return String(store ? &v.text : nullptr);
  }
  bool negative = false;
  while (c == '-') {
    negative = !negative;
    ++p_;
    if (!SkipSpace()) return false;
    if (!At(p_)) return Cut();
    c = *p_;
  }
  if (IsDigit(c) || (c == '.' && (!Has(1) || IsDigit(p_[1])))) {
    double n = 0;
    if (!Number(store ? &n : nullptr)) return false;  // a dropped number is only checked
    if (!SkipSpace()) return false;
    if (At(p_) && *p_ == '/') {  // 0/0, 1/0, -1/0
      ++p_;
      LuaValue d;
      if (!Scalar(d, true)) return false;
      if (d.kind != Kind::kNumber) return Bad();
      n /= d.number;
    }
    v.kind = Kind::kNumber;
    v.number = negative ? -n : n;
    return true;
  }
  if (Word("math")) {
    p_ += 4;
    if (!SkipSpace()) return false;
    if (!At(p_)) return Cut();
    if (*p_ != '.') return Bad();
    ++p_;
    if (!SkipSpace()) return false;
    if (!Word("huge")) {
      const char* q = p_;
      while (At(q) && IsNameChar(*q)) ++q;
      return At(q) ? Bad() : Cut();
    }
    p_ += 4;
    v.kind = Kind::kNumber;
    v.number = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return true;
  }
  if (negative) return Bad();
  if (Word("true") || Word("false")) {
    v.kind = Kind::kBoolean;
    v.boolean = *p_ == 't';
    p_ += v.boolean ? 4 : 5;
    return true;
  }
  if (Word("nil")) {
    v.kind = Kind::kNil;
    p_ += 3;
    return true;
  }
  if (Word("loadstring")) {
    p_ += 10;
    if (!SkipSpace()) return false;
    if (!At(p_)) return Cut();
    bool paren = *p_ == '(';
    if (paren) {
      ++p_;
      if (!SkipSpace()) return false;
      if (!At(p_)) return Cut();
    }
    v.kind = Kind::kOpaque;
    if (!String(store ? &v.text : nullptr)) return false;
    if (paren) {
      if (!SkipSpace()) return false;
      if (!At(p_)) return Cut();
      if (*p_ != ')') return Bad();
      ++p_;
    }
    return true;
  }
  if (IsNameStart(c)) {
    const char* q = p_;
    while (At(q) && IsNameChar(*q)) ++q;
    if (!At(q)) return Cut();  // a word the end of the text broke off
  }
  return Bad();
}

// One field of the open table: [key]=value, name=value or a list item. A table value is
// opened (pushed) and read by the loop; any other value is read here.
bool Parser::Field() {
  Frame& f = stack_.back();
  const Mode mode = f.mode;
  LuaValue key;
  bool keyed = false;
  const char* start = p_;
  if (*p_ == '[' && LongBracketLevel() < 0) {
    ++p_;
    if (!Scalar(key, true)) return false;
    if (key.kind == Kind::kNil || key.kind == Kind::kOpaque || (key.kind == Kind::kNumber && std::isnan(key.number)))
      return Fail(SaveFileError::kNotATable, start);
    if (!SkipSpace()) return false;
    if (!At(p_)) return Cut();
    if (*p_ != ']') return Bad();
    ++p_;
    if (!SkipSpace()) return false;
    if (!At(p_)) return Cut();
    if (*p_ != '=') return Bad();
    ++p_;
    keyed = true;
  } else if (IsNameStart(*p_)) {
    std::string_view name = Name();
    if (!SkipSpace()) return false;
    if (At(p_) && *p_ == '=' && (!Has(1) || p_[1] != '=')) {
      ++p_;
      keyed = true;
      key.kind = Kind::kString;
      if (mode != Mode::kSkip) key.text.assign(name);
    } else {
      p_ = start;  // a value that begins with a name
    }
  }

  // Where the value goes, and how a table value keeps its own fields.
  Mode childMode = mode;
  int childNode = -1;
  bool store = mode == Mode::kKeep;
  if (mode == Mode::kFilter && keyed && key.kind == Kind::kString) {
    for (int c : (*keep_)[f.node].children) {
      if ((*keep_)[c].name == key.text) {
        store = true;
        childNode = c;
        childMode = (*keep_)[c].all ? Mode::kKeep : Mode::kFilter;
        break;
      }
    }
  }
  if (!store && childMode == Mode::kFilter) childMode = Mode::kSkip;
  if (!keyed) {
    key.kind = Kind::kNumber;
    key.number = f.next;
    f.next += 1;
  }
  LuaValue* slot = &scratch_;
  if (store) {
    if (++values_ > limits_.maxValues) return Fail(SaveFileError::kTooLarge, start);
    f.table->fields.emplace_back(std::move(key), LuaValue{});
    slot = &f.table->fields.back().second;
  }

  if (!SkipSpace()) return false;
  if (!At(p_)) return Cut();
  if (*p_ == '{') {
    if (stack_.size() >= static_cast<std::size_t>(limits_.maxDepth)) return Fail(SaveFileError::kTooDeep, p_);
    ++p_;
    slot->kind = Kind::kTable;
    stack_.push_back({store ? slot : nullptr, childMode, childNode, 1});
    afterValue_ = false;
    return true;
  }
  if (!Scalar(*slot, store)) return false;
  afterValue_ = true;
  return true;
}

SaveFileError Parser::Run(LuaValue& out) {
  out = LuaValue{};
  if (static_cast<std::size_t>(final_ - begin_) > limits_.maxBytes) {
    error_ = SaveFileError::kTooLarge;
    at_ = begin_;
    return error_;
  }
  limits_.maxDepth = std::max(1, std::min(limits_.maxDepth, kMaxLuaDepth));
  // return {…}  or  local name = {…} [return name]
  std::string_view local;
  if (!SkipSpace()) return error_;
  if (Word("return")) {
    p_ += 6;
  } else if (Word("local")) {
    p_ += 5;
    if (!SkipSpace()) return error_;
    local = Name();
    if (!SkipSpace()) return error_;
    if (!At(p_)) return Cut(), error_;
    if (local.empty() || *p_ != '=') return Bad(), error_;
    ++p_;
  } else {
    if (!At(p_)) Cut(); else Bad();
    return error_;
  }
  if (!SkipSpace()) return error_;
  if (!At(p_)) return Cut(), error_;
  if (*p_ != '{') return Bad(), error_;
  ++p_;
  out.kind = Kind::kTable;
  Mode rootMode = !keep_ ? Mode::kKeep : (*keep_)[0].all ? Mode::kKeep : Mode::kFilter;
  stack_.reserve(static_cast<std::size_t>(limits_.maxDepth) + 1);
  stack_.push_back({&out, rootMode, 0, 1});
  afterValue_ = false;
  while (!stack_.empty()) {
    if (!SkipSpace()) return error_;
    if (!At(p_)) return Cut(), error_;
    char c = *p_;
    if (afterValue_) {
      if (c == ',' || c == ';') {
        ++p_;
        afterValue_ = false;
        continue;
      }
      if (c != '}') return Bad(), error_;
    }
    if (c == '}') {
      ++p_;
      stack_.pop_back();
      afterValue_ = true;
      continue;
    }
    if (!Field()) return error_;
  }
  // What may follow the table: a ";", and after "local t = {…}" the "return t".
  if (!SkipSpace()) return error_;
  if (At(p_) && *p_ == ';') ++p_;
  if (!SkipSpace()) return error_;
  if (!local.empty() && Word("return")) {
    p_ += 6;
    if (!SkipSpace()) return error_;
    if (Name() != local) return Bad(), error_;
    if (!SkipSpace()) return error_;
    if (At(p_) && *p_ == ';') ++p_;
    if (!SkipSpace()) return error_;
  }
  if (At(p_)) return Bad(), error_;
  return SaveFileError::kNone;
}

SaveFileError Finish(Parser& parser, SaveFileError e, LuaValue& out, std::size_t* where) {
  if (e != SaveFileError::kNone) {
    out = LuaValue{};
    if (where) *where = parser.Where();
  }
  return e;
}

}  // namespace

SaveFileError detail::ParseFed(std::string_view whole, TextFeed* feed, const std::vector<std::vector<std::string>>* keep,
                               LuaValue& out, const LuaLimits& limits, std::size_t* where) {
  if (!keep) {
    Parser parser(whole, feed, limits, nullptr);
    return Finish(parser, parser.Run(out), out, where);
  }
  std::vector<KeepNode> tree(1);
  for (const auto& path : *keep) {
    int node = 0;
    for (const std::string& name : path) {
      if (tree[node].all) break;
      int next = -1;
      for (int c : tree[node].children)
        if (tree[c].name == name) next = c;
      if (next < 0) {
        next = static_cast<int>(tree.size());
        tree.push_back({name, false, {}});
        tree[node].children.push_back(next);
      }
      node = next;
    }
    tree[node].all = true;
  }
  Parser parser(whole, feed, limits, &tree);
  return Finish(parser, parser.Run(out), out, where);
}

SaveFileError ParseLuaTable(std::string_view text, LuaValue& out, const LuaLimits& limits, std::size_t* where) {
  return detail::ParseFed(text, nullptr, nullptr, out, limits, where);
}

SaveFileError ParseLuaTableKeeping(std::string_view text, const std::vector<std::vector<std::string>>& keep,
                                   LuaValue& out, const LuaLimits& limits, std::size_t* where) {
  return detail::ParseFed(text, nullptr, &keep, out, limits, where);
}

}  // namespace lk::saves
