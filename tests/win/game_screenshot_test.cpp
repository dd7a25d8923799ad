// Screenshots of the fake game through the real main window: the formats, the names
// that never replace a picture, the temporary file, the folder question and the menu.
#include "game_fixture.h"

#include <algorithm>

#include "base/clock.h"
#include "base/monitors.h"
#include "game/picture.h"

namespace lk::test {
namespace {

using game::Image24;

// Gives each test its own picture folder and undoes a clock set by SetClock. Tests usually call
// GameReady, fire a capture by button or hotkey, wait for the worker, and then judge the result by
// listing and decoding what lies in that folder.
class ScreenshotTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    // Kept without a trailing backslash. Tests add one when they build a path or store the
    // setting, which is expected to end in a backslash.
    shots = Temp("shots " + TrickyName());
    CreateDir(shots);
  }
  void TearDown() override {
    // Tests set the clock and leave it set, so it is cleared here even when an ASSERT ended the
    // test early.
    ClearClock();
    GameControlTest::TearDown();
  }

  // The game running with its window captured, and the pictures' folder set.
  HWND GameReady() {
    OpenWithGameRoot();
    SetSetting("ScreenshotPath", shots + "\\");
    DWORD pid = StartGame();
    Poll();
    HWND w = VisibleWindowOf(pid);
    // The capture reads the screen, so a window lying over the game would end up in the picture.
    // The handle may be null, which callers check before going on.
    if (w) SetForegroundWindow(w);
    return w;
  }

  // Lists the folder sorted as text, so "@10" comes before "@2". The callback returns true to keep
  // the search going.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    ForEachFound(W(shots + "\\*"), [&](const WIN32_FIND_DATAW& fd) {
      names.push_back(A(fd.cFileName));
      return true;
    });
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string shots;
};

// Fits the BMP reader to the decoder pointer used in the case table below.
bool DecodeBmp(const std::string& f, Image24& out) { return game::ReadBmpFile(f, out); }

// Runs one capture per format, chosen through the menu command as a user would, then checks the
// file name, the size and one background pixel.
TEST_F(ScreenshotTest, EachFormatWritesOnePictureOfTheClientAreaAndNoTemporaryFile) {
  HWND game = GameReady();
  ASSERT_NE(game, nullptr);
  RECT client;
  GetClientRect(game, &client);
  struct Case {
    int item;
    const char* setting;
    const char* ext;
    bool (*decode)(const std::string&, Image24&);
    int tolerance;  // JPEG is lossy
  };
  const Case cases[] = {
      {mi::截图PNG, "PNG", ".png", game::DecodePng, 0},
      {mi::截图BMP, "BMP", ".bmp", DecodeBmp, 0},
      {mi::截图JPG, "JPG", ".jpg", game::DecodeJpeg, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // The folder must be empty before each format, as the checks below take the single file found
    // to be the new picture.
    for (const auto& f : Files()) RemoveFile(shots + "\\" + f);
    RunCommand(*mw, c.item);
    EXPECT_EQ(Setting("ScreenshotQuality"), c.setting);
    // Fixes the second so that the start of the file name is known in advance.
    SetClock({2013, 5, 23, 9, 7, 3});

    Click(mw::按钮_游戏截图);

    auto files = Files();
    ASSERT_EQ(files.size(), 1u) << "a temporary file was left behind";
    const std::string& name = files[0];
    // Date and time carry no leading zeros. Finding the prefix at position 0 means the name starts
    // with it.
    EXPECT_EQ(name.rfind("2013-5-23 9-7-3@", 0), 0u) << name;
    ASSERT_GT(name.size(), 4u);
    EXPECT_EQ(name.substr(name.size() - 4), c.ext);
    std::string r = name.substr(16, name.size() - 16 - 4);
    ASSERT_FALSE(r.empty());
    EXPECT_LT(std::stoi(r), 1000);
    // Converting to a number and back rejects leading zeros: "007" would come back as "7".
    EXPECT_EQ(std::to_string(std::stoi(r)), r);

    Image24 img;
    ASSERT_TRUE(c.decode(ReadFile(shots + "\\" + name), img));
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    EXPECT_EQ(img.width, client.right);
    EXPECT_EQ(img.height, client.bottom);
    // The fake game's background keeps its colour (a 16-bit capture would not).
    const uint8_t* px = img.bgr.data() + (3 * (size_t)img.width + 3) * 3;
    // The pixel at column 3, row 3. Rows lie without padding and each pixel is stored blue, green,
    // red, so px[2] is red. For JPEG the tolerance accepts red from 46 to 70; the lossless formats
    // must match exactly.
    EXPECT_NEAR(px[2], 58, c.tolerance);
    EXPECT_NEAR(px[1], 46, c.tolerance);
    EXPECT_NEAR(px[0], 30, c.tolerance);
  }
}

// Leaves 512 as the only free number of the fixed second, so the capture must find it, and then
// repeats the capture with no number free.
TEST_F(ScreenshotTest, APictureNeverReplacesAnotherAndAForeignTempFileStays) {
  ASSERT_NE(GameReady(), nullptr);
  SetClock({2013, 5, 23, 9, 7, 3});
  // Every name of that second but one is taken; the pictures there are someone's.
  for (int r = 0; r < 1000; ++r)
    if (r != 512) WriteFile(shots + "\\2013-5-23 9-7-3@" + std::to_string(r) + ".png", "old");
  WriteFile(shots + "\\temp.pic", "mine");

  game::RunHotkeyAction(mw->game, game::HotkeyAction::Screenshot);
  EXPECT_TRUE(PumpUntilWorkDone());

  Image24 img;
  // Decoding proves that a real picture was written under the free name.
  EXPECT_TRUE(game::DecodePng(ReadFile(shots + "\\2013-5-23 9-7-3@512.png"), img));
  // Both neighbours of the free number and both ends of the range must be untouched.
  for (int r : {0, 511, 513, 999}) EXPECT_EQ(ReadFile(shots + "\\2013-5-23 9-7-3@" + std::to_string(r) + ".png"), "old");
  EXPECT_EQ(ReadFile(shots + "\\temp.pic"), "mine");
  EXPECT_FALSE(FileExists(shots + "\\temp2.pic"));
  // 999 old pictures, the new one and the foreign temp.pic make 1001.
  EXPECT_EQ(Files().size(), 1001u);

  // The second's names are all gone now: nothing is written, nothing replaced.
  game::RunHotkeyAction(mw->game, game::HotkeyAction::Screenshot);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_EQ(Files().size(), 1001u);
  EXPECT_EQ(ReadFile(shots + "\\2013-5-23 9-7-3@0.png"), "old");
}

// With the clock fixed, both names share the same second and can differ only in the number after
// the @. Both files must decode, so neither capture may spoil the other's data.
TEST_F(ScreenshotTest, TwoCapturesAtOnceGiveTwoPictures) {
  ASSERT_NE(GameReady(), nullptr);
  SetClock({2013, 5, 23, 9, 7, 3});
  // The second press comes while the first one's worker is still at it.
  game::RunHotkeyAction(mw->game, game::HotkeyAction::Screenshot);
  game::RunHotkeyAction(mw->game, game::HotkeyAction::Screenshot);
  ASSERT_TRUE(PumpUntilWorkDone());
  auto files = Files();
  ASSERT_EQ(files.size(), 2u);
  for (const auto& f : files) {
    Image24 img;
    EXPECT_TRUE(game::DecodePng(ReadFile(shots + "\\" + f), img)) << f;
  }
}

// Each row gives the stored folder, the answer to the question and the folder picked, then the
// messages expected in order and the setting afterwards. Choosing a folder only stores it; the
// capture that raised the question is not carried out.
TEST_F(ScreenshotTest, WithoutAFolderItAsksAndTakesNoPicture) {
  struct Case {
    const char* name;
    std::string stored;
    int answer;
    std::string chosen;
    std::vector<std::string> shown;
    std::string storedAfter;
  };
  const std::string elsewhere = Temp("elsewhere");
  CreateDir(elsewhere);
  const Case cases[] = {
      {"empty, OK, folder chosen", "", IDOK, elsewhere, {"请设置截图存放路径。", "设置成功。"}, elsewhere + "\\"},
      {"gone, OK, dialog cancelled", Temp("gone") + "\\", IDOK, "",
       {"请设置截图存放路径。", "设置失败。"}, Temp("gone") + "\\"},
      {"empty, Cancel", "", IDCANCEL, "", {"请设置截图存放路径。"}, ""},
  };
  OpenWithGameRoot();
  StartGame();
  Poll();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetSetting("ScreenshotPath", c.stored);
    prompter.messages.clear();
    prompter.folderPrompts.clear();
    // One scripted answer for the question and one for the folder dialog, where an empty string
    // stands for a cancelled dialog.
    prompter.answers = {c.answer};
    prompter.folders = {c.chosen};

    game::RunHotkeyAction(mw->game, game::HotkeyAction::Screenshot);
    EXPECT_TRUE(PumpUntilWorkDone());

    std::vector<std::string> shown;
    for (const auto& m : prompter.messages) {
      shown.push_back(m.text);
      // Asked once the capture's worker has looked: by the UI thread, not the worker.
      EXPECT_EQ(m.thread, GetCurrentThreadId()) << m.text;
    }
    EXPECT_EQ(shown, c.shown);
    ASSERT_FALSE(prompter.messages.empty());
    // The masks compare only the button set and the icon, so other flags in the type do not
    // matter.
    EXPECT_EQ(prompter.messages[0].type & (MB_TYPEMASK | MB_ICONMASK), UINT(MB_OKCANCEL | MB_ICONEXCLAMATION));
    // Cancel must end the matter before the folder dialog opens.
    EXPECT_EQ(prompter.folderPrompts.size(), c.answer == IDOK ? 1u : 0u);
    if (!prompter.folderPrompts.empty()) {
      EXPECT_EQ(prompter.folderPrompts[0], "请选择截图存放路径。");
    }
    // A cancelled dialog leaves the old setting in place, even though its folder does not exist.
    EXPECT_EQ(Setting("ScreenshotPath"), c.storedAfter);
  }
  // No picture was taken anywhere.
  bool any = false;
  // The callback sets the flag and returns false, which ends the search at the first entry.
  ForEachFound(W(elsewhere + "\\*"), [&](const WIN32_FIND_DATAW&) { return !(any = true); });
  EXPECT_FALSE(any);
}

TEST_F(ScreenshotTest, NothingHappensWithoutTheGameOrWithTheMasterSwitchOff) {
  OpenWithGameRoot();
  SetSetting("ScreenshotPath", "");
  Click(mw::按钮_游戏截图);  // no game: not even the folder question
  EXPECT_TRUE(prompter.messages.empty());

  SetSetting("ScreenshotPath", shots + "\\");
  StartGame();
  Poll();
  // Turns the master switch off. The hotkey must then do nothing, while the button pressed
  // afterwards still takes a picture.
  Click(mw::选择框1);
  game::RunHotkeyAction(mw->game, game::HotkeyAction::Screenshot);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_TRUE(Files().empty());
  Click(mw::按钮_游戏截图);  // the button is not guarded
  EXPECT_EQ(Files().size(), 1u);
}

TEST_F(ScreenshotTest, MenuItemsCheckOneFormatAndToggleTheSound) {
  OpenMain();
  EXPECT_EQ(Setting("ScreenshotQuality"), "PNG");
  EXPECT_EQ(Setting("ScreenshotSE"), "1");
  EXPECT_TRUE(mw->MenuChecked(mi::播放音效));
  const int items[] = {mi::截图PNG, mi::截图BMP, mi::截图JPG};
  const char* values[] = {"PNG", "BMP", "JPG"};
  // Starts with JPG because PNG is already set, so every pick is a real change, and ends back on
  // PNG.
  for (int pick : {2, 1, 0}) {
    RunCommand(*mw, items[pick]);
    EXPECT_EQ(Setting("ScreenshotQuality"), values[pick]);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mw->MenuChecked(items[i]), i == pick) << values[i];
  }
  RunCommand(*mw, mi::播放音效);
  EXPECT_FALSE(mw->MenuChecked(mi::播放音效));
  EXPECT_EQ(Setting("ScreenshotSE"), "0");
  RunCommand(*mw, mi::播放音效);
  EXPECT_TRUE(mw->MenuChecked(mi::播放音效));
  EXPECT_EQ(Setting("ScreenshotSE"), "1");

  // Read back at the next start.
  RunCommand(*mw, mi::截图JPG);
  // Both settings now differ from their defaults, so a restart that failed to read them back would
  // show.
  RunCommand(*mw, mi::播放音效);
  CloseMain();
  OpenMain();
  EXPECT_TRUE(mw->MenuChecked(mi::截图JPG));
  EXPECT_FALSE(mw->MenuChecked(mi::截图PNG));
  EXPECT_FALSE(mw->MenuChecked(mi::播放音效));
}

TEST_F(ScreenshotTest, FolderButtonAndMenuChooseTheFolder) {
  OpenMain();
  // Cancelling the button's question must leave the folder dialog unopened.
  prompter.answers = {IDCANCEL};
  Click(mw::按钮12);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "请设置截图存放路径。");
  EXPECT_TRUE(prompter.folderPrompts.empty());

  prompter.folders = {shots};
  RunCommand(*mw, mi::截图路径设置);
  EXPECT_EQ(prompter.LastText(), "设置成功。");
  // The folder was picked without a trailing backslash and is stored with one.
  EXPECT_EQ(Setting("ScreenshotPath"), shots + "\\");
  prompter.folders = {""};
  RunCommand(*mw, mi::截图路径设置);
  EXPECT_EQ(prompter.LastText(), "设置失败。");
  EXPECT_EQ(Setting("ScreenshotPath"), shots + "\\");
}

// Reads the header at fixed offsets, which holds for a 16-byte format block followed directly by
// the data block: 12 + 8 + 16 = 36.
TEST(ScreenshotSound, IsAShortStereoWaveCarriedByTheProgram) {
  std::string_view wav = game::ShutterSound();
  ASSERT_GT(wav.size(), 44u);
  auto u32 = [&](size_t at) { return *reinterpret_cast<const uint32_t*>(wav.data() + at); };
  auto u16 = [&](size_t at) { return *reinterpret_cast<const uint16_t*>(wav.data() + at); };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size field does not count the first 8 bytes, the tag and the field itself.
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1);      // PCM
  EXPECT_EQ(u16(22), 2);      // channels
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u16(34), 16);
  EXPECT_EQ(wav.substr(36, 4), "data");
  // Two channels of 2 bytes make 4 bytes per frame, so the limits below mean between 52,920 and
  // 88,200 bytes of sound.
  double seconds = u32(40) / (44100.0 * 4);
  EXPECT_GT(seconds, 0.3);
  EXPECT_LT(seconds, 0.5);
}

TEST(PictureEncoders, KeepTheSizeAndThePixels) {
  Image24 img;
  img.width = 37;  // rows that need padding in a BMP
  img.height = 5;
  // Pixels are appended row by row without padding, 37 * 3 = 111 bytes a row. The cast wraps large
  // sums: x 36, y 4, c 2 gives 532, stored as 20.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      for (int c = 0; c < 3; ++c) img.bgr.push_back((uint8_t)(x * 7 + y * 40 + c * 60));
  std::string png, jpg;
  ASSERT_TRUE(game::EncodePng(img, png));
  Image24 back;
  ASSERT_TRUE(game::DecodePng(png, back));
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.bgr, img.bgr);
  ASSERT_TRUE(game::EncodeJpeg(img, game::kJpegQuality, jpg));
  // JPEG is lossy, so only the size is compared here.
  ASSERT_TRUE(game::DecodeJpeg(jpg, back));
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 5);
  // The signature and header block take 33 bytes, so a cut at 40 ends inside the next block and
  // decoding must fail. An image without pixels must be refused by the encoder.
  EXPECT_FALSE(game::DecodePng(png.substr(0, 40), back));
  EXPECT_FALSE(game::EncodePng(Image24{}, png));
}

// A picture like a game frame (gradient, noise, flat areas, sharp edges) large enough for
// many data chunks comes back pixel for pixel, as a 24-bit PNG.
TEST(PictureEncoders, LargePicturesRoundTripAsTrueColour) {
  Image24 img;
  img.width = 640;
  img.height = 360;
  uint32_t seed = 7;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      // A fixed seed and unsigned wrap-around give the same noise on each run. The first step from
      // 7 yields 3429651764, whose top five bits are 25.
      seed = seed * 1103515245u + 12345u;
      int noise = (int)(seed >> 27);  // 0..31
      // The flat area is the bottom right corner; elsewhere every other square of a 40-pixel
      // checkerboard is 90 brighter. The first pixel has noise 25 and is in a bright square, so
      // its bytes are 115, 165 and 215.
      bool flat = x > 500 && y > 300, edge = (x / 40 + y / 40) % 2 == 0;
      for (int c = 0; c < 3; ++c)
        img.bgr.push_back(flat ? (uint8_t)(40 * c) : (uint8_t)((x / 3 + y / 2 + c * 50 + noise + (edge ? 90 : 0)) & 0xFF));
    }
  std::string png;
  ASSERT_TRUE(game::EncodePng(img, png));
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The signature takes 8 bytes, the block's length and type 8, width and height 8, which puts the
  // bit depth at offset 24.
  EXPECT_EQ((uint8_t)png[24], 8);  // bit depth
  EXPECT_EQ((uint8_t)png[25], 2);  // colour type: RGB
  size_t chunks = 0;
  for (size_t at = png.find("IDAT"); at != std::string::npos; at = png.find("IDAT", at + 4)) ++chunks;
  EXPECT_GT(chunks, 1u);
  Image24 back;
  ASSERT_TRUE(game::DecodePng(png, back));
  EXPECT_EQ(back.width, img.width);
  EXPECT_EQ(back.height, img.height);
  EXPECT_TRUE(back.bgr == img.bgr);
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

// A picture that cannot be written is said, naming the folder and the likely cause, and
// the shutter sounds only for a picture that was written.
TEST_F(ScreenshotTest, APictureThatCannotBeWrittenIsSaidAndMakesNoSound) {
  ASSERT_NE(GameReady(), nullptr);
  int sounds = 0;
  // The player counts into a local variable, so it must be removed before the test's locals go
  // away.
  game::SetShutterSoundPlayerForTests([&] { ++sounds; });
  const std::string folder = shots + "\\";
  // Tells the capture's temporary file from the final picture, so a row can fail one of the two
  // steps alone.
  auto isTemp = [](const std::string& path) { return path.find(".pic") != std::string::npos; };
  struct Row {
    const char* name;
    // Called with the path and whether it is being written. It returns the error to report, or 0
    // to let the access through.
    std::function<DWORD(const std::string&, bool)> fault;
    std::string cause;  // "" for a picture that is written
  } rows[] = {
      {"written", nullptr, ""},
      {"folder refuses files", [](const std::string&, bool) -> DWORD { return ERROR_ACCESS_DENIED; },
       "该文件夹拒绝写入（没有写入权限，或被安全软件阻止）。"},
      {"drive full at the picture",
       [&](const std::string& p, bool writing) -> DWORD { return writing && !isTemp(p) ? ERROR_DISK_FULL : 0; },
       "磁盘空间不足。"},
      {"drive full at the capture",
       [&](const std::string& p, bool writing) -> DWORD { return writing && isTemp(p) ? ERROR_HANDLE_DISK_FULL : 0; },
       "磁盘空间不足。"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (const auto& f : Files()) RemoveFile(shots + "\\" + f);
    prompter.messages.clear();
    sounds = 0;
    game::SetScreenshotFileFaultForTests(r.fault);

    game::RunHotkeyAction(mw->game, game::HotkeyAction::Screenshot);
    EXPECT_TRUE(PumpUntilWorkDone());

    // Removed before the checks, so the fault covers just this row's capture.
    game::SetScreenshotFileFaultForTests(nullptr);
    if (r.cause.empty()) {
      EXPECT_EQ(Files().size(), 1u);
      EXPECT_EQ(sounds, 1);
      EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
      continue;
    }
    EXPECT_TRUE(Files().empty()) << "a half-written file was left behind";
    EXPECT_EQ(sounds, 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    // The message names the folder with its trailing backslash and then the cause. Both disk-full
    // codes must lead to the same text.
    EXPECT_EQ(prompter.messages[0].text, "截图无法保存到:\r\n" + folder + "\r\n" + r.cause);
  }

  // Every name of this second taken, for real.
  for (const auto& f : Files()) RemoveFile(shots + "\\" + f);
  // The clock has to stand still here, or the capture would move on to a second whose names are
  // free.
  SetClock({2013, 5, 23, 9, 7, 3});
  for (int n = 0; n < 1000; ++n) WriteFile(shots + "\\2013-5-23 9-7-3@" + std::to_string(n) + ".png", "old");
  prompter.messages.clear();
  sounds = 0;
  Click(mw::按钮_游戏截图);
  EXPECT_EQ(sounds, 0);
  EXPECT_EQ(Files().size(), 1000u);
  EXPECT_EQ(prompter.LastText(), "截图无法保存到:\r\n" + folder + "\r\n这一秒可用的截图文件名都已被占用，请稍后再试。");
  game::SetShutterSoundPlayerForTests(nullptr);
}

// A folder that takes no file, for real: the host's immutable flag.
TEST_F(ScreenshotTest, AFolderThatTakesNoFileIsSaid) {
  ASSERT_NE(GameReady(), nullptr);
  int sounds = 0;
  game::SetShutterSoundPlayerForTests([&] { ++sounds; });
  {
    // The block limits this object's life to the click, so it is gone before the folder is listed.
    Immutable frozen(shots);
    if (!frozen.ok) GTEST_SKIP() << "the host cannot make a folder immutable";
    Click(mw::按钮_游戏截图);
  }
  game::SetShutterSoundPlayerForTests(nullptr);
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(sounds, 0);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_EQ(prompter.messages[0].text,
            "截图无法保存到:\r\n" + shots + "\\\r\n该文件夹拒绝写入（没有写入权限，或被安全软件阻止）。");
}

// The picture is taken from the screen of all monitors: a game outside every monitor the
// system lists is black, a game on them is itself.
TEST_F(ScreenshotTest, TheCaptureFollowsTheMonitorLayout) {
  HWND game = GameReady();
  ASSERT_NE(game, nullptr);
  RECT client;
  GetClientRect(game, &client);
  POINT origin{0, 0};
  ClientToScreen(game, &origin);
  // Near the corner, where no other window lies over the game.
  auto corner = [&](const Image24& img) {
    const uint8_t* px = img.bgr.data() + (3 * (size_t)img.width + 3) * 3;
    return std::vector<int>{px[2], px[1], px[0]};
  };
  const ScreenRect elsewhere{-5000, -5000, -3000, -3000};
  const ScreenRect primary{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // A layout whose only monitor ends two pixels into the game.
  const ScreenRect cut{origin.x - 2000, 0, origin.x + 2, primary.bottom};
  struct Row {
    const char* name;
    std::vector<ScreenRect> layout;
    bool gameSeen;
  } rows[] = {{"the system's monitors", {}, true}, {"a monitor far away", {elsewhere}, false},
              {"monitors around the game", {elsewhere, primary}, true}, {"cut through the game", {cut}, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // An empty list stands for the monitors the system reports, which is also how the layout is
    // put back after the capture.
    SetMonitorLayoutForTests(r.layout);
    Image24 img;
    ASSERT_TRUE(game::CaptureClientArea(game, img));
    SetMonitorLayoutForTests({});
    // The picture keeps the full client size even where no monitor shows the game; that part is
    // black, not cut off.
    EXPECT_EQ(img.width, client.right);
    EXPECT_EQ(img.height, client.bottom);
    EXPECT_EQ(corner(img), r.gameSeen ? (std::vector<int>{58, 46, 30}) : (std::vector<int>{0, 0, 0}));
  }
}

}  // namespace
}  // namespace lk::test
