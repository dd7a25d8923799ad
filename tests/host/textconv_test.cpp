// Conversion of GBK text between simplified and traditional characters.
// Narrow literals here are GBK bytes (-fexec-charset=GB18030).

#include "base/core/textconv.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace lk {
namespace {

std::string ToTrad(const std::string& s) { return ConvertText(s, kConvToTraditional); }
std::string ToSimp(const std::string& s) { return ConvertText(s, kConvToSimplified); }

TEST(TextConv, LiteralsAreGbk) {
  // Everything below relies on this; a wrong charset flag shows up here first.
  EXPECT_EQ(std::string("设置"), "\xC9\xE8\xD6\xC3");
  EXPECT_EQ(std::string("設置"), "\xD4\x4F\xD6\xC3");
}

TEST(TextConv, InterfaceCaptionsToTraditional) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"设置", "設置"},
      {"关", "關"},
      {"开", "開"},
      {"定时备份:关", "定時備份:關"},
      {"备份当前进度", "備份當前進度"},
      {"读取选中备份", "讀取選中備份"},
      {"检查更新", "檢查更新"},
      {"存档管理", "存檔管理"},
      {"正体字介面  :D", "正體字介面  :D"},
      // Listed among their own candidates, yet they take the first one; only 游 stays.
      {"确定读取", "確定讀取"},
      {"数据编辑器", "數據編輯器"},
      {"之后", "之後"},
      {"运行游戏", "運行游戲"},
  };
  for (const Case& c : cases) {
    const std::string in = c.in;
    const std::string got = ToTrad(in);
    EXPECT_EQ(got, c.out) << c.in;
    EXPECT_EQ(got.size(), in.size()) << c.in;
  }
}

TEST(TextConv, CaptionWithAsciiKeepsAsciiAndLength) {
  const std::string caption = std::string("暂停游戏(F") + "11" + ")";
  const std::string got = ToTrad(caption);
  EXPECT_EQ(got, "暫停游戲(F11)");  // 游 has no separate traditional form here
  ASSERT_EQ(got.size(), caption.size());
  EXPECT_EQ(got.substr(got.size() - 5), "(F11)");
  EXPECT_EQ(ToTrad("游"), "游");
  EXPECT_EQ(ToTrad("a\r\n设\tb"), "a\r\n設\tb");
}

// One-to-one pairs, picked so both forms cover trail bytes on either side of
// the 0x7F gap and at the ends of the trail range.
struct Pair {
  const char* simp;
  const char* trad;
};
constexpr Pair kPairs[] = {
    {"设", "設"}, {"关", "關"}, {"开", "開"}, {"备", "備"}, {"进", "進"}, {"戏", "戲"},
    {"档", "檔"}, {"读", "讀"}, {"选", "選"}, {"检", "檢"}, {"数", "數"}, {"编", "編"},
    {"辑", "輯"}, {"时", "時"}, {"图", "圖"}, {"键", "鍵"}, {"惊", "驚"}, {"词", "詞"},
    {"还", "還"}, {"队", "隊"}, {"场", "場"}, {"会", "會"}, {"剥", "剝"}, {"绳", "繩"},
    {"败", "敗"}, {"锧", "鑕"}, {"硚", "礄"}, {"眬", "矓"}, {"畴", "疇"},
};

TEST(TextConv, OneToOnePairsRoundTrip) {
  std::string all_simp, all_trad;
  for (const Pair& p : kPairs) {
    EXPECT_EQ(ToTrad(p.simp), p.trad) << p.simp;
    EXPECT_EQ(ToSimp(p.trad), p.simp) << p.trad;
    EXPECT_EQ(ToSimp(ToTrad(p.simp)), p.simp) << p.simp;
    // Already in the target script: left alone.
    EXPECT_EQ(ToTrad(p.trad), p.trad) << p.trad;
    EXPECT_EQ(ToSimp(p.simp), p.simp) << p.simp;
    all_simp += p.simp;
    all_simp += ' ';
    all_trad += p.trad;
    all_trad += ' ';
  }
  // The walk stays in step over a long mixed text.
  EXPECT_EQ(ToTrad(all_simp), all_trad);
  EXPECT_EQ(ToSimp(all_trad), all_simp);
  EXPECT_EQ(ToSimp(ToTrad(all_simp)), all_simp);
}

TEST(TextConv, TraditionalTextStaysTraditional) {
  const std::string trad = "設置關開備份當前進度遊戲檢查更新數據編輯器讀取選中存檔管理";
  EXPECT_EQ(ToTrad(trad), trad);
  const std::string simp = "设置关开备份当前进度游戏检查更新数据编辑器读取选中存档管理";
  EXPECT_EQ(ToSimp(simp), simp);
}

TEST(TextConv, NoDirectionAndEmptyTextCopy) {
  const std::string mixed = std::string("设置 F11 ") + "\xB1";
  for (int dir : {int{kConvNone}, 1, 2, 5, -1}) {
    EXPECT_EQ(ConvertText(mixed, dir), mixed) << dir;
  }
  EXPECT_EQ(ToTrad(""), "");
  EXPECT_EQ(ToSimp(""), "");
}

TEST(TextConv, StrayBytesAreLeftAlone) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"\xB1", "\xB1"},                                  // lone lead byte
      {std::string("设") + "\xB1", std::string("設") + "\xB1"},  // lead byte at the end
      {std::string("\xB1\x7F") + "设", std::string("\xB1\x7F") + "設"},  // 0x7F is no trail
      {std::string("\xB1\xFF") + "设", std::string("\xB1\xFF") + "設"},  // nor is 0xFF
      {std::string("\xB1\x30") + "设", std::string("\xB1\x30") + "設"},  // lead + digit
      {std::string("\x80") + "设", std::string("\x80") + "設"},      // 0x80 is no lead
      {std::string("\xFF") + "设", std::string("\xFF") + "設"},
      {std::string("\xB1\r\n"), std::string("\xB1\r\n")},
  };
  for (const Case& c : cases) {
    const std::string got = ToTrad(c.in);
    EXPECT_EQ(got, c.out);
    EXPECT_EQ(got.size(), c.in.size());
  }
}

TEST(TextConv, PairsThatAreNoCharactersMapToThemselves) {
  // User-defined and unassigned code points of code page 936.
  for (const char* pair : {"\xA1\x40", "\xA2\xA0", "\xAA\xA1", "\xFE\xFE", "\xD7\xFA"}) {
    EXPECT_EQ(ToTrad(pair), pair);
    EXPECT_EQ(ToSimp(pair), pair);
  }
}

bool ValidTrail(unsigned char t) { return (t >= 0x40 && t <= 0x7E) || (t >= 0x80 && t <= 0xFE); }

TEST(TextConv, TablesHoldOnlyDoubleByteCharacters) {
  const struct {
    const char* name;
    const unsigned char (*table)[380];
  } tables[] = {{"kToTraditional", kToTraditional}, {"kToSimplified", kToSimplified}};
  for (const auto& t : tables) {
    int changed = 0;
    for (int row = 0; row < 126; ++row) {
      for (int col = 0; col < 190; ++col) {
        const unsigned char lead = t.table[row][col * 2];
        const unsigned char trail = t.table[row][col * 2 + 1];
        ASSERT_TRUE(lead >= 0x81 && lead <= 0xFE && ValidTrail(trail))
            << t.name << " lead 0x" << std::hex << row + 0x81 << " column " << std::dec << col;
        const unsigned char own_trail = static_cast<unsigned char>(col < 63 ? 0x40 + col : 0x41 + col);
        if (lead != row + 0x81 || trail != own_trail) ++changed;
      }
    }
    // A dictionary that failed to load would leave an identity table.
    EXPECT_GT(changed, 2000) << t.name;
  }
}

// The start state needs a fresh process: the "threadsafe" style re-runs this
// test alone in a new one.
TEST(TextConvDeathTest, NothingConvertedBeforeFirstSwitch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const std::string text = "设置";
        const bool ok = CurrentDirection() == kConvNone && !TraditionalInterfaceOn() &&
                        Convert(text) == text && ShowText(text) == text;
        std::exit(ok ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

class TextConvState : public testing::Test {
 protected:
  void SetUp() override {
    saved_dir_ = CurrentDirection();
    saved_on_ = TraditionalInterfaceOn();
  }
  void TearDown() override {
    SetCurrentDirection(saved_dir_);
    SetTraditionalInterface(saved_on_);
  }
  int saved_dir_ = 0;
  bool saved_on_ = false;
};

TEST_F(TextConvState, ToggleDrivesConvertAndShowText) {
  // Switched on, as the script toggle does.
  SetTraditionalInterface(true);
  SetCurrentDirection(kConvToTraditional);
  EXPECT_TRUE(TraditionalInterfaceOn());
  EXPECT_EQ(CurrentDirection(), kConvToTraditional);
  EXPECT_EQ(ShowText("定时备份:关"), "定時備份:關");
  EXPECT_EQ(Convert("设置"), "設置");

  // Switched off again: shown texts are copied, Convert now goes back.
  SetTraditionalInterface(false);
  SetCurrentDirection(kConvToSimplified);
  EXPECT_EQ(ShowText("定时备份:关"), "定时备份:关");
  EXPECT_EQ(ShowText("設置"), "設置");
  EXPECT_EQ(Convert("設置"), "设置");

  // Unknown codes leave the direction as it was.
  SetCurrentDirection(7);
  EXPECT_EQ(CurrentDirection(), kConvToSimplified);
}

}  // namespace
}  // namespace lk
