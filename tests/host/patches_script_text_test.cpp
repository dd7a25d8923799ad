// The text operations every script patch is made of, on raw bytes.
#include <gtest/gtest.h>

#include "patches/core/script_text.h"

namespace lk::patches {
namespace {

constexpr size_t npos = std::string_view::npos;

TEST(ScriptText, FindIsExactAndFirst) {
  struct {
    std::string_view text, piece;
    size_t pos;
  } cases[] = {
      {"a require(\"OneKeySave\"); b", kOneKeySaveHook, 2},
      {"-- require(\"OneKeySave\"); in a comment", kOneKeySaveHook, 3},
      {"x--CancelFileErase--CancelFileErase", kKeepSaveMarker, 1},
      {"REQUIRE(\"OneKeySave\");", kOneKeySaveHook, npos},  // case counts here
      {"--ne", kFormatMarker, npos},
      {"abc", "", npos},
      {"", "a", npos},
  };
  for (auto& c : cases) {
    EXPECT_EQ(Find(c.text, c.piece), c.pos) << c.text;
    EXPECT_EQ(Contains(c.text, c.piece), c.pos != npos) << c.text;
  }
}

TEST(ScriptText, AppendLineAlwaysAddsCrLf) {
  struct {
    std::string_view text, line, out;
  } cases[] = {
      {"", "L", "\r\nL"},
      {"a\r\n", "L", "a\r\n\r\nL"},
      {"a\n", "L", "a\n\r\nL"},
      {"a", "", "a\r\n"},
  };
  for (auto& c : cases) EXPECT_EQ(AppendLine(c.text, c.line), c.out) << c.text;
}

TEST(ScriptText, RemoveAllFoldsOnlyAsciiLetters) {
  struct {
    std::string_view text, piece, out;
  } cases[] = {
      {"xAbCyabcz", "aBc", "xyz"},
      {"aaa", "aa", "a"},       // left to right, no overlap
      {"aaaa", "aa", ""},
      {"abab", "ba", "ab"},
      {"@`", "`", "@"},         // 0x40 and 0x60 differ by the case bit but are no letters
      {"[{", "{", "["},
      {"\xC1\xE1", "\xE1", "\xC1"},  // high bytes compare exactly
      {"\r\n\r\nX\r\n", "\r\nx\r\n", "\r\n"},
      {"abc", "", "abc"},
      {"", "a", ""},
  };
  for (auto& c : cases) EXPECT_EQ(RemoveAll(c.text, c.piece), c.out) << c.text;
}

TEST(ScriptText, BetweenUsesTheFirstStartAndTheFirstEndAfterIt) {
  struct {
    std::string_view text, start, end, between, replaced;
  } cases[] = {
      {"<a>1<b>2<b>", "<a>", "<b>", "1", "<a>N<b>2<b>"},
      {"<b><a>1<b>", "<a>", "<b>", "1", "<b><a>N<b>"},         // an end before start does not count
      {"<a><b>", "<a>", "<b>", "", "<a>N<b>"},                 // empty range, still found
      {"<a>1<a>2<b>", "<a>", "<b>", "1<a>2", "<a>N<b>"},        // only the first start
      {"abcd", "abc", "cd", "", "abcd"},                       // end overlapping start is not "after"
      {"abcXcd", "abc", "cd", "X", "abcNcd"},
      {"<a>1", "<a>", "<b>", "", "<a>1"},                      // no end after start
      {"<b>1<b>", "<a>", "<b>", "", "<b>1<b>"},                // no start
      {"\xEF\xBB\xBF<a>\r\n1\n<b>\r\n", "<a>", "<b>", "\r\n1\n", "\xEF\xBB\xBF<a>N<b>\r\n"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(TextBetween(c.text, c.start, c.end), c.between) << c.text;
    EXPECT_EQ(ReplaceBetween(c.text, c.start, c.end, "N"), c.replaced) << c.text;
  }
  EXPECT_FALSE(SpanBetween("<a>1", "<a>", "<b>"));
  ASSERT_TRUE(SpanBetween("<a><b>", "<a>", "<b>"));
}

TEST(ScriptText, ReplaceAtCutsTheLengthAtTheEnd) {
  struct {
    std::string_view text;
    size_t pos, length;
    std::string_view out;
  } cases[] = {
      {"abcdef", 1, 2, "aXYdef"},
      {"abcdef", 4, 10, "abcdXY"},
      {"abcdef", 6, 3, "abcdefXY"},
      {"abcdef", 7, 1, "abcdef"},
      {"abcdef", 0, 0, "XYabcdef"},
      {"", 0, 5, "XY"},
  };
  for (auto& c : cases) EXPECT_EQ(ReplaceAt(c.text, c.pos, c.length, "XY"), c.out) << c.pos;
}

}  // namespace
}  // namespace lk::patches
