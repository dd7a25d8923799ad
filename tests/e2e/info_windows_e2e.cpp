// The tutorial and changelog windows of the real program, opened the way a person would.
// With LK_SHOT_DIR set (a Windows path), each window seen is also saved there as a PNG.
#include <gtest/gtest.h>

#include <string>

#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "common/capture.h"
#include "e2e/driver.h"
#include "game/picture.h"
#include "ui/core/changelog.h"
#include "ui/core/tutorial.h"

namespace lk::e2e {
namespace {

using ui::Topic;

void SaveShot(HWND window, const std::string& name) {
  char dir[MAX_PATH] = {};
  if (!GetEnvironmentVariableA("LK_SHOT_DIR", dir, MAX_PATH)) return;
  Sleep(500);  // only for the picture: let the window finish painting
  game::Image24 img = testutil::CaptureWindow(window);
  std::string png;
  if (game::EncodePng(img, png)) WriteFileAtomic(std::string(dir) + "\\" + name + ".png", png);
}

class InfoWindowsE2E : public ::testing::Test {
 protected:
  // The reset comes first, as it would wipe the setting written after it.
  void SetUp() override {
    ResetDataFolder();
    WriteSetting("GameVersion", "11+");
  }
  // A failed ASSERT leaves a test before it closes the program, so the program is ended here
  // before its data folder is reset.
  void TearDown() override {
    app.Kill();
    ResetDataFolder();
  }
  HWND StartMain() { return app.StartShown(); }
  // The lambda stores the handle as it polls, so a timeout comes back as null; callers assert on
  // it before using the window.
  HWND WaitWindow(const wchar_t* cls) {
    HWND w = nullptr;
    WaitFor([&] { return (w = app.Window(cls, true)) != nullptr; });
    return w;
  }
  // Reads the setting at each call, so the name follows the script the loop wrote last: "0" gives
  // "chs", "1" gives "cht".
  std::string Script() const { return ReadSetting("CHT") == "1" ? "cht" : "chs"; }
  // Text as the program shows it in the script of this run.
  std::string Shown(std::string_view text) const {
    return ReadSetting("CHT") == "1" ? ConvertText(std::string(text), kConvToTraditional) : std::string(text);
  }

  App app;
};

// A "秘密" button opens page 1 of its topic; "下一页" turns to page 2 of 4; "退出" closes.
TEST_F(InfoWindowsE2E, SecretButtonsOpenTheTutorialAndItPages) {
  // The script is written before the program starts, and each pass ends with the program gone, so
  // the next one starts afresh with the other value.
  for (const char* cht : {"0", "1"}) {
    WriteSetting("CHT", cht);
    HWND main = StartMain();
    ASSERT_NE(main, nullptr);
    struct {
      int button;
      Topic topic;
      const char* name;
      const char* shot;
    } cases[] = {
        {mw::按钮11, Topic::Revival, "死后不删档] 引申用法：尸体复活", "revive"},
        {mw::按钮10, Topic::OneKeySave, "] 引申用法：存档角色更换", "onekey"},
    };
    for (auto& c : cases) {
      SCOPED_TRACE(std::string(c.shot) + " " + Script());
      Click(Control(main, c.button));
      HWND w = WaitWindow(kTutorialClass);
      ASSERT_NE(w, nullptr);
      EXPECT_NE(Text(w).find(Shown(c.name)), std::string::npos) << Text(w);
      EXPECT_TRUE(Text(w).starts_with(Shown("～论引申的重要性～")));
      EXPECT_EQ(Text(Control(w, tw::标签1)), Shown(ui::TutorialPageText(c.topic, 1)));
      EXPECT_EQ(Text(Control(w, tw::标签2)), "1/4");
      EXPECT_FALSE(IsWindowEnabled(Control(w, tw::按钮_前)));
      EXPECT_FALSE(IsWindowEnabled(main)) << "modal";
      SaveShot(w, "tutorial-" + std::string(c.shot) + "-" + Script() + "-1");

      Click(Control(w, tw::按钮_后));
      // Page number and body are polled as one condition, so a moment when just one of them has
      // changed doesn't count as the turned page.
      EXPECT_TRUE(WaitFor([&] {
        return Text(Control(w, tw::标签2)) == "2/4" &&
               Text(Control(w, tw::标签1)) == Shown(ui::TutorialPageText(c.topic, 2));
      })) << Text(Control(w, tw::标签1));
      EXPECT_TRUE(IsWindowEnabled(Control(w, tw::按钮_前)));
      SaveShot(w, "tutorial-" + std::string(c.shot) + "-" + Script() + "-2");

      Click(Control(w, tw::按钮_退出));
      // Both halves matter: the next case clicks a button of the main window, which must be
      // enabled again by then.
      EXPECT_TRUE(WaitFor([&] { return !IsWindow(w) && IsWindowEnabled(main); }));
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitExit());
  }
}

// " 关于 " → "更新日志" shows the history; in the traditional interface it is converted.
TEST_F(InfoWindowsE2E, ChangelogOpensFromTheMenuInBothScripts) {
  for (const char* cht : {"0", "1"}) {
    WriteSetting("CHT", cht);
    HWND main = StartMain();
    ASSERT_NE(main, nullptr);
    SCOPED_TRACE(Script());
    Menu(main, mi::更新日志);
    HWND w = WaitWindow(kChangelogClass);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Text(w), Shown(ui::kChangelogTitle));
    std::string text = Text(Control(w, cl::编辑框1));
    EXPECT_EQ(text, Shown(ui::ChangelogText()));
    EXPECT_TRUE(text.starts_with("1.77丨"));
    // Guards the comparison above, which would also pass if the conversion changed nothing: for
    // "0" the text must equal the source text, for "1" it must differ.
    EXPECT_EQ(text != ui::ChangelogText(), std::string(cht) == "1");
    EXPECT_TRUE(IsWindowEnabled(main)) << "not modal";
    SaveShot(w, "changelog-" + Script());
    // The button is looked up by its caption, so the caption has to be converted as well.
    Click(ControlByCaption(w, Shown(ui::kChangelogOk)));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(w); }));
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitExit());
  }
}

}  // namespace
}  // namespace lk::e2e
