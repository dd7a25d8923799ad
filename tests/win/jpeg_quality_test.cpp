// A JPG screenshot is written at quality 75: its luminance table is libjpeg's standard
// table at half strength.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "game/picture.h"

namespace lk::test {
namespace {

// The first luminance quantisation table of a JPEG file, in file (zigzag) order.
std::string LuminanceTable(const std::string& jpg) {
  for (size_t i = 2; i + 4 < jpg.size();) {
    if ((unsigned char)jpg[i] != 0xFF) return "";
    unsigned char marker = (unsigned char)jpg[i + 1];
    size_t length = ((unsigned char)jpg[i + 2] << 8) | (unsigned char)jpg[i + 3];
    if (marker == 0xDB && (jpg[i + 4] & 0x0F) == 0 && i + 5 + 64 <= jpg.size())
      return jpg.substr(i + 5, 64);
    if (marker == 0xDA) return "";
    i += 2 + length;
  }
  return "";
}

TEST(JpegQuality, ScreenshotsUseQuality75) {
  game::Image24 img;
  img.width = 16;
  img.height = 16;
  for (int i = 0; i < 16 * 16 * 3; ++i) img.bgr.push_back((uint8_t)(i * 13));
  std::string jpg;
  ASSERT_TRUE(game::EncodePicture(img, game::PictureFormat::Jpg, jpg));
  std::string table = LuminanceTable(jpg);
  ASSERT_EQ(table.size(), 64u);
  // The standard table starts 16 11 12 14 12 10 16 14 in zigzag order; quality 75 scales
  // it by 50 % (quality 50 would keep it, 100 would make it all ones).
  const unsigned char expected[] = {8, 6, 6, 7, 6, 5, 8, 7};
  for (int k = 0; k < 8; ++k) EXPECT_EQ((unsigned char)table[k], expected[k]) << "entry " << k;
}

}  // namespace
}  // namespace lk::test
