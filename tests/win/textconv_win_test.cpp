// The conversion tables as compiled into the Windows program.
#include "base/core/textconv.h"
#include "support.h"

namespace lk::test {
namespace {

TEST(TextConvWin, TraditionalForms) {
  struct { const char* in; const char* out; } cases[] = {
      {"设置", "設置"}, {"关", "關"}, {"开", "開"}, {"暂停游戏(F11)", "暫停游戲(F11)"},
      {"定时备份:关", "定時備份:關"}, {"", ""},
  };
  for (auto& c : cases) {
    std::string t = ConvertText(c.in, kConvToTraditional);
    EXPECT_EQ(t, c.out) << c.in;
    EXPECT_EQ(t.size(), std::string(c.in).size());
    EXPECT_EQ(ConvertText(t, kConvToSimplified), c.in);
    EXPECT_EQ(ConvertText(t, kConvToTraditional), t);  // already traditional
    EXPECT_EQ(ConvertText(c.in, kConvNone), c.in);
  }
}

}  // namespace
}  // namespace lk::test
