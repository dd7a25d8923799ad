// "嵌入式一键存档": the setup window, install and uninstall, the slot buttons with their
// label, and the check at start, on a game folder of our own.
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "patches/core/one_key_save.h"
#include "support.h"

namespace lk::test {
namespace {

const std::string kMain = "require(\"mods\")\n\nlocal function Start()\n\tprint(\"start\")\nend\n\nStart()\n";
const std::string kHook = "\r\nrequire(\"OneKeySave\");\r\n";

class OneKeySaveTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gameDir = new TempDir("game");
    MakeGame();
    settings::PrepareDataFolder();
    SetSetting("GamePath", gameDir->path());
  }
  void TearDown() override {
    if (setup && IsWindow(setup)) DestroyWindow(setup);
    AppTest::TearDown();
    delete gameDir;
  }
  void MakeGame() {
    CreateDir(gameDir->path() + "\\bin");
    WriteFile(gameDir->path() + "\\bin\\dontstarve_steam.exe", "game");
    CreateDir(gameDir->path() + "\\data");
    CreateDir(gameDir->path() + "\\data\\scripts");
    WriteFile(Main(), kMain);
  }
  std::string Main() { return gameDir->path() + "\\data\\scripts\\main.lua"; }
  std::string Script() { return gameDir->path() + "\\data\\scripts\\OneKeySave.lua"; }
  HWND C(int id) { return mw->Ctl(id); }
  HWND S(int id) { return GetDlgItem(setup, id); }
  void Press(int id) { RunCommand(*mw, id); }
  void SetupClick(int id) { SendMessageW(S(id), BM_CLICK, 0, 0); }
  int Width(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    return r.right - r.left;
  }
  bool Marked(int id) { return (GetWindowLongW(C(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
  // The setup window's choice, confirmed.
  void InstallWith(int fkey, bool newer) {
    setup = patches::CreateOneKeySetup(mw->patches);
    ASSERT_TRUE(setup);
    SendMessageW(S(ok::组合框_OKS), CB_SETCURSEL, fkey - 1, 0);
    SetupClick(newer ? ok::单选框1 : ok::单选框2);
    SetupClick(ok::按钮1);
  }
  TempDir* gameDir = nullptr;
  HWND setup = nullptr;
};

TEST_F(OneKeySaveTest, InstallSlotsAndUninstall) {
  OpenMain();
  EXPECT_FALSE(IsEnabled(C(mw::选择框4)));
  InstallWith(12, true);
  EXPECT_FALSE(IsWindow(setup));
  EXPECT_EQ(prompter.LastText(), "嵌入成功。");
  std::string script = ReadFile(Script());
  EXPECT_NE(script.find("TheInput:AddKeyUpHandler(KEY_F12, function()\n"), std::string::npos);
  EXPECT_NE(script.find("\n    SaveGame(\"survival_1\")\n"), std::string::npos);
  EXPECT_EQ(ReadFile(Main()), kMain + kHook);
  EXPECT_EQ(ReadFile(gameDir->path() + "\\data\\scripts\\main.ManagerBak"), kMain);
  EXPECT_TRUE(Marked(mw::按钮3));
  EXPECT_FALSE(IsEnabled(C(mw::按钮3)));
  EXPECT_TRUE(IsEnabled(C(mw::按钮7)) && IsEnabled(C(mw::按钮9)) && IsEnabled(C(mw::按钮8)));
  EXPECT_TRUE(IsEnabled(C(mw::选择框4)));

  prompter.messages.clear();
  Press(mw::按钮_嵌入);
  EXPECT_EQ(prompter.LastText(), "您已安装过[嵌入式一键存档]。");
  EXPECT_EQ(prompter.messages.back().title, "错误");

  SetChecked(C(mw::选择框4), true);
  Press(mw::按钮9);
  EXPECT_NE(ReadFile(Script()).find("SaveGame(\"adventure_3\")"), std::string::npos);
  SetChecked(C(mw::选择框4), false);
  Press(mw::按钮7);
  EXPECT_NE(ReadFile(Script()).find("SaveGame(\"survival_2\")"), std::string::npos);
  EXPECT_EQ(ReadFile(Script()).find("adventure"), std::string::npos);
  // The label grows to its full width, waits, and shrinks away; the marked button
  // follows the script.
  for (int i = 0; i < 17; ++i) RunTimer(*mw, kOneKeyStep);
  EXPECT_EQ(Width(C(mw::标签13)), 131);
  EXPECT_FALSE(mw->TimerRunning(kOneKeyStep));
  EXPECT_TRUE(mw->TimerRunning(kOneKeyStep2));
  EXPECT_TRUE(Marked(mw::按钮7));
  EXPECT_FALSE(IsEnabled(C(mw::按钮7)));
  for (int i = 0; i < 20 && mw->TimerRunning(kOneKeyStep2); ++i) RunTimer(*mw, kOneKeyStep2);
  EXPECT_EQ(Width(C(mw::标签13)), 0);
  EXPECT_FALSE(mw->TimerRunning(kOneKeyStep2));

  // Uninstall takes out every hook line.
  WriteFile(Main(), kMain + kHook + "-- later\n" + kHook);
  prompter.messages.clear();
  Press(mw::按钮_卸载);
  EXPECT_EQ(prompter.messages[0].text, "确定卸载?");
  EXPECT_EQ(prompter.LastText(), "卸载成功。");
  EXPECT_FALSE(patches::HasHook(ReadFile(Main())));
  Press(mw::按钮_卸载);
  EXPECT_EQ(prompter.LastText(), "您还没有安装过[嵌入式一键存档]。");
}

TEST_F(OneKeySaveTest, OlderGamesKeepOneSaveAndNeedAVersionChoice) {
  OpenMain();
  setup = patches::CreateOneKeySetup(mw->patches);
  SetupClick(ok::按钮1);
  EXPECT_EQ(prompter.LastText(), "请选择您的游戏版本。");
  EXPECT_TRUE(IsWindow(setup));
  DestroyWindow(setup);
  InstallWith(5, false);
  EXPECT_EQ(ReadFile(Script()), std::string(patches::kOneKeySaveTemplate));
  EXPECT_FALSE(IsEnabled(C(mw::选择框4)));
  EXPECT_FALSE(IsWindowVisible(C(mw::按钮10)));
}

TEST_F(OneKeySaveTest, SetupWindowWidensForNumberedSlotsAndNarrowsBack) {
  OpenMain();
  setup = patches::CreateOneKeySetup(mw->patches);
  EXPECT_EQ(Width(setup), 244);
  SetupClick(ok::单选框2);  // narrow already: nothing moves
  for (int i = 0; i < 12; ++i) SendMessageW(setup, WM_TIMER, 1, 0);
  EXPECT_EQ(Width(setup), 244);
  SetupClick(ok::单选框1);
  EXPECT_TRUE(GetWindowLongW(S(ok::按钮2), GWL_STYLE) & WS_VISIBLE);  // "*重要说明*" shows
  for (int i = 0; i < 12; ++i) SendMessageW(setup, WM_TIMER, 1, 0);
  EXPECT_EQ(Width(setup), 299);
  EXPECT_EQ(Width(S(ok::分组框1)), 277);
  SetupClick(ok::单选框2);
  for (int i = 0; i < 12; ++i) SendMessageW(setup, WM_TIMER, 1, 0);
  EXPECT_EQ(Width(setup), 244);
  EXPECT_EQ(Width(S(ok::分组框1)), 222);
  EXPECT_FALSE(GetWindowLongW(S(ok::按钮2), GWL_STYLE) & WS_VISIBLE);
  SetupClick(ok::按钮2);
  EXPECT_EQ(prompter.messages.back().title, "Attention!");
  EXPECT_EQ(prompter.LastText(), std::string(patches::kWarningText));
}

TEST_F(OneKeySaveTest, StartShowsTheScriptsSlotAndRemovesAnOldScriptOnce) {
  WriteFile(Script(), patches::ChangeSlot(patches::OneKeySaveScript(5, true), 4, true));
  OpenMain();
  EXPECT_TRUE(Marked(mw::按钮8));
  EXPECT_FALSE(IsEnabled(C(mw::按钮8)));
  EXPECT_TRUE(IsEnabled(C(mw::按钮3)));
  EXPECT_TRUE(IsChecked(C(mw::选择框4)));
  CloseMain();

  WriteFile(Script(), "TheInput:AddKeyUpHandler(KEY_F5, function() SaveGame() end)\n");
  WriteFile(Main(), kMain + kHook);
  prompter.messages.clear();
  OpenMain();
  EXPECT_FALSE(FileExists(Script()));
  EXPECT_EQ(ReadFile(Main()), kMain);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "旧版一键存档已卸载。\r\n如需继续使用，请重新嵌入。");
  EXPECT_FALSE(IsEnabled(C(mw::选择框4)));
  CloseMain();
  prompter.messages.clear();
  OpenMain();
  EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace lk::test
