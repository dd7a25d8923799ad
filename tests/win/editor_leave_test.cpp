// Leaving the data editor with values not yet written asks first, whether the editor or
// the main window is closed; Cancel keeps everything open with the values.
#include <windows.h>

#include <string>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "editor/core/editor_page.h"
#include "editor/editor_window.h"
#include "host/editor_fixture.h"
#include "support.h"

namespace lk::test {
namespace {

namespace ed_ = lk::editor;
namespace fx = lk::editor::testing;

class EditorLeaveTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    game = new TempDir("game");
    CreateDir(*game / "data");
    CreateDir(*game / "data\\scripts");
    WriteFile(Tuning(), fx::TuningCrLf());
    WriteFile(*game / "data\\scripts\\recipe.lua", "Recipe = {}\r\n");
    OpenMain();
    mw->game.gameRoot = game->path();
    RunCommand(*mw, mw::按钮_CHT);
    editor = mw->editor.window;
    ASSERT_TRUE(editor);
    prompter.messages.clear();
  }
  void TearDown() override {
    prompter.answers.clear();
    AppTest::TearDown();
    delete game;
  }
  std::string Tuning() const { return *game / "data\\scripts\\tuning.lua"; }
  void Type(int id, const std::string& text) { SetText(GetDlgItem(editor, id), text); }
  std::string Text(int id) { return GetText(GetDlgItem(editor, id)); }
  void Click(int id) { SendMessageW(GetDlgItem(editor, id), BM_CLICK, 0, 0); }
  int Asked() {
    int n = 0;
    for (auto& m : prompter.messages)
      if (m.text == ed_::texts::kLeaveAsk && m.title.empty() && m.type == (MB_OKCANCEL | MB_DEFBUTTON2)) ++n;
    prompter.messages.clear();
    return n;
  }

  TempDir* game = nullptr;
  HWND editor = nullptr;
};

TEST_F(EditorLeaveTest, ClosingTheEditorAsksWhileAValueIsUnwritten) {
  // Nothing typed: it closes at once.
  SendMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(Asked(), 0);

  RunCommand(*mw, mw::按钮_CHT);
  editor = mw->editor.window;
  Type(ed::编辑框1_3, "999");
  prompter.answers = {IDCANCEL};
  SendMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_EQ(Asked(), 1);
  ASSERT_TRUE(IsWindow(editor));
  EXPECT_EQ(Text(ed::编辑框1_3), "999");

  // Written: nothing is left to lose.
  Click(ed::按钮_数据修改);
  prompter.messages.clear();
  SendMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_EQ(Asked(), 0);
  EXPECT_FALSE(IsWindow(editor));
}

TEST_F(EditorLeaveTest, OkGivesTheValuesUp) {
  ed_::SelectPage(editor, 1);
  ed_::SelectCreature(editor, 5);  // 海象父: a checked toggle is a value too
  Click(ed::选择框_吹箭);
  SendMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_EQ(Asked(), 1);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());
}

// Defaults put in the boxes but not written are unwritten too.
TEST_F(EditorLeaveTest, RestoredDefaultsNotWrittenAsk) {
  Type(ed::编辑框1_3, "999");
  Click(ed::按钮_数据修改);
  prompter.answers = {IDOK, IDCANCEL};  // restore the page, but do not write it
  Click(ed::按钮_恢复默认);
  ASSERT_EQ(Text(ed::编辑框1_3), "200");
  prompter.messages.clear();
  prompter.answers = {IDCANCEL};
  SendMessageW(editor, WM_CLOSE, 0, 0);
  EXPECT_EQ(Asked(), 1);
  EXPECT_TRUE(IsWindow(editor));
}

TEST_F(EditorLeaveTest, ClosingTheMainWindowAsksFirst) {
  Type(ed::编辑框1_1, "300");
  HWND main = mw->hwnd;
  prompter.answers = {IDCANCEL};
  SendMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_EQ(Asked(), 1);
  ASSERT_TRUE(IsWindow(main));
  ASSERT_TRUE(IsWindow(editor));
  EXPECT_EQ(Text(ed::编辑框1_1), "300");

  SendMessageW(main, WM_CLOSE, 0, 0);  // OK: both close as before
  EXPECT_EQ(Asked(), 1);
  EXPECT_FALSE(IsWindow(editor));
  EXPECT_FALSE(IsWindow(main));
  mw = nullptr;
  EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());
}

}  // namespace
}  // namespace lk::test
