// The game's save files read as data: the persistent string, the Lua table text, and the
// summary of a whole save folder with its damaged variants.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/core/gbk.h"
#include "fixtures/game_saves.h"
#include "saves/core/save_file.h"
#include "saves/core/save_file_detail.h"

namespace lk::saves {
namespace {

using fixtures::FileDamage;
using fixtures::SaveFiles;
using Kind = LuaValue::Kind;

// A separate encoder, so that files with chosen faults can be built without the encoder under
// test. Three bytes fill 24 bits and are written as four digits of 6 bits; missing bytes count as
// zero and their digits become '='. The single byte 01 gives n = 0x010000, digits 0 and 16, so
// "AQ==".
std::string Base64(std::string_view data) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < data.size(); i += 3) {
    // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed and
    // would set bits that belong to no digit.
    std::uint32_t n = static_cast<unsigned char>(data[i]) << 16;
    if (i + 1 < data.size()) n |= static_cast<unsigned char>(data[i + 1]) << 8;
    if (i + 2 < data.size()) n |= static_cast<unsigned char>(data[i + 2]);
    out += a[n >> 18];
    out += a[(n >> 12) & 63];
    out += i + 1 < data.size() ? a[(n >> 6) & 63] : '=';
    out += i + 2 < data.size() ? a[n & 63] : '=';
  }
  return out;
}
// Lowest byte first, as the header stores its numbers: 16 becomes 10 00 00 00.
std::string Le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
// The raw bytes inside an encoded persistent string.
std::string Unbase64(std::string_view file) {
  static const std::string a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::uint32_t n = 0;
  int bits = 0;
  // The first 11 characters are the marker and the form letter, not Base64. The rest must be
  // well-formed, since characters outside the alphabet are not checked here.
  for (char c : file.substr(11)) {
    if (c == '=') break;
    // n is not cleared between digits. Old bits move out at the top of the unsigned value, and
    // only the lowest `bits` bits still count, which are never more than 12. For "AQ==", A leaves
    // 6 bits, Q makes n = 16 with 12 bits, and 16 >> 4 gives back the byte 01.
    n = n << 6 | static_cast<std::uint32_t>(a.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((n >> bits) & 0xFF);
    }
  }
  return out;
}
// An encoded file with the header's four numbers as given and the zlib data of a real file.
std::string WithHeader(std::uint32_t a, std::uint32_t b, std::uint32_t raw, std::uint32_t packed, std::string_view data) {
  // In a sound file the four numbers are 1, 16, the length of the text and the length of the zlib
  // data. They are Base64-encoded together with the data, so the header takes no whole number of
  // quartets.
  return "KLEI     1D" + Base64(Le32(a) + Le32(b) + Le32(raw) + Le32(packed) + std::string(data));
}

// Built once and shared by the tests, as making the worlds and compressing them costs time. It is
// const: a test that wants damage copies the map or a single file first.
const SaveFiles& Save() {
  static const SaveFiles files = fixtures::GameSave({.worldBytes = 200 << 10, .clearedSlots = {}});
  return files;
}

TEST(SaveFile, BothFormsRoundTrip) {
  const std::string world = fixtures::WorldText(12, 100 << 10);
  for (const std::string& text : {std::string(), std::string("return {}"), std::string("x\0y", 3), world}) {
    for (bool compressed : {false, true}) {
      // The output starts with old content to show that decoding replaces it, also when the
      // decoded text is empty.
      std::string file = EncodePersistentString(text, compressed), back = "stale";
      ASSERT_EQ(file.substr(0, 11), compressed ? "KLEI     1D" : "KLEI     1 ");
      EXPECT_EQ(DecodePersistentString(file, back), SaveFileError::kNone);
      EXPECT_EQ(back, text);
      if (compressed) {
        // The size the game's files have: 11 + 4 * ceil((16 + compressed length) / 3).
        std::string raw = Unbase64(file);
        std::uint32_t packed = 0;
        // The fourth header number, at bytes 12 to 15, is put together lowest byte first. The next
        // check then shows that nothing follows the compressed data.
        for (int i = 0; i < 4; ++i) packed |= static_cast<std::uint32_t>(static_cast<unsigned char>(raw[12 + i])) << (8 * i);
        EXPECT_EQ(raw.size(), 16 + packed);
        // Adding 2 before dividing rounds up to whole quartets. With 20 compressed bytes, (16 + 20
        // + 2) / 3 is 12, so the file has 11 + 48 = 59 characters.
        EXPECT_EQ(file.size(), 11 + 4 * ((16 + packed + 2) / 3));
      }
    }
  }
}

// The cases fix which fault is named when a file could be called bad in several ways. A beginning
// that is too short to judge is cut, a differing one is a wrong marker. Text that ends inside the
// table is cut too, while complete text that is no plain table is kNotATable.
TEST(SaveFile, EveryWayAFileIsBad) {
  const std::string good = Save().at("survival_1");
  // Dropping the 16 header bytes leaves the bare zlib stream, which the cases below put behind
  // headers of their own.
  const std::string data = Unbase64(good).substr(16);
  const std::string raw = [&] {
    std::string t;
    DecodePersistentString(good, t);
    return t;
  }();
  const auto n = static_cast<std::uint32_t>(raw.size()), packed = static_cast<std::uint32_t>(data.size());
  // A wrong raw length shows up at two points. 0x7FFFFFFF is more than deflate could produce from
  // so little data, so the header alone gives it away; one byte more or less looks plausible and
  // is only found by inflating. The case with "xyz" states a matching packed length, so it passes
  // the header and fails because the stream ends early.
  struct {
    const char* what;
    std::string file;
    SaveFileError error;
  } cases[] = {
      {"empty", "", SaveFileError::kCut},
      {"marker cut", "KLEI  ", SaveFileError::kCut},
      {"only the marker", "KLEI     1", SaveFileError::kCut},
      {"cut 60 %", fixtures::Damage(good, FileDamage::kCut), SaveFileError::kCut},
      {"last byte gone", good.substr(0, good.size() - 1), SaveFileError::kCut},
      {"last quartet gone", good.substr(0, good.size() - 4), SaveFileError::kCut},
      {"half a header", good.substr(0, 11 + 20), SaveFileError::kCut},
      {"plain cut", EncodePersistentString("return {a=1,b={", false), SaveFileError::kCut},
      {"plain cut in a string", EncodePersistentString("return {a=\"abc", false), SaveFileError::kCut},
      {"misspelt", fixtures::Damage(good, FileDamage::kWrongMarker), SaveFileError::kWrongMarker},
      {"other version", "KLEI     2 return {}", SaveFileError::kWrongMarker},
      {"unknown form", "KLEI     1Zreturn {}", SaveFileError::kWrongMarker},
      {"not a save", "PK\x03\x04 something else entirely", SaveFileError::kWrongMarker},
      {"bad character", fixtures::Damage(good, FileDamage::kBadBase64), SaveFileError::kBadBase64},
      {"padding inside", good.substr(0, 40) + "=" + good.substr(41), SaveFileError::kBadBase64},
      {"line break after", good + "\r\n", SaveFileError::kBadBase64},
      {"first number", WithHeader(2, 16, n, packed, data), SaveFileError::kHeaderMismatch},
      {"second number", WithHeader(1, 20, n, packed, data), SaveFileError::kHeaderMismatch},
      {"compressed length short", fixtures::Damage(good, FileDamage::kHeaderMismatch), SaveFileError::kHeaderMismatch},
      {"one '=' too many", good.substr(0, good.size() - 4) + "A===", SaveFileError::kBadBase64},
      {"data after the stream", WithHeader(1, 16, n, packed + 3, data + "xyz"), SaveFileError::kZlibError},
      {"raw length no zlib can give", WithHeader(1, 16, 0x7FFFFFFF, packed, data), SaveFileError::kHeaderMismatch},
      {"changed data", fixtures::Damage(good, FileDamage::kCorruptZlib), SaveFileError::kZlibError},
      {"raw length one more", WithHeader(1, 16, n + 1, packed, data), SaveFileError::kZlibError},
      {"raw length one less", WithHeader(1, 16, n - 1, packed, data), SaveFileError::kZlibError},
      {"not zlib", WithHeader(1, 16, 100, 20, std::string(20, 'x')), SaveFileError::kZlibError},
      {"text", EncodePersistentString("hello", true), SaveFileError::kNotATable},
      {"a number", EncodePersistentString("return 5", false), SaveFileError::kNotATable},
      {"code after", EncodePersistentString("return {} print(1)", false), SaveFileError::kNotATable},
      {"a call", EncodePersistentString("return {a=os.exit(1)}", false), SaveFileError::kNotATable},
      {"profile (JSON)", Save().at("profile"), SaveFileError::kNotATable},
  };
  for (const auto& c : cases) {
    LuaValue v;
    EXPECT_EQ(ReadSaveFile(c.file, v), c.error) << c.what;
    // After a failure the caller gets nil and never a half-read table.
    EXPECT_EQ(v.kind, Kind::kNil) << c.what;
  }
  LuaValue v;
  // The limits are a depth of 256 and 1000 bytes of text, far below this world's 200 KB. The plain
  // form has to obey the size limit as well, which the next check covers.
  EXPECT_EQ(ReadSaveFile(good, v, {256, 1000}), SaveFileError::kTooLarge);
  std::string text;
  EXPECT_EQ(DecodePersistentString(EncodePersistentString(raw, false), text, 1000), SaveFileError::kTooLarge);
  // The same value object is usable again after a failed read.
  EXPECT_EQ(ReadSaveFile(good, v), SaveFileError::kNone);
}

TEST(SaveFile, ErrorTextsAreShortGbk) {
  // The loop relies on kTooLarge being the last error and on the values having no gaps. An error
  // added after it would go untested until the bound is moved.
  for (int e = 0; e <= static_cast<int>(SaveFileError::kTooLarge); ++e) {
    // The limit of 16 bytes is room for eight double-byte characters.
    std::string t = SaveFileErrorText(static_cast<SaveFileError>(e));
    EXPECT_TRUE(IsValidGbk(t) && !t.empty() && t.size() <= 16) << e;
  }
  EXPECT_STREQ(SaveFileErrorText(SaveFileError::kCut), "文件不完整");
  EXPECT_STREQ(SaveFileErrorText(SaveFileError::kWrongMarker), "文件头不对");
}

// The one value of `return {v=…}`.
SaveFileError One(const std::string& value, LuaValue& out) {
  LuaValue t;
  SaveFileError e = ParseLuaTable("return {v=" + value + "}", t);
  // Get returns a pointer into t, so the value is copied out before t goes away. When there is no
  // such field, out keeps what it had.
  if (const LuaValue* v = t.Get("v")) out = *v;
  return e;
}

// A decimal escape takes at most three digits, so "\0067" is the byte 06 followed by the character
// 7. In long brackets a line break right after the opening is dropped, and CR LF or LF CR counts
// as one break, which turns "\r\n\n\r" into two LF.
TEST(LuaText, StringsWithEveryEscape) {
  struct {
    const char* lua;
    std::string bytes;
  } cases[] = {
      {R"("plain")", "plain"},
      {R"('single "quotes" inside')", "single \"quotes\" inside"},
      {R"("\a\b\f\n\r\t\v\\\"\'")", "\a\b\f\n\r\t\v\\\"'"},
      {R"("\065\66\0067")", "AB\x06" "7"},
      {R"("\000\0001\255")", std::string("\0\0" "1\xFF", 4)},
      {R"("\9x\q\x41")", "\tx" "qx41"},  // 5.1: any other character stands for itself
      {"\"one\\\ntwo\\\r\nthree\"", "one\ntwo\nthree"},
      {"\"\xC8\xFD\xBF\xE9\"", "\xC8\xFD\xBF\xE9"},  // GBK bytes as they are
      {"[[long]]", "long"},
      {"[[\nfirst line break dropped]]", "first line break dropped"},
      {"[[\r\nalso\r\n\n\rthis]]", "also\n\nthis"},
      {"[==[a]]b]=]c]==]", "a]]b]=]c"},
      {"[=[\\n stays]=]", "\\n stays"},
  };
  for (const auto& c : cases) {
    LuaValue v;
    ASSERT_EQ(One(c.lua, v), SaveFileError::kNone) << c.lua;
    EXPECT_EQ(v.kind, Kind::kString) << c.lua;
    EXPECT_EQ(v.text, c.bytes) << c.lua;
  }
  // Each breaks a different rule: 256 does not fit a byte, a quoted string cannot run over a bare
  // line break, and [=[ is only closed by ]=]. Only the presence of an error is checked, not which
  // one.
  for (const char* bad : {R"("\256")", "\"line\nbreak\"", "[=[level]]"}) {
    LuaValue v;
    EXPECT_NE(One(bad, v), SaveFileError::kNone) << bad;
  }
}

// Besides plain literals, the parser has to take the forms that stand for values without a
// literal: math.huge, -1/0 and 0/0. The blank in "- -3" is needed, as "--" would start a comment.
// A literal beyond the range of double becomes infinity or zero and is not refused.
TEST(LuaText, NumbersInEveryForm) {
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    const char* lua;
    double number;
  } cases[] = {
      {"12", 12},       {"-12", -12},        {"- 12", -12},     {"- -3", 3},       {"1.5", 1.5},
      {".5", 0.5},      {"5.", 5},           {"1e3", 1000},     {"1E-2", 0.01},    {"-.5e+1", -5},
      {"0x1F", 31},     {"0XfF", 255},       {"-0x10", -16},    {"1e400", inf},    {"1e-400", 0},
      {"math.huge", inf}, {"-math.huge", -inf}, {"-1/0", -inf}, {"-261.73608398438", -261.73608398438},
      {"123456789012345678", 123456789012345678.0}, {"-- a comment\n 7", 7}, {"--[[ long ]] 8", 8},
  };
  for (const auto& c : cases) {
    LuaValue v;
    ASSERT_EQ(One(c.lua, v), SaveFileError::kNone) << c.lua;
    EXPECT_EQ(v.kind, Kind::kNumber) << c.lua;
    // The comparison is exact on purpose: the parser must give the same double as the compiler
    // does for the same digits.
    EXPECT_EQ(v.number, c.number) << c.lua;
  }
  LuaValue nan;
  ASSERT_EQ(One("0/0", nan), SaveFileError::kNone);
  // NaN is not equal to itself, so it cannot stand in the table above.
  EXPECT_TRUE(std::isnan(nan.number));
  for (const char* bad : {"1.2.3", "0x", "0xg", "1e", "1e+", "3a", "..5", "-", "-true", "1 2", "math.tiny"}) {
    LuaValue v;
    EXPECT_EQ(One(bad, v), SaveFileError::kNotATable) << bad;
  }
}

// Values without a key are numbered on their own, so "b" is item 2 although x = 1 stands between
// it and "a". Commas and semicolons are equal, and one may follow the last field.
TEST(LuaText, TablesKeysAndSeparators) {
  LuaValue t;
  ASSERT_EQ(ParseLuaTable("  -- the dumper's header\n--[==[ and a ]] long comment ]==]\n"
                          "return { \"a\", x = 1 ; \"b\", [\"not a name\"]={ nil, true, false, }, [10]=\"ten\","
                          " [2.5]=1, [true]=2, n={{{}}}, x=3, }",
                          t),
            SaveFileError::kNone);
  EXPECT_EQ(t.At(1)->text, "a");
  EXPECT_EQ(t.At(2)->text, "b");
  EXPECT_EQ(t.At(10)->text, "ten");
  EXPECT_EQ(t.At(2.5)->number, 1);
  EXPECT_EQ(t.Get("x")->number, 3);  // the last of equal keys
  const LuaValue* list = t.Get("not a name");
  ASSERT_TRUE(list && list->IsTable());
  // A nil item is stored as a field with its number, unlike in Lua itself, so the list keeps three
  // entries and true and false stay at 2 and 3.
  ASSERT_EQ(list->fields.size(), 3u);
  EXPECT_EQ(list->At(1)->kind, Kind::kNil);
  EXPECT_TRUE(list->At(2)->boolean);
  EXPECT_FALSE(list->At(3)->boolean);
  EXPECT_TRUE(t.Path({"n"})->At(1)->At(1)->IsTable());
  // A lookup that fails, or that is made on something other than a table, gives a null pointer.
  // This lets callers ask for a path without checking each step; x is the number 3 here.
  EXPECT_EQ(t.Path({"n", "x"}), nullptr);
  EXPECT_EQ(t.Get("x")->Get("y"), nullptr);

  // modindex's form.
  ASSERT_EQ(ParseLuaTable("local t = {\n  known_mods={ [\"workshop-1\"]={ enabled=true } }\n}\nreturn t", t),
            SaveFileError::kNone);
  EXPECT_TRUE(t.Path({"known_mods", "workshop-1", "enabled"})->boolean);

  // Some of these are valid Lua that is refused because it is more than data, such as a variable
  // as a value. A nil or NaN key is an error in Lua too, and the name after return must be the one
  // the table was assigned to.
  for (const char* bad : {"{}", "return {a=1 b=2}", "return {a==1}", "return {[nil]=1}", "return {[0/0]=1}",
                          "return {[{}]=1}", "return {a=b}", "return {a=1}}", "local t = {} return u",
                          "return {,}", "return {a=1,,}", "x = {}"}) {
    std::size_t where = 0;
    EXPECT_EQ(ParseLuaTable(bad, t, {}, &where), SaveFileError::kNotATable) << bad;
    // The position may equal the length, when the fault is only noticed at the end of the text.
    EXPECT_LE(where, std::string_view(bad).size()) << bad;
  }
  std::size_t where = 0;
  EXPECT_EQ(ParseLuaTable("return {a=1,b=+2}", t, {}, &where), SaveFileError::kNotATable);
  // Counting from 0, the brace is at 7, "a=1," fills 8 to 11, "b=" fills 12 and 13, and the
  // refused plus sign is at 14.
  EXPECT_EQ(where, 14u);
}

// The argument must be a single string literal, in any of the three ways Lua allows: in brackets,
// as a long string, or as a quoted string right after the name. The result has its own kind, so it
// cannot be mistaken for text.
TEST(LuaText, LoadstringIsKeptAsItsSourceAndNeverRun) {
  LuaValue t;
  ASSERT_EQ(ParseLuaTable(R"(return {a=loadstring("\027LuaQ\000\001"), b=loadstring [[return 1]], c=loadstring'x'})", t),
            SaveFileError::kNone);
  EXPECT_EQ(t.Get("a")->kind, Kind::kOpaque);
  // The raw C++ literal leaves the escapes to the Lua parser: \027 is decimal and gives 1B, and
  // the source goes on past the zero byte, seven bytes in all.
  EXPECT_EQ(t.Get("a")->text, std::string("\x1bLuaQ\0\x01", 7));
  EXPECT_EQ(t.Get("b")->kind, Kind::kOpaque);
  EXPECT_EQ(t.Get("b")->text, "return 1");
  EXPECT_EQ(t.Get("c")->text, "x");
  // A variable, a second argument, another function, a call of the result and use as a key are
  // each refused, as reading them would need more than keeping one string.
  for (const char* bad : {"return {a=loadstring(x)}", "return {a=loadstring(\"x\", \"y\")}", "return {a=print(\"x\")}",
                          "return {a=loadstring(\"x\")()}", "return {[loadstring(\"x\")]=1}"})
    EXPECT_EQ(ParseLuaTable(bad, t), SaveFileError::kNotATable) << bad;
}

TEST(LuaText, DepthSizeAndCountBounds) {
  // With no bound, a parser that calls itself for each brace would run out of stack on such a
  // text.
  std::string deep = "return " + std::string(100000, '{');
  LuaValue t;
  std::size_t where = 0;
  EXPECT_EQ(ParseLuaTable(deep, t, {}, &where), SaveFileError::kTooDeep);
  // "return " takes 7 characters and 256 braces are allowed, so the fault is at the 257th brace,
  // offset 263.
  EXPECT_EQ(where, 7u + 256);
  EXPECT_EQ(ParseLuaTable(deep, t, {1 << 30}), SaveFileError::kTooDeep);  // never past kMaxLuaDepth
  std::string closed = deep + std::string(100000, '}');
  EXPECT_EQ(ParseLuaTable(closed, t, {1 << 30}), SaveFileError::kTooDeep);
  EXPECT_EQ(ParseLuaTable("return {{{}}}", t, {3}), SaveFileError::kNone);
  EXPECT_EQ(ParseLuaTable("return {{{{}}}}", t, {3}), SaveFileError::kTooDeep);
  // The bound itself is still allowed; only one level more is too deep.
  std::string nested = "return " + std::string(kMaxLuaDepth, '{') + std::string(kMaxLuaDepth, '}');
  EXPECT_EQ(ParseLuaTable(nested, t, {kMaxLuaDepth}), SaveFileError::kNone);
  // The text is exactly 14 bytes long, so a limit of 13 refuses it and 14 lets it through.
  EXPECT_EQ(ParseLuaTable("return {1,2,3}", t, {256, 13}), SaveFileError::kTooLarge);
  EXPECT_EQ(ParseLuaTable("return {1,2,3}", t, {256, 14}), SaveFileError::kNone);
  // The third limit counts values: 1, 2, the inner table and 3 make four. The outermost table is
  // not counted.
  EXPECT_EQ(ParseLuaTable("return {1,2,{3}}", t, {256, 1000, 3}), SaveFileError::kTooLarge);
  EXPECT_EQ(ParseLuaTable("return {1,2,{3}}", t, {256, 1000, 4}), SaveFileError::kNone);
}

// A path that is kept brings its parent tables with it, but not their other fields. So map and
// persistdata exist in the result, with clock as the only field of persistdata, and below clock
// everything is stored.
TEST(LuaText, KeepingReadsAllButStoresOnlyThePaths) {
  const std::string text = fixtures::WorldText(12, 300 << 10);
  LuaValue full, kept;
  ASSERT_EQ(ParseLuaTable(text, full), SaveFileError::kNone);
  ASSERT_EQ(ParseLuaTableKeeping(text, {{"map", "persistdata", "clock"}, {"meta"}}, kept), SaveFileError::kNone);
  EXPECT_EQ(kept.Path({"map", "persistdata", "clock", "numcycles"})->number, 11);
  EXPECT_EQ(kept.Path({"map", "persistdata", "clock"})->fields.size(),
            full.Path({"map", "persistdata", "clock"})->fields.size());
  EXPECT_EQ(kept.Path({"meta", "level_id"})->number, 1);
  EXPECT_EQ(kept.Get("ents"), nullptr);
  EXPECT_EQ(kept.Path({"map", "tiles"}), nullptr);
  EXPECT_EQ(kept.Path({"map", "persistdata"})->fields.size(), 1u);
  // Shows that the text does hold many entities, so their absence above comes from dropping them.
  ASSERT_TRUE(full.Get("ents") && full.Get("ents")->fields.size() > 10);
  // Faults in what is dropped are found all the same.
  for (const char* bad : {"return {ents={{x=1..2}}, map={}}", "return {ents={{s=\"\\300\"}}, map={}}",
                          "return {ents={{a=b}}, map={}}", "return {ents={[nil]=1}}"})
    EXPECT_EQ(ParseLuaTableKeeping(bad, {{"map"}}, kept), SaveFileError::kNotATable) << bad;
  // The text ends long before its table is closed, and this must be noticed even if the end falls
  // in a part that is not stored. The depth limit counts for such parts as well.
  EXPECT_EQ(ParseLuaTableKeeping(text.substr(0, text.size() / 3), {{"map"}}, kept), SaveFileError::kCut);
  EXPECT_EQ(ParseLuaTableKeeping("return " + std::string(300, '{'), {{"map"}}, kept), SaveFileError::kTooDeep);
}

// A text that arrives a few bytes at a time.
struct StepFeed : detail::TextFeed {
  std::size_t size, step;
  StepFeed(std::size_t size, std::size_t step) : size(size), step(step) {}
  // have is how much of the text the parser has already been given; the answer is how much it may
  // read now. Each call adds step bytes until size is reached, and an answer that no longer grows
  // marks the end. The step must be at least 1, or the parser would take the first answer for the
  // end.
  std::size_t Wait(std::size_t have) override { return std::min(size, have + step); }
};

// Compares two parsed values all the way down, with keys and fields in the same order. Equal field
// counts are checked first, so the loop may index both lists with i.
bool Same(const LuaValue& a, const LuaValue& b) {
  if (a.kind != b.kind || a.text != b.text || a.boolean != b.boolean || a.fields.size() != b.fields.size())
    return false;
  // Two NaN count as the same here, although == says they differ; otherwise a text with 0/0 could
  // never match itself.
  if (a.kind == Kind::kNumber && !(a.number == b.number || (std::isnan(a.number) && std::isnan(b.number))))
    return false;
  for (std::size_t i = 0; i < a.fields.size(); ++i)
    if (!Same(a.fields[i].first, b.fields[i].first) || !Same(a.fields[i].second, b.fields[i].second)) return false;
  return true;
}

// The parser reading behind the inflating thread finds what it finds in the whole text.
TEST(LuaText, TextArrivingInPiecesReadsAsTheWhole) {
  // The first text packs in the tokens that are easily torn at the edge of a piece: escapes, long
  // brackets, numbers, comments and names. The last ones are cut, faulty or too deep, so that
  // errors are compared too.
  const std::string texts[] = {
      R"(return { s="\a\065\0007", l=[==[a]]b]==], n={ 1, -2, .5, 0x1F, 1e400, math.huge, 0/0 }, --[[c]] f=loadstring("x") ; })",
      "local t = {\n  known_mods={ [\"w-1\"]={ enabled=true } }\n}\nreturn t",
      fixtures::WorldText(3, 20000),
      "return {a=1,b=\"abc", "return {a=1,b=+2}", "return {{{{}}}}", "return {math.hug", "return {a=1}}",
  };
  const std::vector<std::vector<std::string>> keep = {{"map", "persistdata", "clock"}, {"s"}};
  for (const std::string& text : texts) {
    for (bool keeping : {false, true}) {
      LuaValue whole, pieces;
      std::size_t w1 = 0, w2 = 0;
      // A depth of 3 makes "{{{{}}}}" fail while the other short texts fit. The generated world
      // nests deeper and gets 256.
      LuaLimits limits{3};
      if (text.size() > 1000) limits.maxDepth = 256;
      // Without a feed the whole text is there from the start, and this result is the reference
      // for all step sizes.
      SaveFileError e1 = detail::ParseFed(text, nullptr, keeping ? &keep : nullptr, whole, limits, &w1);
      // A step of 1 stops inside every token longer than one byte; 4096 gives the short texts at
      // once and the world in several pieces.
      for (std::size_t step : {1, 2, 7, 4096}) {
        StepFeed feed(text.size(), step);
        SaveFileError e2 = detail::ParseFed(text, &feed, keeping ? &keep : nullptr, pieces, limits, &w2);
        EXPECT_EQ(e1, e2) << text.substr(0, 60) << " step " << step;
        // The position of the fault must not depend on how the text arrived either.
        EXPECT_EQ(w1, w2) << text.substr(0, 60) << " step " << step;
        EXPECT_TRUE(Same(whole, pieces)) << text.substr(0, 60) << " step " << step;
      }
    }
  }
}

TEST(SaveFile, LargeFilesParseWhileInflating) {
  const std::string text = fixtures::WorldText(12, 1500 << 10, 5);
  const std::string good = EncodePersistentString(text, true);
  ASSERT_GT(good.size(), 400u << 10);  // large enough for the second thread
  LuaValue one, two;
  ASSERT_EQ(ReadSaveFile(good, one), SaveFileError::kNone);
  ASSERT_EQ(ParseLuaTable(text, two), SaveFileError::kNone);
  // Reading the file and parsing the text directly must give the same tree, in the same order.
  EXPECT_TRUE(Same(one, two));
  ASSERT_EQ(ReadSaveFileKeeping(good, {{"map", "persistdata", "clock"}}, one), SaveFileError::kNone);
  EXPECT_EQ(one.Path({"map", "persistdata", "clock", "numcycles"})->number, 11);

  // A fault of the text with a sound stream, and a broken stream after a fault of the text.
  std::string badText = text;
  badText[badText.size() / 2] = '@';
  const std::string badTextFile = EncodePersistentString(badText, true);
  std::string both = badTextFile;
  // One digit is swapped for another valid one, and the choice between A and B makes sure that it
  // really changes. The Base64 stays sound, so the fault lies in the zlib stream, well after the
  // '@' in the middle of the text.
  both[both.size() * 9 / 10] = both[both.size() * 9 / 10] == 'A' ? 'B' : 'A';
  struct {
    const char* what;
    std::string file;
    SaveFileError error;
  } cases[] = {
      {"cut", fixtures::Damage(good, FileDamage::kCut), SaveFileError::kCut},
      {"bad base64", fixtures::Damage(good, FileDamage::kBadBase64), SaveFileError::kBadBase64},
      {"zlib", fixtures::Damage(good, FileDamage::kCorruptZlib), SaveFileError::kZlibError},
      {"zlib near the end", [&] {
         // With the damage so close to the end, nearly all of the text has been inflated, and may
         // have been parsed, before the fault can be found.
         std::string f = good;
         f[f.size() - 10] = f[f.size() - 10] == 'A' ? 'B' : 'A';
         return f;
       }(), SaveFileError::kZlibError},
      {"text", badTextFile, SaveFileError::kNotATable},
      {"text, then zlib", both, SaveFileError::kZlibError},
  };
  // Decoding everything first and parsing afterwards gives the order in which faults count: the
  // file's own come before those of its text. The reader that parses while inflating must name the
  // same one, so it cannot report a text fault until the stream has proved sound to its end. Case
  // "text, then zlib" is the one that tells the two apart.
  for (const auto& c : cases) {
    std::string decoded;
    SaveFileError stepwise = DecodePersistentString(c.file, decoded);
    if (stepwise == SaveFileError::kNone) stepwise = ParseLuaTable(decoded, two);
    EXPECT_EQ(stepwise, c.error) << c.what;
    EXPECT_EQ(ReadSaveFile(c.file, one), c.error) << c.what;
    EXPECT_EQ(one.kind, Kind::kNil) << c.what;
    // Leaving out parts of the table must not change which error is found.
    EXPECT_EQ(ReadSaveFileKeeping(c.file, {{"map"}}, one), c.error) << c.what;
  }
}

// A reader of the fixture's files, counting what it was asked for.
struct Folder {
  explicit Folder(SaveFiles f) : files(std::move(f)) {}
  SaveFiles files;
  std::vector<std::string> asked;
  // The returned function holds a pointer to this Folder, so the Folder has to live as long as the
  // function is used.
  SaveFileReader Reader() {
    return [this](const std::string& name, std::string& bytes) {
      // Noted before the lookup, so that files asked for in vain are in the list as well.
      asked.push_back(name);
      auto it = files.find(name);
      // False tells the summary that the file does not exist, which is different from an empty
      // file.
      if (it == files.end()) return false;
      bytes = it->second;
      return true;
    };
  }
};

TEST(SaveSummary, TheFixtureSave) {
  // The game's files come in both forms, and the summary must be the same for either.
  for (bool compressed : {true, false}) {
    Folder f{fixtures::GameSave({.worldBytes = 200 << 10, .clearedSlots = {}, .compressed = compressed})};
    SaveSummary s = SummarizeSave(f.Reader());
    EXPECT_TRUE(s.hasIndex);
    EXPECT_TRUE(s.Complete());
    // Stops the test here if the count differs, as the loop below indexes both lists.
    ASSERT_EQ(s.slots.size(), fixtures::FixtureSlots().size());
    for (std::size_t i = 0; i < s.slots.size(); ++i) {
      const auto& want = fixtures::FixtureSlots()[i];
      const SlotSummary& got = s.slots[i];
      EXPECT_EQ(got.slot, want.slot);
      EXPECT_EQ(got.character, want.character);
      EXPECT_EQ(got.mode, want.mode);
      EXPECT_EQ(got.world, want.world);
      EXPECT_EQ(got.day, want.day);
      EXPECT_EQ(got.caveLevel, want.caveLevel);
      EXPECT_EQ(got.file, want.file);
    }
    // Only the index and the world files the slots play in.
    EXPECT_EQ(f.asked, (std::vector<std::string>{"saveindex", "survival_1", "adventure_2", "cave_1_2_3"}));
  }
}

TEST(SaveSummary, EachDamageIsNamed) {
  using P = SaveProblem::Kind;
  // Each entry damages one file and names the one problem expected from it. A world file that is
  // gone is a problem of its own kind and not a bad file, and a world that reads well but has
  // another day than the index carries no file error.
  struct {
    const char* what;
    std::function<void(SaveFiles&)> damage;
    std::string file;
    P kind;
    SaveFileError error;
  } cases[] = {
      {"cut", [](SaveFiles& f) { f["survival_1"] = fixtures::Damage(f["survival_1"], FileDamage::kCut); },
       "survival_1", P::kBadFile, SaveFileError::kCut},
      {"marker", [](SaveFiles& f) { f["adventure_2"] = fixtures::Damage(f["adventure_2"], FileDamage::kWrongMarker); },
       "adventure_2", P::kBadFile, SaveFileError::kWrongMarker},
      {"base64", [](SaveFiles& f) { f["cave_1_2_3"] = fixtures::Damage(f["cave_1_2_3"], FileDamage::kBadBase64); },
       "cave_1_2_3", P::kBadFile, SaveFileError::kBadBase64},
      {"header", [](SaveFiles& f) { f["survival_1"] = fixtures::Damage(f["survival_1"], FileDamage::kHeaderMismatch); },
       "survival_1", P::kBadFile, SaveFileError::kHeaderMismatch},
      {"zlib", [](SaveFiles& f) { f["survival_1"] = fixtures::Damage(f["survival_1"], FileDamage::kCorruptZlib); },
       "survival_1", P::kBadFile, SaveFileError::kZlibError},
      {"not a table", [](SaveFiles& f) { f["survival_1"] = EncodePersistentString("return 1", true); },
       "survival_1", P::kBadFile, SaveFileError::kNotATable},
      {"missing", [](SaveFiles& f) { f.erase("adventure_2"); }, "adventure_2", P::kMissingWorld, SaveFileError::kMissing},
      {"day", [](SaveFiles& f) { f["cave_1_2_3"] = fixtures::WorldFile(29, 20000); }, "cave_1_2_3", P::kDayMismatch,
       SaveFileError::kNone},
      {"bad index", [](SaveFiles& f) { f["saveindex"] = fixtures::Damage(f["saveindex"], FileDamage::kCut); },
       "saveindex", P::kBadFile, SaveFileError::kCut},
      {"no index", [](SaveFiles& f) { f.erase("saveindex"); }, "saveindex", P::kNoIndex, SaveFileError::kMissing},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case, so that damage does not add up.
    Folder f{Save()};
    c.damage(f.files);
    // The summary can be made with a list of the file names or with only the reader to ask. Both
    // ways must come to the same problem.
    for (bool listed : {false, true}) {
      std::vector<std::string> names;
      for (const auto& [name, bytes] : f.files) names.push_back(name);
      SaveSummary s = listed ? SummarizeSave(f.Reader(), names) : SummarizeSave(f.Reader());
      // The exact count matters: one fault must not bring others with it. The checks below also
      // read the first entry.
      ASSERT_EQ(s.problems.size(), 1u) << c.what;
      EXPECT_FALSE(s.Complete());
      EXPECT_EQ(s.problems[0].file, c.file) << c.what;
      EXPECT_EQ(s.problems[0].kind, c.kind) << c.what;
      EXPECT_EQ(s.problems[0].error, c.error) << c.what;
      if (c.kind == P::kDayMismatch) {
        EXPECT_EQ(s.problems[0].indexDay, 30);
        EXPECT_EQ(s.problems[0].worldDay, 29);
      }
      // The slots come from the index, so they are all listed even when a world file is bad.
      // Without a readable index there are none.
      EXPECT_EQ(s.slots.size(), c.file == "saveindex" ? 0u : 3u) << c.what;
    }
  }
}

TEST(SaveSummary, WhatIsNoProblem) {
  // A death: the slot cleared and its world files erased.
  Folder dead{fixtures::GameSave({.worldBytes = 20 << 10, .clearedSlots = {2}})};
  SaveSummary s = SummarizeSave(dead.Reader());
  EXPECT_TRUE(s.Complete());
  // The cleared slot is left out and the others keep their own numbers, so a slot's number is not
  // its place in the list.
  ASSERT_EQ(s.slots.size(), 2u);
  EXPECT_EQ(s.slots[0].slot, 1);
  EXPECT_EQ(s.slots[1].slot, 3);
  // Files no slot plays in now, and the JSON ones.
  Folder f{Save()};
  // Slot 3 is on cave level 2, so the file of level 1 is not read. survival_2 is skipped in the
  // same way, because slot 2 is in its adventure, and profile and morgue are not opened at all.
  f.files["cave_1_1_3"] = fixtures::Damage(f.files["cave_1_1_3"], FileDamage::kCut);
  f.files.erase("survival_2");
  f.files["profile"] = "garbage";
  f.files.erase("morgue");
  EXPECT_TRUE(SummarizeSave(f.Reader()).Complete());
  // An empty folder, and one with only a profile.
  Folder empty{{{"profile", Save().at("profile")}}};
  // A missing index is only a problem when there are world files it should have listed, as in the
  // "no index" case above. With a profile alone, nothing has been saved yet.
  s = SummarizeSave(empty.Reader(), {"profile"});
  EXPECT_FALSE(s.hasIndex);
  EXPECT_TRUE(s.Complete());
  EXPECT_TRUE(SummarizeSave(empty.Reader()).Complete());
  // A fresh world: an empty clock is day 1; an index without a day or a mode says day 1
  // in survival; a slot keyed by its number; a cave named only by its level in `files`.
  Folder fresh{{{"saveindex", EncodePersistentString(
                                  "return {slots={{character=\"wes\",current_mode=\"survival\",modes={survival={"
                                  "file=\"survival_1\"}}},{character=\"webber\",modes={survival={file=\"survival_2\",day=1}}},"
                                  "[4]={character=\"wx78\",current_mode=\"cave\",modes={cave={current_cave=1,current_level=2,"
                                  "day=1,files={\"cave_1_1_4\",\"cave_1_2_4\"}}}}}}",
                                  true)},
                {"survival_1", fixtures::WorldFile(1, 9000)},
                {"survival_2", fixtures::WorldFile(1, 9000)},
                {"cave_1_2_4", fixtures::WorldFile(1, 9000)}}};
  s = SummarizeSave(fresh.Reader());
  EXPECT_TRUE(s.Complete());
  ASSERT_EQ(s.slots.size(), 3u);
  // The first slot has no day in the index and its world's clock is empty. Both sides take that as
  // day 1, so no mismatch is reported.
  EXPECT_EQ(s.slots[0].day, 1);
  EXPECT_EQ(s.slots[1].mode, "survival");
  // The key [4] sets the slot number, while the entry is third in the list because no slot 3
  // exists.
  EXPECT_EQ(s.slots[2].slot, 4);
  // The entry has no file field, so the name is taken from files at current_level, here the second
  // one.
  EXPECT_EQ(s.slots[2].file, "cave_1_2_4");
  EXPECT_EQ(s.slots[2].caveLevel, 2);
  EXPECT_EQ(fresh.asked.back(), "cave_1_2_4");
}

TEST(SaveSummary, TooltipText) {
  // The temporary Folder lives until the end of this statement, so the reader made from it is
  // still valid while the summary runs.
  SaveSummary s = SummarizeSave(Folder{Save()}.Reader());
  // 3355443 bytes divided by 1048576 is just under 3.2, shown with one decimal.
  EXPECT_EQ(SummaryText(s, 3355443),
            "存档1：威尔逊 生存 第12天\r\n"
            "存档2：薇洛 冒险 第3个世界 第5天\r\n"
            "存档3：沃尔夫冈 洞穴 第2层 第30天\r\n"
            "大小：3.2 MB\r\n"
            "完整");
  Folder f{Save()};
  f.files["survival_1"] = fixtures::Damage(f.files["survival_1"], FileDamage::kCut);
  f.files.erase("adventure_2");
  f.files["cave_1_2_3"] = fixtures::WorldFile(29, 9000);
  // The text must still list all three slots, then the problems in the order of the slots. 900 *
  // 1024 bytes stay below one megabyte and are shown in whole KB.
  std::string text = SummaryText(SummarizeSave(f.Reader()), 900 * 1024);
  EXPECT_EQ(text,
            "存档1：威尔逊 生存 第12天\r\n"
            "存档2：薇洛 冒险 第3个世界 第5天\r\n"
            "存档3：沃尔夫冈 洞穴 第2层 第30天\r\n"
            "大小：900 KB\r\n"
            "损坏：\r\n"
            "survival_1：文件不完整\r\n"
            "adventure_2：世界文件不存在\r\n"
            "cave_1_2_3：天数不符（索引第30天，世界第29天）");
  EXPECT_TRUE(IsValidGbk(text));
  // Going byte by byte is fine in GBK, as the second byte of a character is 0x40 or higher and
  // cannot look like a CR or LF.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n' || text[i] == '\r') {
      // From an LF the pair starts one byte earlier, from a CR at the byte itself, so a lone one
      // of either kind fails the check.
      EXPECT_EQ(text.substr(i - (text[i] == '\n'), 2), "\r\n") << i;
    }
  // A summary without slots and problems still has a size line and counts as complete; 0 is shown
  // in bytes.
  EXPECT_EQ(SummaryText(SaveSummary{}, 0), "没有存档\r\n大小：0 字节\r\n完整");
  SaveSummary none;
  none.problems.push_back({"saveindex", SaveProblem::Kind::kNoIndex});
  EXPECT_EQ(SummaryText(none, 5 << 20), "没有存档\r\n大小：5.0 MB\r\n损坏：\r\nsaveindex：缺少存档索引");
}

// A character that is not in the table, such as one from a mod, is shown by its prefab name.
// Control bytes in such a name become '?', one for each byte, so it cannot add lines to the
// tooltip.
TEST(SaveSummary, CharacterAndFileNames) {
  struct {
    const char* prefab;
    const char* name;
  } names[] = {{"wilson", "威尔逊"},   {"wx78", "WX-78"},       {"wathgrithr", "薇格弗德"}, {"webber", "韦伯"},
               {"wilba", "薇尔芭"},    {"wagstaff", "瓦格斯塔夫"}, {"wortox_mod", "wortox_mod"},
               {"bad\r\nname", "bad??name"}};
  for (const auto& n : names) EXPECT_EQ(CharacterName(n.prefab), n.name) << n.prefab;
  // A cave name needs three numbers, the other modes exactly one.
  for (const char* yes : {"survival_1", "adventure_12", "shipwrecked_2", "volcano_3", "porkland_4", "cave_1_2_3"})
    EXPECT_TRUE(IsWorldFileName(yes)) << yes;
  // Case counts, no number may be empty, and nothing may follow the last one, which keeps backup
  // copies such as survival_1_bckp_… from being taken for worlds.
  for (const char* no : {"saveindex", "survival_", "survival_1_bckp_1421230523", "cave_1_2", "cave_1_2_3_4",
                         "cave__2_3", "profile", "survival_x", "SURVIVAL_1"})
    EXPECT_FALSE(IsWorldFileName(no)) << no;
}

}  // namespace
}  // namespace lk::saves
