// The data editor's pristine copy of the tuning script: one per game folder, each with
// a record of its folder, and never restored over a script of another game version.
#include <windows.h>

#include <string>
#include <vector>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "editor/core/editor_page.h"
#include "editor/core/tuning.h"
#include "editor/editor_window.h"
#include "host/editor_fixture.h"
#include "support.h"

namespace lk::test {
namespace {

namespace ed_ = lk::editor;
namespace fx = lk::editor::testing;

constexpr const char* kRecipe = "require \"class\"\r\nRecipe = {}\r\n";

// A later version of the script: values the newer game needs, and a changed one.
std::string NewerTuning() {
  std::string s = fx::TuningCrLf();
  s.insert(s.find("    WEREPIG_HEALTH"), "    RUINS_BAT_USES = 150,\r\n    ORANGEAMULET_USES = 225,\r\n");
  s.replace(s.find("PIG_HEALTH = 1001"), 17, "PIG_HEALTH = 1100");
  return s;
}

std::string Changed() { return std::string(ed_::texts::kCopyChanged) + "\r\n" + std::string(ed_::texts::kVerifyFiles); }
std::string Renewed() { return std::string(ed_::texts::kCopyChanged) + "\r\n" + std::string(ed_::texts::kCopyRenewed); }

struct Game {
  TempDir dir{"game"};
  Game(const std::string& tuning) {
    CreateDir(dir / "data");
    CreateDir(dir / "data\\scripts");
    WriteFile(Tuning(), tuning);
    WriteFile(Recipe(), kRecipe);
  }
  std::string Tuning() const { return dir / "data\\scripts\\tuning.lua"; }
  std::string Recipe() const { return dir / "data\\scripts\\recipe.lua"; }
};

class EditorCopyTest : public AppTest {
 protected:
  std::string Main() const { return settings::DataFolder() + "Tuning.bak"; }
  std::string Own(const Game& g) const { return settings::DataFolder() + ed_::CopyNameFor(g.dir.path()); }

  HWND Open(const Game& g) {
    if (!mw) OpenMain();
    if (editor) Close();
    mw->game.gameRoot = g.dir.path();
    RunCommand(*mw, mw::按钮_CHT);
    editor = mw->editor.window;
    if (!editor) throw std::runtime_error("editor not opened");
    return editor;
  }
  void Close() {
    SendMessageW(editor, WM_CLOSE, 0, 0);
    editor = nullptr;
  }
  void Click(int id) { SendMessageW(GetDlgItem(editor, id), BM_CLICK, 0, 0); }
  void Type(int id, const std::string& text) { SetText(GetDlgItem(editor, id), text); }
  std::string Text(int id) { return GetText(GetDlgItem(editor, id)); }
  std::vector<std::string> Shown() {
    std::vector<std::string> out;
    for (auto& m : prompter.messages) out.push_back(m.text);
    prompter.messages.clear();
    return out;
  }

  HWND editor = nullptr;
};

// The game updated tuning.lua and left recipe.lua: the old copy is never written over it.
TEST_F(EditorCopyTest, UpdatedScriptIsNotRestoredFromTheOlderCopy) {
  Game g(fx::TuningCrLf());
  Open(g);
  ASSERT_EQ(ReadFile(Main()), fx::TuningCrLf());
  EXPECT_EQ(ReadFile(Main() + ".game"), g.dir.path() + "\r\npristine\r\n");

  // Never edited here: the new script is the pristine copy from now on.
  WriteFile(g.Tuning(), NewerTuning());
  Shown();
  Click(ed::按钮_全部恢复);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将所有游戏数据还原?", Renewed()}));
  EXPECT_EQ(ReadFile(g.Tuning()), NewerTuning());
  EXPECT_EQ(ReadFile(Main()), NewerTuning());

  // Edited, then the game updated again: nothing of the copy goes in, on any restore.
  Type(ed::编辑框1_3, "999");
  Click(ed::按钮_数据修改);
  EXPECT_EQ(ReadFile(Main() + ".game"), g.dir.path() + "\r\nedited\r\n");
  std::string again = NewerTuning();
  again.insert(again.find("    WEREPIG_HEALTH"), "    RUINS_BAT_DAMAGE = 59.5,\r\n");
  WriteFile(g.Tuning(), again);
  ed_::SelectPage(editor, 0);
  Shown();
  Click(ed::按钮_全部恢复);
  Click(ed::按钮_恢复默认);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将所有游戏数据还原?", Changed(), Changed()}));
  EXPECT_EQ(Text(ed::编辑框1_3), "200");  // the page as the file has it
  ed_::SelectPage(editor, 1);
  ed_::SelectCreature(editor, 5);  // 海象父: clearing its toggle reads the copy too
  Click(ed::选择框_吹箭);
  Click(ed::选择框_吹箭);
  EXPECT_EQ(Shown(), (std::vector<std::string>{Changed()}));
  EXPECT_EQ(Text(ed::编辑框_吹箭), "0");
  EXPECT_EQ(ReadFile(g.Tuning()), again);
  EXPECT_EQ(ReadFile(Main()), NewerTuning());
}

// Only the editor's values differ: the copy is restored as before.
TEST_F(EditorCopyTest, EditedValuesAreRestored) {
  Game g(fx::TuningCrLf());
  Open(g);
  Type(ed::编辑框1_3, "999");
  Type(ed::编辑框1_2, "7");
  Click(ed::按钮_数据修改);
  ASSERT_NE(ReadFile(g.Tuning()), fx::TuningCrLf());
  Shown();
  Click(ed::按钮_全部恢复);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将所有游戏数据还原?", "成功还原。"}));
  EXPECT_EQ(ReadFile(g.Tuning()), fx::TuningCrLf());
  EXPECT_EQ(ReadFile(Main() + ".game"), g.dir.path() + "\r\npristine\r\n");
}

// A lost copy is not remade from a script the editor may have changed.
TEST_F(EditorCopyTest, LostCopyIsNotRemadeFromAnEditedScript) {
  Game g(fx::TuningCrLf());
  Open(g);
  Type(ed::编辑框1_3, "999");
  Click(ed::按钮_数据修改);
  Close();
  std::string edited = ReadFile(g.Tuning()), marked = ReadFile(g.Recipe());
  RemoveFile(Main());
  Shown();
  Open(g);
  std::string text(ed_::texts::kCopyMissingEdited);
  text.replace(text.find("%s"), 2, "Tuning.bak");
  ASSERT_EQ(Shown(), std::vector<std::string>{text});
  EXPECT_FALSE(FileExists(Main()));
  EXPECT_EQ(ReadFile(g.Recipe()), marked);
  Click(ed::按钮_全部恢复);
  EXPECT_EQ(ReadFile(g.Tuning()), edited);
}

// Two game folders of different versions: each keeps its own copy and restores from it.
TEST_F(EditorCopyTest, EachGameFolderHasItsOwnCopy) {
  Game a(fx::TuningCrLf()), b(NewerTuning());
  Open(a);
  Open(b);
  EXPECT_EQ(ReadFile(Main()), fx::TuningCrLf());
  EXPECT_EQ(ReadFile(Own(b)), NewerTuning());
  EXPECT_EQ(ReadFile(Own(b) + ".game"), b.dir.path() + "\r\npristine\r\n");
  EXPECT_NE(ed_::CopyNameFor(a.dir.path()), ed_::CopyNameFor(b.dir.path()));
  EXPECT_EQ(ed_::CopyNameFor(b.dir.path() + "\\"), ed_::CopyNameFor(b.dir.path()));

  for (const Game* g : {&b, &a}) {
    std::string before = ReadFile(g->Tuning());
    Open(*g);
    Type(ed::编辑框1_3, "999");
    Click(ed::按钮_数据修改);
    Shown();
    Click(ed::按钮_全部恢复);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"将所有游戏数据还原?", "成功还原。"}));
    EXPECT_EQ(ReadFile(g->Tuning()), before);
  }
}

// A Tuning.bak from before records were kept serves the first game folder opened; its
// script may have been edited, so it is never renewed on its own.
TEST_F(EditorCopyTest, CopyWithoutRecordStaysUsable) {
  Game g(fx::TuningCrLf());
  WriteFile(g.Recipe(), ed_::WithVersionMarker(kRecipe));
  CreateDir(settings::SpecialFolder() + "Quillfen");
  CreateDir(settings::DataFolder());
  std::string old = fx::TuningCrLf();
  old.replace(old.find("WILSON_SANITY = 200"), 19, "WILSON_SANITY = 180");
  WriteFile(Main(), old);
  Open(g);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(ReadFile(Main() + ".game"), g.dir.path() + "\r\nedited\r\n");
  WriteFile(g.Tuning(), NewerTuning());
  Click(ed::按钮_全部恢复);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将所有游戏数据还原?", Changed()}));
  EXPECT_EQ(ReadFile(g.Tuning()), NewerTuning());
  EXPECT_EQ(ReadFile(Main()), old);

  // Of the same version it restores as ever.
  WriteFile(g.Tuning(), fx::TuningCrLf());
  Click(ed::按钮_全部恢复);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将所有游戏数据还原?", "成功还原。"}));
  EXPECT_EQ(ReadFile(g.Tuning()), old);
}

}  // namespace
}  // namespace lk::test
