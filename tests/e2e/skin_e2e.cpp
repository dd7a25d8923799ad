// The "程序外观" commands on the real program: the restart brings the new copy up in the
// chosen look.
#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/handles.h"
#include "base/ids.h"
#include "e2e/driver.h"
#include "skin/skinh.h"

#include <windows.h>

namespace lk::e2e {
namespace {

// Switches the program between its plain and skinned looks and checks the stored setting, a window
// property and a real screen pixel. Confirming the question ends the first process and starts
// another, so the test follows two windows: the one it launched through App, and the copy found by
// excluding that process id. The expected skinned colour comes from the built skin file, the plain
// one from the system.
class SkinE2E : public ::testing::Test {
 protected:
  void SetUp() override { ResetDataFolder(); }
  void TearDown() override { ResetDataFolder(); }
};

// A pixel of the main window's face as the screen shows it.
COLORREF FaceOf(HWND main) {
  // A device context for a null window covers the whole screen, so the client point must become
  // screen coordinates first.
  POINT p{2, 2};
  ClientToScreen(main, &p);
  WindowDc screen(nullptr);
  return GetPixel(screen.get(), p.x, p.y);
}

COLORREF SkinBackground() {
  std::string skin;
  ReadFileBytes(BuildDir() + "\\generated\\kiss.she", skin);
  // CLR_INVALID has its top byte set, while the three-byte value below leaves it zero, so the two
  // cannot be confused.
  if (skin.size() < 12) return CLR_INVALID;
  auto* p = reinterpret_cast<const unsigned char*>(skin.data()) + 8;
  // COLORREF keeps red in the lowest byte: bytes 10, 20, 30 in hex give 0x302010.
  return p[0] | (p[1] << 8) | (p[2] << 16);
}

TEST_F(SkinE2E, OkRestartsInTheChosenLook) {
  struct Case {
    const char* stored;
    int chosen;
    const char* stores;
    bool skinned;
  } cases[] = {
      {"0", mi::外观简约, "1", true},
      {"1", mi::外观默认, "0", false},
  };
  COLORREF skinFace = SkinBackground();
  ASSERT_NE(skinFace, CLR_INVALID);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stores);
    // SetUp runs once per test, not per case, so the loop clears the first case's settings itself.
    ResetDataFolder();
    WriteSetting("GameVersion", "11+");
    WriteSetting("Skin", c.stored);
    App app;
    ASSERT_TRUE(app.Start());
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
    // The starting look is the opposite of the chosen one, hence the negation.
    EXPECT_EQ(GetPropW(main, kSkinnedProp) != nullptr, !c.skinned);
    Menu(main, c.chosen);
    HWND box = app.WaitMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageText(box), "更换成功。\r\n请重启程序以使其生效。\r\n按下确认钮将重启。");
    EXPECT_EQ(Text(box), "");
    Answer(box, IDOK);
    EXPECT_TRUE(app.WaitExit());
    EXPECT_EQ(ReadSetting("Skin"), c.stores);

    HWND second = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (second = OtherMainWindow(app.pid())) != nullptr; }, 20000));
    EXPECT_EQ(GetPropW(second, kSkinnedProp) != nullptr, c.skinned);
    COLORREF face = c.skinned ? skinFace : GetSysColor(COLOR_BTNFACE);
    EXPECT_TRUE(WaitFor([&] { return FaceOf(second) == face; })) << std::hex << FaceOf(second);
    // App holds the first process only, so the copy must be closed here or it would still be
    // running in the next case.
    EXPECT_TRUE(CloseCopy(second)) << "the new copy did not close";
  }
}

TEST_F(SkinE2E, ChoosingTheCheckedLookAsksNothing) {
  WriteSetting("GameVersion", "11+");
  WriteSetting("Skin", "1");
  App app;
  ASSERT_TRUE(app.Start());
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  // Sent, not posted: a question would hold the call in its modal loop.
  DWORD_PTR result = 0;
  // Zero means a timeout, so a nonzero result shows the command returned without waiting for an
  // answer.
  EXPECT_NE(SendMessageTimeoutW(main, WM_COMMAND, mi::外观简约, 0, SMTO_NORMAL, 20000, &result), 0);
  EXPECT_EQ(app.MessageBoxWindow(), nullptr);
  EXPECT_EQ(ReadSetting("Skin"), "1");
  EXPECT_TRUE(app.Running());
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

}  // namespace
}  // namespace lk::e2e
