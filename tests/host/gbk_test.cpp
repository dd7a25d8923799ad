// GBK path and text helpers: a trail byte of 0x5C is never a backslash.
#include <gtest/gtest.h>

#include "base/core/gbk.h"

namespace lk {
namespace {

// 運 is DF 5C: its second byte looks like a backslash.
const std::string kTricky = "D:\\饥荒運";

TEST(Gbk, LastBackslashSkipsTrailBytes) {
  ASSERT_EQ(kTricky.back(), '\\');
  EXPECT_EQ(LastBackslash(kTricky), 2u);
  EXPECT_FALSE(EndsWithBackslash(kTricky));
  EXPECT_EQ(WithBackslash(kTricky), kTricky + "\\");
  EXPECT_EQ(WithoutBackslash(kTricky + "\\"), kTricky);
  EXPECT_EQ(WithoutBackslash(kTricky), kTricky);
  std::string parent, name;
  SplitLast(kTricky + "\\save", parent, name);
  EXPECT_EQ(parent, kTricky);
  EXPECT_EQ(name, "save");
  SplitLast("nofolder", parent, name);
  EXPECT_EQ(parent, "");
  EXPECT_EQ(name, "nofolder");
}

TEST(Gbk, LastCharIsWholeCharacters) {
  EXPECT_EQ(LastChar("定时备份:关"), "关");
  EXPECT_EQ(ReplaceLastChar("定时备份:关", "开"), "定时备份:开");
  EXPECT_EQ(LastChar("A]"), "]");
  EXPECT_EQ(LastChar(""), "");
}

TEST(Gbk, CaseInsensitiveOnlyForAscii) {
  EXPECT_TRUE(EqualsNoCase("DontStarve_Steam.EXE", "dontstarve_steam.exe"));
  EXPECT_FALSE(EqualsNoCase("dontstarve_steam.ex", "dontstarve_steam.exe"));
  // 運 (DF 5C) and a lead byte followed by '|' (0x7C) must not match through case folding.
  EXPECT_FALSE(EqualsNoCase("\xDF\x5C", "\xDF\x7C"));
}

TEST(Gbk, ToIntReadsLeadingNumber) {
  struct { const char* in; long long out; } cases[] = {
      {"10", 10}, {" 42abc", 42}, {"-1200", -1200}, {"", 0}, {"abc", 0}, {"+7", 7}, {"3.9", 3},
  };
  for (auto& c : cases) EXPECT_EQ(ToInt(c.in), c.out) << c.in;
}

TEST(Gbk, ValidGbk) {
  EXPECT_TRUE(IsValidGbk("请不要重复运行本程序ヽ(#°Д°)ノ！！"));
  EXPECT_FALSE(IsValidGbk("\x81"));
  EXPECT_FALSE(IsValidGbk("\x81\x7F"));
  EXPECT_FALSE(IsValidGbk("\xFF\x40"));
}

}  // namespace
}  // namespace lk
