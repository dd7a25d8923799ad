// Settings file text: the private-profile rules the program relies on, on bytes.
// Narrow literals here are GBK bytes (-fexec-charset=GB18030).
#include "base/core/ini.h"

#include <gtest/gtest.h>

namespace lk::ini {
namespace {

// [Other] has a GamePath ahead of the one in [config], so a search that ignores sections would
// return "wrong section". The last line ends in LF alone, the others in CR LF.
const std::string kFile =
    "; written by hand\r\n"
    "[Other]\r\n"
    "GamePath=wrong section\r\n"
    "\r\n"
    "[config]\r\n"
    "  gamepath  =  D:\\饥荒運行  \r\n"
    "SaveFilePath=\"C:\\存档\\\"\r\n"
    "Quoted='x'\r\n"
    "Empty=\r\n"
    "NoEquals\r\n"
    ";Commented=1\r\n"
    "\r\n"
    "[CharInfo]\r\n"
    "Speed=9\n";

TEST(Ini, ReadsByTheProfileRules) {
  struct Case {
    const char* section;
    const char* key;
    // nullopt means that no such key exists, while "" is a key with nothing after its equals sign.
    // A line without an equals sign is no key at all.
    std::optional<std::string> value;
  } cases[] = {
      {"Config", "GamePath", "D:\\饥荒運行"},    // names without case, value trimmed, 0x5C trail byte kept
      {"CONFIG", "GAMEPATH", "D:\\饥荒運行"},
      {"Config", "SaveFilePath", "C:\\存档\\"},  // enclosing quotes taken off
      {"Config", "Quoted", "x"},
      {"Config", "Empty", ""},
      {"Config", "NoEquals", std::nullopt},
      {"Config", "Commented", std::nullopt},
      {"Config", ";Commented", std::nullopt},
      {"Config", "Speed", std::nullopt},         // another section's key
      {"CharInfo", "Speed", "9"},                // LF-only line end
      {"Missing", "GamePath", std::nullopt},
      {"Other", "GamePath", "wrong section"},
  };
  for (const Case& c : cases) EXPECT_EQ(Get(kFile, c.section, c.key), c.value) << c.section << "/" << c.key;
  EXPECT_EQ(Get("", "Config", "x"), std::nullopt);
}

TEST(Ini, WritesInPlaceInTheSectionOrAppends) {
  struct Case {
    const char* name;
    std::string before;
    const char* key;
    std::string value;
    std::string after;
  } cases[] = {
      {"new file", "", "x", "1", "[Config]\r\nx=1\r\n"},
      {"update in place, other lines untouched", "[Config]\r\na=1\r\nX = 2\r\nb=3\r\n", "x", "游",
       "[Config]\r\na=1\r\nx=游\r\nb=3\r\n"},
      {"append after the last key, before the blank line", "[Config]\r\na=1\r\n\r\n[CharInfo]\r\nS=9\r\n", "b",
       "2", "[Config]\r\na=1\r\nb=2\r\n\r\n[CharInfo]\r\nS=9\r\n"},
      {"section created at the end", "[CharInfo]\r\nS=9", "x", "1", "[CharInfo]\r\nS=9\r\n[Config]\r\nx=1\r\n"},
      {"same key in another section is not touched", "[Other]\r\nx=0\r\n", "x", "1",
       "[Other]\r\nx=0\r\n[Config]\r\nx=1\r\n"},
      {"empty header section, last line without line end", "[config]", "x", "", "[config]\r\nx=\r\n"},
      {"LF file keeps its lines", "[Config]\na=1\n", "b", "2", "[Config]\na=1\nb=2\r\n"},
      {"last line cut after its CR keeps its value", "[Other]\r\nk = \"v\"\r", "x", "1",
       "[Other]\r\nk = \"v\"\r\n[Config]\r\nx=1\r\n"},
  };
  // An updated line is rewritten with the key as the caller spells it, so "X = 2" becomes "x=游",
  // but a matching header such as [config] keeps its spelling. New lines end in CR LF even in an
  // LF file. A last line without an end is completed first, or the new text would run into it; one
  // that stops after its CR gets just the LF.
  for (const Case& c : cases) EXPECT_EQ(Set(c.before, "Config", c.key, c.value), c.after) << c.name;
}

TEST(Ini, RemovesEveryLineOfTheKeyInItsSectionOnly) {
  std::string before = "[Config]\r\nx=1\r\na=2\r\nX=3\r\n[Other]\r\nx=4\r\n";
  // Names match without case, so x=1 and X=3 both go; leaving the second would let an old value
  // come back to life. The x of [Other] stays.
  EXPECT_EQ(Remove(before, "config", "x"), "[Config]\r\na=2\r\n[Other]\r\nx=4\r\n");
  // With no such key or section the text comes back byte for byte.
  EXPECT_EQ(Remove(before, "Config", "missing"), before);
  EXPECT_EQ(Remove(before, "Missing", "x"), before);
  EXPECT_EQ(Remove("", "Config", "x"), "");
}

TEST(Ini, ValuesRoundTripThroughSetAndGet) {
  std::string t;
  for (std::string v : {"D:\\饥荒運行", "  padded  ", "a=b=c", "", "ture"}) {
    // The result is fed into the next round, so each value replaces the one before; "a=b=c" also
    // shows that a line splits at its first equals sign.
    t = Set(t, "Config", "k", v);
    std::string trimmed = v == "  padded  " ? "padded" : v;
    // An empty value must come back as "", since nullopt would not compare equal to it.
    EXPECT_EQ(Get(t, "Config", "k"), trimmed) << v;
  }
  EXPECT_EQ(t, "[Config]\r\nk=ture\r\n");  // one line, updated each time
}

// Literals of this file are compiled to GBK already; u8 keeps the UTF-8 source text.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(Ini, TellsAnEditorsUtf8FromGbk) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {Utf8(u8"[Config]\r\nGamePath=D:\\饥荒\r\n"), true},
      {"\xEF\xBB\xBF[Config]\r\nx=1\r\n", true},  // a byte-order mark alone decides
      {"[Config]\r\nGamePath=D:\\饥荒\r\n", false},  // GBK
      {"[Config]\r\nx=1\r\n", false},              // ASCII: nothing to convert
      {"\xC3\xA9", true},
      {"\xC3", false},                // cut short
      {"\xC0\x80", false},            // overlong
      {"\xED\xA0\x80", false},        // surrogate
      {"\xF4\x90\x80\x80", false},    // past U+10FFFF
      {"\xE9\xA5\xA5", true},         // 饥
      {"\xE9\xA5", false},
  };
  // Without a mark, UTF-8 needs at least one non-ASCII character and no malformed sequence
  // anywhere. Some bytes fit both encodings: C3 A9 is also a possible GBK pair, and the answer is
  // still UTF-8.
  for (const Case& c : cases) EXPECT_EQ(LooksUtf8(c.bytes), c.utf8) << c.bytes;
  // The mark has to go before parsing, or it would stick to the first line and hide a section
  // header there.
  EXPECT_EQ(WithoutBom("\xEF\xBB\xBFx=1"), "x=1");
  EXPECT_EQ(WithoutBom("x=1"), "x=1");
}

}  // namespace
}  // namespace lk::ini
