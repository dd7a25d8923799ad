// The conversion tables as a whole: a text already in the target script stays as it is,
// for every character the tables know, so converting a caption twice changes nothing.
#include <gtest/gtest.h>

#include <string>

#include "base/core/textconv.h"

namespace lk {
namespace {

TEST(TextConvTables, ConvertingTwiceEqualsConvertingOnce) {
  for (int dir : {int{kConvToTraditional}, int{kConvToSimplified}}) {
    int checked = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        const std::string c{static_cast<char>(lead), static_cast<char>(trail)};
        const std::string once = ConvertText(c, dir);
        ASSERT_EQ(ConvertText(once, dir), once) << "direction " << dir << ": " << c << " -> " << once;
        ++checked;
      }
    }
    EXPECT_EQ(checked, 126 * 190);
  }
  // The one chain in the dictionaries: 苎 -> 苧 -> 薴. 苧 stays the counterpart of 苎 in
  // both directions, and 薴 keeps itself.
  EXPECT_EQ(ConvertText("苎", kConvToTraditional), "苧");
  EXPECT_EQ(ConvertText("苧", kConvToTraditional), "苧");
  EXPECT_EQ(ConvertText("苧", kConvToSimplified), "苎");
  EXPECT_EQ(ConvertText("薴", kConvToSimplified), "薴");
}

}  // namespace
}  // namespace lk
