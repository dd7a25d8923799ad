// Screenshots: picture names (never replacing a picture), formats, the crop out of the
// screen image and the BMP file of the capture.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/core/screenshot.h"

namespace lk::game {
namespace {

// Pins the screenshot rules with fixed inputs and exact results. The name tests pass in the time,
// the source of numbers and the check for taken names, so collisions can be staged with a scripted
// generator and a set of strings standing in for the folder. The crop tests compare planned
// rectangles in screen coordinates, including clipped ones. The BMP tests build a small patterned
// image, write it to a string, check header fields and row order by byte offset, then read it back
// or damage chosen bytes and expect a refusal.
const LocalTime kMay23{2013, 5, 23, 9, 7, 3};

// Draws taken from a script, so a test knows every r.
struct Script {
  // Must not be empty, since the index is taken modulo its size. A list that runs out starts over,
  // so a single value acts as a generator that is stuck.
  std::vector<int> values;
  size_t next = 0;
  int calls = 0;
  int operator()() {
    ++calls;
    int v = values[next % values.size()];
    ++next;
    return v;
  }
};

// The date has one-digit parts, so any zero padding would show in the name. The number after @ is
// not padded either: 7 gives "@7", not "@007".
TEST(PictureName, DateTimeWithoutLeadingZerosAndTheFormatsExtension) {
  struct {
    LocalTime t;
    int r;
    PictureFormat f;
    const char* name;
  } cases[] = {
      {kMay23, 512, PictureFormat::Png, "2013-5-23 9-7-3@512.png"},
      {kMay23, 0, PictureFormat::Jpg, "2013-5-23 9-7-3@0.jpg"},
      {{2024, 12, 31, 23, 59, 59}, 999, PictureFormat::Bmp, "2024-12-31 23-59-59@999.bmp"},
      {{2013, 1, 1, 0, 0, 0}, 7, PictureFormat::Png, "2013-1-1 0-0-0@7.png"},
      {kMay23, 512, PictureFormat::None, ""},
  };
  for (auto& c : cases) EXPECT_EQ(PictureName(c.t, c.r, c.f), c.name);
}

// Setting names match by exact case: "PNG" is known while "png" falls to None, whose extension is
// empty.
TEST(PictureFormats, SettingsMenuItemsAndExtensions) {
  struct {
    const char* setting;
    PictureFormat f;
    const char* ext;
  } cases[] = {
      {"PNG", PictureFormat::Png, ".png"}, {"BMP", PictureFormat::Bmp, ".bmp"}, {"JPG", PictureFormat::Jpg, ".jpg"},
      {"png", PictureFormat::None, ""},    {"", PictureFormat::None, ""},       {"JPEG", PictureFormat::None, ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(FormatOfSetting(c.setting), c.f) << c.setting;
    EXPECT_EQ(ExtensionOf(c.f), c.ext) << c.setting;
  }
  EXPECT_STREQ(kPictureFormats[2].menuItem, "JPG (低品质)");
  EXPECT_EQ(FormatOfSetting(kScreenshotQualityDefault), PictureFormat::Png);

  // An unset value means sound on, and so does "1"; "true" counts as off. The auto-click setting
  // reads its text differently: there "0" leaves it on and "false" turns it off.
  EXPECT_TRUE(SoundOnAtStart(""));
  EXPECT_TRUE(SoundOnAtStart("1"));
  EXPECT_FALSE(SoundOnAtStart("0"));
  EXPECT_FALSE(SoundOnAtStart("true"));
}

TEST(NewPicturePath, ANameThatExistsIsNeverUsed) {
  const std::string folder = "D:\\截图\\";
  struct {
    const char* name;
    std::vector<int> draws;
    std::set<int> taken;
    int r;  // -1: no name
    // Draws stop at 100. With the generator stuck on 5 and with 0 and 5 taken, 100 draws fail,
    // then the search from 0 upwards finds 1. With all numbers taken that search finds nothing and
    // the path is empty.
    int drawsUsed;
  } cases[] = {
      {"free at once", {512}, {}, 512, 1},
      {"collision draws again", {512, 512, 7}, {512}, 7, 3},
      {"draws are taken modulo 1000", {1512, -3}, {512}, 997, 2},
      {"a generator stuck on taken names ends with the lowest free number", {5}, {0, 5}, 1, 100},
      {"all thousand taken", {5}, {}, -1, 100},
  };
  // Draws are reduced to 0..999 even when negative: 1512 becomes 512, which is taken, then -3
  // becomes 997, not -3 as plain % would give.
  for (auto& c : cases) {
    std::set<std::string> taken;
    for (int r = 0; r < 1000; ++r)
      if (c.r == -1 || c.taken.count(r)) taken.insert(folder + PictureName(kMay23, r, PictureFormat::Png));
    Script draw{c.draws};
    std::vector<std::string> asked;
    auto isTaken = [&](const std::string& p) {
      asked.push_back(p);
      return taken.count(p) > 0;
    };
    // Passed by reference because the call count is read from this same object afterwards; a copy
    // would leave it at 0.
    std::string p = NewPicturePath(folder, kMay23, PictureFormat::Png, std::ref(draw), isTaken);
    if (c.r == -1) {
      EXPECT_EQ(p, "") << c.name;
    } else {
      EXPECT_EQ(p, folder + PictureName(kMay23, c.r, PictureFormat::Png)) << c.name;
      // Holds for the fallback search too: a number found there must also go through the check
      // before it is returned.
      EXPECT_EQ(asked.back(), p) << c.name << ": the name returned was the one checked last";
    }
    EXPECT_EQ(draw.calls, c.drawsUsed) << c.name;
  }
}

TEST(NewPicturePath, NoFormatGivesNoNameAndDrawsNothing) {
  Script draw{{1}};
  EXPECT_EQ(NewPicturePath("D:\\p\\", kMay23, PictureFormat::None, std::ref(draw),
                           [](const std::string&) { return false; }),
            "");
  EXPECT_EQ(draw.calls, 0);
}

TEST(NewPicturePath, TwoPicturesOfOneSecondGetTwoNamesFromTheSameSeed) {
  // Two screenshots in one tick seed alike and draw alike; the first picture written
  // pushes the second onto another name.
  std::set<std::string> onDisk;
  auto exists = [&](const std::string& p) { return onDisk.count(p) > 0; };
  for (int shot = 0; shot < 2; ++shot) {
    // Built anew inside the loop so both shots start from the same seed. The second shot's first
    // draw repeats the first shot's name, finds it taken and has to go on.
    PictureNumbers numbers(123456);
    std::string p = NewPicturePath("D:\\p\\", kMay23, PictureFormat::Jpg, std::ref(numbers), exists);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(onDisk.insert(p).second) << p;
  }
}

TEST(PictureNumbers, SameSeedSameDrawsAllWithinRange) {
  PictureNumbers a(4242), b(4242), zero(0);
  std::vector<int> da, db;
  for (int i = 0; i < 200; ++i) {
    da.push_back(a());
    db.push_back(b());
    int z = zero();
    EXPECT_GE(z, 0);
    EXPECT_LE(z, 999);
  }
  EXPECT_EQ(da, db);
  // 200 even draws from 1000 numbers give about 181 different ones, so 150 leaves room for chance
  // repeats yet catches a generator with a short cycle.
  EXPECT_GT(std::set<int>(da.begin(), da.end()).size(), 150u);
  for (int v : da) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 999);
  }
}

TEST(ScreenshotFolder, ChosenFolderEndsWithOneBackslash) {
  struct {
    const char* chosen;
    const char* stored;
  } cases[] = {
      {"", ""},  // cancelled
      {"D:\\pics", "D:\\pics\\"},
      {"C:\\", "C:\\"},
      // The last byte 5C belongs to a double-byte character, it is no backslash.
      {"D:\\\x95\x5C", "D:\\\x95\x5C\\"},
  };
  for (auto& c : cases) EXPECT_EQ(ScreenshotFolderOfChoice(c.chosen), c.stored) << c.chosen;
  // Without an index the name is that of index 0. Later names carry the index plus one, so index 1
  // gives temp2 and there is no temp1.
  EXPECT_EQ(TempPicturePath("D:\\pics\\"), "D:\\pics\\temp.pic");
  // Each capture's own temporary file: the usual name first, then numbered ones.
  EXPECT_EQ(TempPicturePath("D:\\pics\\", 0), "D:\\pics\\temp.pic");
  EXPECT_EQ(TempPicturePath("D:\\pics\\", 1), "D:\\pics\\temp2.pic");
  EXPECT_EQ(TempPicturePath("D:\\pics\\", 9), "D:\\pics\\temp10.pic");
}

TEST(ClientCrop, CutAtTheClientOriginAndClippedToTheScreen) {
  struct {
    const char* name;
    int ox, oy, w, h;
    CropPlan want;
  } cases[] = {
      {"inside", 100, 50, 640, 480, {640, 480, 100, 50, 0, 0, 640, 480}},
      {"at the corner", 0, 0, 1024, 768, {1024, 768, 0, 0, 0, 0, 1024, 768}},
      {"left and top off", -20, -10, 640, 480, {640, 480, 0, 0, 20, 10, 620, 470}},
      {"right and bottom off", 900, 700, 200, 100, {200, 100, 900, 700, 0, 0, 124, 68}},
      {"larger than the screen", -1, -1, 2000, 2000, {2000, 2000, 0, 0, 1, 1, 1024, 768}},
      {"wholly off", 2000, 10, 300, 200, {300, 200, 0, 0, 0, 0, 0, 0}},
      {"wholly off far away", -2147483000, -2147483000, 800, 600, {800, 600, 0, 0, 0, 0, 0, 0}},
  };
  for (auto& c : cases) {
    // Worked case: a 200 x 100 client at 900, 700 on a 1024 x 768 screen keeps 1024 - 900 = 124
    // columns and 768 - 700 = 68 rows. In the far away case, 1024 + 2147483000 exceeds the largest
    // 32-bit int, so the arithmetic must not wrap.
    CropPlan p = PlanClientCrop(c.ox, c.oy, c.w, c.h, 1024, 768);
    // Empty means that the requested client size is unusable, not that nothing is copied. A window
    // wholly off the screen still gets a picture of its full size.
    EXPECT_FALSE(p.Empty()) << c.name;
    EXPECT_EQ(p.width, c.want.width) << c.name;
    EXPECT_EQ(p.height, c.want.height) << c.name;
    EXPECT_EQ(p.copyWidth, c.want.copyWidth) << c.name;
    EXPECT_EQ(p.copyHeight, c.want.copyHeight) << c.name;
    // With nothing to copy, the source and destination corners carry no meaning and are not
    // compared.
    if (p.copyWidth > 0) {
      EXPECT_EQ(p.srcX, c.want.srcX) << c.name;
      EXPECT_EQ(p.srcY, c.want.srcY) << c.name;
      EXPECT_EQ(p.dstX, c.want.dstX) << c.name;
      EXPECT_EQ(p.dstY, c.want.dstY) << c.name;
    }
  }
  EXPECT_TRUE(PlanClientCrop(10, 10, 0, 480, 1024, 768).Empty());
  EXPECT_TRUE(PlanClientCrop(10, 10, 640, -1, 1024, 768).Empty());
}

TEST(ClientCrop, TakesTheVirtualScreenOfAllMonitors) {
  // A monitor of 1920 x 1080 left of a primary one of 1024 x 768, tops aligned.
  const int vx = -1920, vy = 0, vw = 1920 + 1024, vh = 1080;
  struct Case {
    const char* name;
    int ox, oy;
    int srcX, srcY, dstX, dstY, copyWidth, copyHeight;
  } cases[] = {
      {"wholly on the left monitor", -1500, 100, -1500, 100, 0, 0, 640, 480},
      {"across both", -300, 50, -300, 50, 0, 0, 640, 480},
      {"hanging off the left edge", -2000, 700, -1920, 700, 80, 0, 560, 380},
      {"below the primary, on the taller left monitor", -700, 800, -700, 800, 0, 0, 640, 280},
  };
  for (const Case& c : cases) {
    // The source corner stays in screen coordinates, so it can be negative. A window at -2000
    // loses 80 columns left of -1920: the copy starts at column 80 of the picture and is 640 - 80
    // = 560 wide. From 700 down to 1080 leaves 380 rows.
    CropPlan p = PlanClientCrop(c.ox, c.oy, 640, 480, vw, vh, vx, vy);
    EXPECT_EQ(p.width, 640) << c.name;
    EXPECT_EQ(p.height, 480) << c.name;
    EXPECT_EQ(p.srcX, c.srcX) << c.name;
    EXPECT_EQ(p.srcY, c.srcY) << c.name;
    EXPECT_EQ(p.dstX, c.dstX) << c.name;
    EXPECT_EQ(p.dstY, c.dstY) << c.name;
    EXPECT_EQ(p.copyWidth, c.copyWidth) << c.name;
    EXPECT_EQ(p.copyHeight, c.copyHeight) << c.name;
  }
  // Off every monitor: a black picture of the right size.
  CropPlan off = PlanClientCrop(-3000, 100, 640, 480, vw, vh, vx, vy);
  EXPECT_FALSE(off.Empty());
  EXPECT_EQ(off.copyWidth, 0);
}

Image24 Pattern(int w, int h) {
  Image24 img;
  img.width = w;
  img.height = h;
  // Rows are packed top-down without padding. The values repeat only after 256 bytes, and the
  // largest image here has 17 x 3 x 3 = 153, so any swapped row or channel changes the comparison.
  for (int i = 0; i < w * h * 3; ++i) img.bgr.push_back((std::uint8_t)(i * 7 + 1));
  return img;
}

unsigned Le32(const std::string& f, size_t at) {
  // The casts to unsigned char keep bytes of 0x80 and up from turning negative and filling the
  // higher bits. The top byte becomes unsigned before the shift, as shifting it as an int could
  // reach the sign bit.
  return (unsigned char)f[at] | (unsigned char)f[at + 1] << 8 | (unsigned char)f[at + 2] << 16 |
         (unsigned)(unsigned char)f[at + 3] << 24;
}

TEST(BmpFile, HeadersPaddingAndBottomUpRows) {
  Image24 img = Pattern(3, 2);  // 9 bytes a row, padded to 12
  std::string f = BmpFileOf(img);
  // Stops the test on a wrong size, because the fixed offsets below would otherwise read past the
  // string. The sum is 14 + 40 header bytes and two rows of 12.
  ASSERT_EQ(f.size(), 54u + 24u);
  EXPECT_EQ(f.substr(0, 2), "BM");
  EXPECT_EQ(Le32(f, 2), 78u);
  EXPECT_EQ(Le32(f, 10), 54u);
  EXPECT_EQ(Le32(f, 14), 40u);
  EXPECT_EQ(Le32(f, 18), 3u);
  EXPECT_EQ(Le32(f, 22), 2u);
  EXPECT_EQ(f[28], 24);
  EXPECT_EQ(Le32(f, 30), 0u);
  // The file's first row is the picture's last; padding bytes are zero.
  EXPECT_EQ(f.substr(54, 9), std::string(img.bgr.begin() + 9, img.bgr.end()));
  // The first stored row covers 54 to 62 and its padding 63 to 65, which puts the next row at 66.
  EXPECT_EQ(f.substr(63, 3), std::string(3, '\0'));
  EXPECT_EQ(f.substr(66, 9), std::string(img.bgr.begin(), img.bgr.begin() + 9));

  Image24 back;
  ASSERT_TRUE(ReadBmpFile(f, back));
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.bgr, img.bgr);
}

TEST(BmpFile, RoundTripOfSeveralWidths) {
  // These widths cover each possible padding: 1 needs one byte, 2 two, 3 three and 4 none.
  for (int w : {1, 2, 3, 4, 5, 17}) {
    Image24 img = Pattern(w, 3), back;
    ASSERT_TRUE(ReadBmpFile(BmpFileOf(img), back)) << w;
    EXPECT_EQ(back.bgr, img.bgr) << w;
  }
}

TEST(BmpFile, TopDownFilesAreReadToo) {
  Image24 img = Pattern(2, 3);
  std::string f = BmpFileOf(img);
  // Negative height: rows stored top-down.
  std::string td = f;
  const unsigned neg = (unsigned)-3;
  for (int i = 0; i < 4; ++i) td[22 + i] = (char)((neg >> (8 * i)) & 0xFF);
  // A row of 6 bytes is padded to 8, hence the step of 8 in the file against 6 in the image. The
  // padding from the first write stays in place.
  for (int y = 0; y < 3; ++y) td.replace(54 + y * 8, 6, std::string(img.bgr.begin() + y * 6, img.bgr.begin() + y * 6 + 6));
  Image24 back;
  ASSERT_TRUE(ReadBmpFile(td, back));
  EXPECT_EQ(back.bgr, img.bgr);
}

TEST(BmpFile, RefusesWhatItCannotRead) {
  // 78 bytes, the last three of them padding. Cutting one byte therefore removes no pixel, yet the
  // file must still be refused. Moving the pixel offset to 60 fails likewise, as 60 + 24 = 84 runs
  // past the end.
  const std::string good = BmpFileOf(Pattern(3, 2));
  auto with32 = [&](size_t at, unsigned v) {
    std::string f = good;
    for (int i = 0; i < 4; ++i) f[at + i] = (char)((v >> (8 * i)) & 0xFF);
    return f;
  };
  auto with16 = [&](size_t at, unsigned v) {
    std::string f = good;
    f[at] = (char)(v & 0xFF);
    f[at + 1] = (char)(v >> 8);
    return f;
  };
  struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"headers only", good.substr(0, 54)},
      {"one byte short", good.substr(0, good.size() - 1)},
      {"not BM", "XY" + good.substr(2)},
      {"32 bits", with16(28, 32)},
      {"16 bits", with16(28, 16)},
      {"compressed", with32(30, 1)},
      {"two planes", with16(26, 2)},
      {"zero width", with32(18, 0)},
      {"negative width", with32(18, (unsigned)-3)},
      {"zero height", with32(22, 0)},
      {"huge height", with32(22, 30000)},
      {"beyond the limit", with32(18, 40000)},
      {"pixels beyond the end", with32(10, 60)},
      {"offset beyond the file", with32(10, 0xFFFFFF00u)},
      {"offset inside the headers", with32(10, 20)},
      {"info header too small", with32(14, 12)},
      {"info header beyond the file", with32(14, 0x7FFFFFFFu)},
  };
  for (auto& c : cases) {
    Image24 out;
    // A marker value that a reader filling in fields before it has checked the whole file would
    // overwrite.
    out.width = 99;
    EXPECT_FALSE(ReadBmpFile(c.file, out)) << c.name;
    EXPECT_EQ(out.width, 99) << c.name << ": left untouched";
  }
}

TEST(BmpFile, NothingForEmptyOrInconsistentImages) {
  Image24 img = Pattern(3, 2);
  // Leaves 17 bytes where 3 x 2 pixels need 18; the writer must return an empty string instead of
  // reading past the end.
  img.bgr.pop_back();
  EXPECT_EQ(BmpFileOf(img), "");
  EXPECT_EQ(BmpFileOf(Image24{}), "");
}

}  // namespace
}  // namespace lk::game
