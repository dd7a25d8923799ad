// The game data editor window on real controls: opening from the main window, the
// pages, the special toggles, page writes and restores, the backup and the preset record.
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "editor/core/catalogue.h"
#include "editor/core/editor_page.h"
#include "editor/editor_window.h"
#include "host/editor_fixture.h"
#include "support.h"

namespace lk::test {
namespace {

namespace ed_ = lk::editor;
namespace fx = lk::editor::testing;

constexpr const char* kRecipeCrLf = "require \"class\"\r\nRecipe = {}\r\n";
constexpr const char* kMarker = "--larderkeepGameVerCheck";

std::string Replaced(std::string s, const std::string& what, const std::string& with) {
  size_t p = s.find(what);
  EXPECT_NE(p, std::string::npos) << what;
  if (p != std::string::npos) s.replace(p, what.size(), with);
  return s;
}

// The line of the file holding text, without its line break.
std::string LineWith(const std::string& file, const std::string& text) {
  size_t p = file.find(text);
  if (p == std::string::npos) return "<missing " + text + ">";
  size_t b = file.rfind('\n', p);
  b = b == std::string::npos ? 0 : b + 1;
  size_t e = file.find('\n', p);
  if (e == std::string::npos) e = file.size();
  if (e > b && file[e - 1] == '\r') --e;
  return file.substr(b, e - b);
}

// The value after key on its line, up to a comma or the line end.
std::string ValueOf(const std::string& file, const std::string& key) {
  std::string line = LineWith(file, key);
  size_t p = line.find(key);
  if (p == std::string::npos) return line;
  std::string v = line.substr(p + key.size());
  return v.substr(0, v.find(','));
}

bool StyleVisible(HWND h) { return (GetWindowLongW(h, GWL_STYLE) & WS_VISIBLE) != 0; }

std::string ReadFailedText(const std::string& path) { return "无法读取文件，什么也没有写入:\r\n" + path; }

// Holds a file open the way another program can: with no sharing by default.
class Held {
 public:
  explicit Held(const std::string& path, DWORD share = 0)
      : h_(CreateFileW(W(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
    EXPECT_NE(h_, INVALID_HANDLE_VALUE) << path;
  }
  ~Held() { Release(); }
  void Release() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    h_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE h_;
};

class EditorTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    game = new TempDir("game");
    CreateDir(*game / "data");
    CreateDir(*game / "data\\scripts");
    WriteFile(Tuning(), fx::TuningCrLf());
    WriteFile(Recipe(), kRecipeCrLf);
  }
  void TearDown() override {
    AppTest::TearDown();
    delete game;
  }

  std::string Tuning() const { return *game / "data\\scripts\\tuning.lua"; }
  std::string Recipe() const { return *game / "data\\scripts\\recipe.lua"; }
  std::string Backup() const { return settings::DataFolder() + "Tuning.bak"; }

  // Opens the main window once, then the editor through its button.
  HWND OpenEditor() {
    if (!mw) {
      OpenMain();
      mw->game.gameRoot = game->path();
    }
    RunCommand(*mw, mw::按钮_CHT);
    editor = mw->editor.window;
    if (!editor) throw std::runtime_error("editor not opened");
    return editor;
  }
  void CloseEditor() {
    SendMessageW(editor, WM_CLOSE, 0, 0);
    editor = nullptr;
  }

  HWND Ctl(int id) const { return GetDlgItem(editor, id); }
  std::string Text(int id) const { return GetText(Ctl(id)); }
  void Type(int id, const std::string& text) { SetText(Ctl(id), text); }
  void Click(int id) { SendMessageW(Ctl(id), BM_CLICK, 0, 0); }
  // Box of a creature field: B1..B10, or the toggle's value box (0).
  int BoxId(int index, int box) const {
    if (box == 0) return ed::编辑框_吹箭 + static_cast<int>(ed_::kCreatures[index].toggle) - 1;
    return ed::编辑框B1 + box - 1;
  }
  int ToggleCheckOf(int index) const {
    return ed::选择框_吹箭 + static_cast<int>(ed_::kCreatures[index].toggle) - 1;
  }
  std::vector<std::string> Shown() const {
    std::vector<std::string> out;
    for (auto& m : prompter.messages) out.push_back(m.text);
    return out;
  }

  TempDir* game = nullptr;
  HWND editor = nullptr;
};

TEST_F(EditorTest, OpensBesideTheMainWindowOnceAndClosesWithIt) {
  HWND w = OpenEditor();
  EXPECT_EQ(GetText(w), std::string(ed_::texts::kTitle));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.right - r.left, 417);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - (r.bottom - r.top) / 2);
  // The Tips box is in view, the toggle value boxes are not.
  RECT client;
  GetClientRect(w, &client);
  EXPECT_GE(client.bottom, 418);
  EXPECT_LT(client.bottom, 430);
  EXPECT_TRUE(IsWindowEnabled(mw->hwnd));  // not modal
  EXPECT_EQ(Text(ed::提示4), std::string(ed_::texts::kTip4));
  EXPECT_EQ(ed_::CurrentPage(w), 0);
  HMENU menu = GetMenu(w);
  ASSERT_TRUE(menu);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(menu, 0)), 4);

  // The first opening made the backup and marked the recipe; nothing was said outside
  // portable mode.
  EXPECT_EQ(ReadFile(Backup()), fx::TuningCrLf());
  EXPECT_EQ(ReadFile(Recipe()), std::string("require \"class\"\r\n") + kMarker + "\r\nRecipe = {}\r\n");
  EXPECT_TRUE(prompter.messages.empty());

  // A second press brings the same window forward.
  RunCommand(*mw, mw::按钮_CHT);
  EXPECT_EQ(mw->editor.window, w);

  CloseMain();
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(EditorTest, UnknownGameRootAsksFirstAndOpensNothingOnCancel) {
  OpenMain();
  mw->game.gameRoot.clear();
  RunCommand(*mw, mw::按钮_CHT);
  EXPECT_EQ(prompter.folderPrompts.size(), 1u);
  EXPECT_EQ(mw->editor.window, nullptr);
}

TEST_F(EditorTest, CharacterPageShowsTheNineFields) {
  for (auto text : {fx::TuningCrLf(), fx::TuningLf()}) {
    WriteFile(Tuning(), text);
    OpenEditor();
    const char* want[] = {"150", "150", "200", "34", "75", "0.5", "6", "10", "wilson_health * .5"};
    for (int f = 1; f <= 9; ++f) {
      EXPECT_EQ(Text(ed::编辑框1_1 + f - 1), want[f - 1]) << f;
      EXPECT_TRUE(IsWindowEnabled(Ctl(ed::编辑框1_1 + f - 1))) << f;
      EXPECT_TRUE(StyleVisible(Ctl(ed::编辑框1_1 + f - 1))) << f;
    }
    EXPECT_EQ(Text(ed::标签1_9), "复活后生命值:");
    EXPECT_EQ(Text(ed::提示1), "*沃尔夫冈(Wolfgang)为1.5倍、韦斯(Wes)为0.75倍。");
    EXPECT_FALSE(StyleVisible(Ctl(ed::组合框1)));
    CloseEditor();
  }
}

TEST_F(EditorTest, EveryCreatureShowsItsFieldsInTheRightBoxes) {
  WriteFile(Tuning(), fx::TuningLf());
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  HWND combo = Ctl(ed::组合框1);
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 36);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  for (const fx::CreatureRow& row : fx::kCreatureRows) {
    SCOPED_TRACE(row.name);
    ed_::SelectCreature(w, row.index);
    EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, row.index, 0), (LRESULT)row.fields.size());
    std::wstring entry(64, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, row.index, (LPARAM)entry.data());
    EXPECT_EQ(A(entry.c_str()), row.name);
    bool shown[11] = {};
    for (const fx::Shown& s : row.fields) {
      EXPECT_EQ(Text(BoxId(row.index, s.box)), s.value) << "box " << s.box;
      EXPECT_TRUE(IsWindowEnabled(Ctl(BoxId(row.index, s.box)))) << "box " << s.box;
      if (s.box > 0) shown[s.box] = true;
    }
    for (int k = 1; k <= 10; ++k) {
      EXPECT_EQ(StyleVisible(Ctl(ed::编辑框B1 + k - 1)), shown[k]) << "B" << k;
      EXPECT_EQ(StyleVisible(Ctl(ed::标签B1 + k - 1)), shown[k]) << "B" << k;
    }
    for (int t = 0; t < 6; ++t) {
      bool own = static_cast<int>(ed_::kCreatures[row.index].toggle) == t + 1;
      EXPECT_EQ(StyleVisible(Ctl(ed::选择框_吹箭 + t)), own) << "toggle " << t;
    }
  }
  // "高鸟 - 小" reads -1 already: its toggle is checked by the load itself.
  ed_::SelectCreature(w, 23);
  EXPECT_TRUE(IsChecked(Ctl(ed::选择框_中鸟)));
  ed_::SelectCreature(w, 22);
  EXPECT_FALSE(IsChecked(Ctl(ed::选择框_中鸟)));
}

TEST_F(EditorTest, MarksAndTipsFollowTheCreature) {
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  auto at = [&](int id) {
    RECT r;
    GetWindowRect(Ctl(id), &r);
    MapWindowPoints(nullptr, w, (POINT*)&r, 2);
    return std::make_pair((int)r.left, (int)r.top);
  };
  EXPECT_EQ(at(ed::标记A), std::make_pair(181, 142));  // beside B3
  EXPECT_EQ(Text(ed::提示2), "*更换生物种类后，未写入游戏的数值将不会保存！");
  ed_::SelectCreature(w, 3);  // 火鸡
  EXPECT_EQ(at(ed::标记A), std::make_pair(373, 78));  // beside B6
  EXPECT_EQ(Text(ed::提示1), "*0.5 = 50%几率、1 = 100%几率。以此类推。");
  ed_::SelectCreature(w, 17);  // 树精: mark A stays, mark B joins it
  EXPECT_EQ(at(ed::标记A), std::make_pair(373, 78));
  EXPECT_EQ(at(ed::标记B), std::make_pair(373, 78));
  EXPECT_EQ(Text(ed::提示3), "*未测试。可能是指每颗刚种下的树成为树精的概率。请按照格式编辑。");
  ed_::SelectCreature(w, 6);  // 海象子
  EXPECT_FALSE(StyleVisible(Ctl(ed::标记A)));
  EXPECT_EQ(Text(ed::提示1), "");
}

// Each toggle: checking puts its text in the value box and the write stores it;
// clearing shows the backup's value and the next write stores that again.
TEST_F(EditorTest, SpecialTogglesSetAndClear) {
  struct Case {
    int index;
    const char* key;
    const char* checked;
    const char* original;  // the backup's value, as the plain rule shows it
  } cases[] = {
      {5, " WALRUS_DART_RANGE = ", "0", "1054"},
      {11, "ABIGAIL_DMG_PLAYER_PERCENT = ", "0", "1115"},
      {16, "SPIDER_WARRIOR_ATTACK_RANGE = ", "1", "1165"},
      {22, "TEENBIRD_GROW_TIME = ", "-1", "total_day_time*18"},
      {24, "CHESTER_RESPAWN_TIME = ", "0", "total_day_time * 1"},
      {35, "SPIDERQUEEN_GIVEBIRTHPERIOD = ", "999999", "1355"},
  };
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    ed_::SelectCreature(w, c.index);
    int check = ToggleCheckOf(c.index), value = BoxId(c.index, 0);
    ASSERT_FALSE(IsChecked(Ctl(check)));
    Click(check);
    EXPECT_TRUE(IsChecked(Ctl(check)));
    EXPECT_EQ(Text(value), c.checked);
    Click(ed::按钮_数据修改);
    EXPECT_EQ(ValueOf(ReadFile(Tuning()), c.key), c.checked);

    ed_::SelectCreature(w, c.index);  // reloads from the file: checked
    EXPECT_TRUE(IsChecked(Ctl(check)));
    Click(check);
    EXPECT_FALSE(IsChecked(Ctl(check)));
    EXPECT_EQ(Text(value), c.original);
    EXPECT_TRUE(IsWindowEnabled(Ctl(check)));
    Click(ed::按钮_数据修改);
    EXPECT_EQ(ValueOf(ReadFile(Tuning()), c.key), c.original);
  }
  // Every value written came back: the file is the game's own again.
  EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());
}

// A toggle whose key is missing shows "*Error*" and cannot be used.
TEST_F(EditorTest, ToggleWithoutKeyIsDisabled) {
  WriteFile(Tuning(), Replaced(fx::TuningCrLf(), "    WALRUS_DART_RANGE = 1054,\r\n", ""));
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  ed_::SelectCreature(w, 5);
  EXPECT_EQ(Text(ed::编辑框_吹箭), "*Error*");
  EXPECT_FALSE(IsWindowEnabled(Ctl(ed::选择框_吹箭)));
}

// Shown values go back in their own shape; only the value's bytes change.
TEST_F(EditorTest, PageWritesRoundTrip) {
  struct Case {
    const char* name;
    int page;
    int creature;
    int box;             // control id
    const char* typed;   // nullptr: written back as shown
    const char* shown;   // what the box shows after the load
    const char* before;  // the line in the file
    const char* after;   // the line once the page is written
  } cases[] = {
      {"stomach size", 0, -1, ed::编辑框1_2, "180", "150", "    WILSON_HUNGER = 150, --stomach size",
       "    WILSON_HUNGER = 180, --stomach size"},
      {"leading point", 0, -1, ed::编辑框1_6, nullptr, "0.5", "    WILSON_ATTACK_PERIOD = .5,",
       "    WILSON_ATTACK_PERIOD = 0.5,"},
      {"player HP", 1, 10, ed::编辑框B1, nullptr, "玩家HP*2", "    GHOST_HEALTH = wilson_health * 2,",
       "    GHOST_HEALTH = wilson_health*2,"},
      {"number over an expression", 1, 10, ed::编辑框B1, "300", "玩家HP*2", "    GHOST_HEALTH = wilson_health * 2,",
       "    GHOST_HEALTH = 300,"},
      {"exponent", 0, -1, ed::编辑框1_3, "1e3", "200", "    WILSON_SANITY = 200,", "    WILSON_SANITY = 1e3,"},
      {"indented pig", 1, 0, ed::编辑框B1, "300", "1001", "    PIG_HEALTH = 1001,", "    PIG_HEALTH = 300,"},
      {"nightmare period", 1, 32, ed::编辑框B3, "9", "1323", "    TERRORBEAK_ATTACK_PERIOD= 1323,",
       "    TERRORBEAK_ATTACK_PERIOD= 9,"},
  };
  for (auto lf : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (lf ? " LF" : " CRLF"));
      std::string original = lf ? fx::TuningLf() : fx::TuningCrLf();
      WriteFile(Tuning(), original);
      HWND w = OpenEditor();
      ed_::SelectPage(w, c.page);
      if (c.creature >= 0) ed_::SelectCreature(w, c.creature);
      EXPECT_EQ(Text(c.box), c.shown);
      if (c.typed) Type(c.box, c.typed);
      prompter.messages.clear();
      Click(ed::按钮_数据修改);
      EXPECT_EQ(Shown(), (std::vector<std::string>{"将本页数据写入游戏?", "写入成功。"}));
      std::string want = original;
      std::string eol = lf ? "\n" : "\r\n";
      want = Replaced(want, std::string(c.before) + eol, std::string(c.after) + eol);
      // The page's other leading-point values are written back with their zero too.
      if (c.page == 0 && c.box != ed::编辑框1_6) want = Replaced(want, "WILSON_ATTACK_PERIOD = .5,", "WILSON_ATTACK_PERIOD = 0.5,");
      if (c.creature == 0) want = Replaced(want, "PIG_ATTACK_PERIOD = .5,", "PIG_ATTACK_PERIOD = 0.5,");
      EXPECT_EQ(ReadFile(Tuning()), want);
      CloseEditor();
    }
  }
}

TEST_F(EditorTest, CancelledWriteLeavesTheFile) {
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  Type(ed::编辑框B1, "5");
  prompter.answers = {IDCANCEL};
  Click(ed::按钮_数据修改);
  EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());
  // The empty pages ask, write nothing and say so.
  for (int page : {2, 3, 4}) {
    ed_::SelectPage(w, page);
    prompter.messages.clear();
    Click(ed::按钮_数据修改);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"将本页数据写入游戏?", "写入成功。"}));
  }
  EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());
}

TEST_F(EditorTest, MissingKeysShowErrorAndAreSkipped) {
  std::string text = Replaced(fx::TuningCrLf(), "    WILSON_RUN_SPEED = 6,\r\n", "");
  text = Replaced(text, "    UNARMED_DAMAGE = 10,\r\n", "");
  WriteFile(Tuning(), text);
  OpenEditor();
  EXPECT_EQ(Text(ed::编辑框1_7), "*Error*");
  EXPECT_FALSE(IsWindowEnabled(Ctl(ed::编辑框1_7)));
  EXPECT_EQ(Text(ed::编辑框1_8), "*Error*");
  Type(ed::编辑框1_1, "151");
  Type(ed::编辑框1_9, "99");
  Click(ed::按钮_数据修改);
  std::string want = Replaced(text, "local wilson_health = 150", "local wilson_health = 151");
  want = Replaced(want, "RESURRECT_HEALTH = wilson_health * .5,", "RESURRECT_HEALTH = 99,");
  want = Replaced(want, "WILSON_ATTACK_PERIOD = .5,", "WILSON_ATTACK_PERIOD = 0.5,");
  EXPECT_EQ(ReadFile(Tuning()), want);
  EXPECT_EQ(prompter.LastText(), "写入成功。");
}

// Only numbers, or the game's own values as they were loaded, go into the script: any
// other text stops the whole page, names its field and leaves it selected.
TEST_F(EditorTest, BadValueWritesNothingAndSelectsItsField) {
  struct Case {
    int page;
    int creature;
    int box;
    const char* typed;
    const char* caption;
  } cases[] = {
      {0, -1, ed::编辑框1_2, "abc", "饱腹值上限"},
      {0, -1, ed::编辑框1_1, "1 -- x", "生命值上限"},
      {0, -1, ed::编辑框1_6, ",5", "攻击间隔"},
      {0, -1, ed::编辑框1_9, "10\r\n20", "复活后生命值"},
      {0, -1, ed::编辑框1_9, "wilson_health * .6", "复活后生命值"},
      {1, 10, ed::编辑框B1, "玩家HP*3", "生命值"},
      {1, 22, ed::编辑框B9, "1e", "饥饿速度"},
  };
  HWND w = OpenEditor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ed_::SelectPage(w, c.page);
    if (c.creature >= 0) ed_::SelectCreature(w, c.creature);
    // A good value in the first box of the page is held back with the bad one.
    int first = c.page == 0 ? ed::编辑框1_1 : ed::编辑框B1;
    if (first != c.box) Type(first, "7");
    Type(c.box, c.typed);
    ASSERT_EQ(Text(c.box), c.typed);
    prompter.messages.clear();
    Click(ed::按钮_数据修改);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, ed_::BadValueText(c.caption));
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());
    EXPECT_EQ(GetFocus(), Ctl(c.box));
    DWORD from = 1, to = 0;
    SendMessageW(Ctl(c.box), EM_GETSEL, (WPARAM)&from, (LPARAM)&to);
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, (DWORD)W(c.typed).size());
  }
  // The game's own expression, unchanged, goes back with a typed number.
  ed_::SelectPage(w, 0);
  Type(ed::编辑框1_1, "151");
  prompter.messages.clear();
  Click(ed::按钮_数据修改);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将本页数据写入游戏?", "写入成功。"}));
  EXPECT_EQ(LineWith(ReadFile(Tuning()), "RESURRECT_HEALTH"), "    RESURRECT_HEALTH = wilson_health * .5,");
  EXPECT_EQ(LineWith(ReadFile(Tuning()), "local wilson_health"), "local wilson_health = 151");
}

TEST_F(EditorTest, UnreadableOrChangedScriptIsReportedAndKept) {
  OpenEditor();
  Type(ed::编辑框1_1, "151");
  {
    // Another program holds the file with no sharing: it is not an empty script.
    Held held(Tuning());
    prompter.messages.clear();
    Click(ed::按钮_数据修改);
  }
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[1].text, ReadFailedText(Tuning()));
  EXPECT_EQ(prompter.messages[1].title, "错误");
  EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());

  // The script lost a key the page shows since it was loaded: nothing is written.
  std::string changed = Replaced(fx::TuningCrLf(), "    WILSON_RUN_SPEED = 6,\r\n", "");
  WriteFile(Tuning(), changed);
  prompter.messages.clear();
  Click(ed::按钮_数据修改);
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[1].text, std::string(ed_::texts::kWriteFailed));
  EXPECT_EQ(prompter.messages[1].title, "错误");
  EXPECT_EQ(ReadFile(Tuning()), changed);
}

// Tuning.bak is made only from a script that was read whole, and only when the recipe
// script says the backup is not the game's.
TEST_F(EditorTest, OpeningWithUnreadableScriptsMakesNoBackup) {
  {
    Held held(Tuning());
    OpenEditor();
    CloseEditor();
  }
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages[0].text, ReadFailedText(Tuning()));
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_FALSE(FileExists(Backup()));
  EXPECT_EQ(ReadFile(Recipe()), kRecipeCrLf);

  // An empty script is no backup either.
  WriteFile(Tuning(), "");
  prompter.messages.clear();
  OpenEditor();
  CloseEditor();
  EXPECT_EQ(prompter.LastText(), std::string(ed_::texts::kBackupFailed));
  EXPECT_FALSE(FileExists(Backup()));
  EXPECT_EQ(ReadFile(Recipe()), kRecipeCrLf);

  // Backup made and marked; then the values are edited and the recipe cannot be read:
  // the pristine backup stays and the recipe is left alone.
  WriteFile(Tuning(), fx::TuningCrLf());
  OpenEditor();
  Type(ed::编辑框1_3, "999");
  Click(ed::按钮_数据修改);
  CloseEditor();
  std::string marked = ReadFile(Recipe());
  ASSERT_NE(marked.find(kMarker), std::string::npos);
  {
    Held held(Recipe());
    prompter.messages.clear();
    OpenEditor();
    CloseEditor();
  }
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages[0].text, ReadFailedText(Recipe()));
  EXPECT_EQ(ReadFile(Backup()), fx::TuningCrLf());
  EXPECT_EQ(ReadFile(Recipe()), marked);
}

// Every restore reads Tuning.bak: one that cannot be read restores nothing and says so.
TEST_F(EditorTest, UnreadableBackupIsReportedByEveryRestore) {
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  ed_::SelectCreature(w, 5);  // 海象父
  Click(ed::选择框_吹箭);
  Click(ed::按钮_数据修改);
  const std::string written = ReadFile(Tuning());
  ASSERT_EQ(ValueOf(written, " WALRUS_DART_RANGE = "), "0");
  ed_::SelectCreature(w, 5);
  ASSERT_TRUE(IsChecked(Ctl(ed::选择框_吹箭)));
  {
    Held held(Backup());
    prompter.messages.clear();
    Click(ed::选择框_吹箭);  // clearing it needs the backup's value
    EXPECT_TRUE(IsChecked(Ctl(ed::选择框_吹箭)));
    EXPECT_EQ(Text(ed::编辑框_吹箭), "0");
    Click(ed::按钮_恢复默认);
    Click(ed::按钮_全部恢复);
  }
  const std::string failed = ReadFailedText(Backup());
  EXPECT_EQ(Shown(), (std::vector<std::string>{failed, failed, "将所有游戏数据还原?", failed}));
  EXPECT_EQ(ReadFile(Tuning()), written);
  EXPECT_EQ(Text(ed::编辑框B1), "1051");

  // Without any backup the page defaults are not claimed either.
  RemoveFile(Backup());
  prompter.messages.clear();
  Click(ed::按钮_恢复默认);
  EXPECT_EQ(Shown(), (std::vector<std::string>{std::string(ed_::texts::kRestoreFailed)}));
  EXPECT_EQ(ReadFile(Tuning()), written);
}

TEST_F(EditorTest, PresetRecordHoldsTheChangedCharacterFields) {
  OpenEditor();
  std::string file = settings::PresetFile();
  Type(ed::编辑框1_1, "300");
  Type(ed::编辑框1_8, "20");
  EXPECT_EQ(settings::Read(file, "CharInfo", "MAXHp"), "300");
  EXPECT_EQ(settings::Read(file, "CharInfo", "UnarmedDamege"), "20");
  Type(ed::编辑框1_1, "150");  // the file's value again
  EXPECT_EQ(settings::Read(file, "CharInfo", "MAXHp", "<none>"), "<none>");
  EXPECT_EQ(settings::Read(file, "CharInfo", "UnarmedDamege"), "20");
}

TEST_F(EditorTest, RecipeMarkerLandsOnLineTwo) {
  struct Case {
    const char* name;
    const char* recipe;  // nullptr: no recipe file
    std::string want;
  } cases[] = {
      {"CRLF", "a\r\nb\r\n", std::string("a\r\n") + kMarker + "\r\nb\r\n"},
      {"LF", "a\nb\n", std::string("a\n") + kMarker + "\r\nb\n"},
      {"one line", "a", std::string("a\r\n") + kMarker},
      {"one line with CRLF", "a\r\n", std::string("a\r\n") + kMarker + "\r\n"},
      {"missing", nullptr, std::string("\r\n") + kMarker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(Tuning(), fx::TuningCrLf());
    RemoveFile(Backup());
    RemoveFile(Recipe());
    if (c.recipe) WriteFile(Recipe(), c.recipe);
    OpenEditor();
    EXPECT_EQ(ReadFile(Recipe()), c.want);
    EXPECT_EQ(ReadFile(Backup()), fx::TuningCrLf());
    // Edited, closed and opened again: the backup keeps the game's values.
    Type(ed::编辑框1_1, "999");
    Click(ed::按钮_数据修改);
    CloseEditor();
    OpenEditor();
    EXPECT_EQ(ReadFile(Backup()), fx::TuningCrLf());
    EXPECT_EQ(ReadFile(Recipe()), c.want);
    CloseEditor();
  }
  // The game replaced its scripts: the next opening copies the tuning script again.
  WriteFile(Recipe(), kRecipeCrLf);
  WriteFile(Tuning(), "local wilson_health = 1\r\n");
  OpenEditor();
  EXPECT_EQ(ReadFile(Backup()), "local wilson_health = 1\r\n");
}

TEST_F(EditorTest, PortableModeTellsAboutTheBackup) {
  OpenMain();
  mw->game.gameRoot = game->path();
  settings::SetPortable(true);
  CreateDir(settings::DataFolder());
  OpenEditor();
  EXPECT_EQ(prompter.LastText(), std::string(ed_::texts::kBackupMade));
  EXPECT_EQ(ReadFile(settings::ExeFolder() + "\\Tuning.bak"), fx::TuningCrLf());
  settings::SetPortable(false);
}

TEST_F(EditorTest, BackupThatCannotBeMadeIsReportedBeforeAnyEdit) {
  CreateDir(settings::SpecialFolder() + "Quillfen");
  CreateDir(settings::SpecialFolder() + "Quillfen\\Larderkeep");
  CreateDir(Backup());  // a folder where the file should go
  OpenEditor();
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages[0].text, std::string(ed_::texts::kBackupFailed));
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_EQ(ReadFile(Recipe()), kRecipeCrLf);  // tried again at the next opening
}

TEST_F(EditorTest, RestorePageDefaultsWritesWithoutTheSecondQuestion) {
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  Type(ed::编辑框B1, "300");
  Click(ed::按钮_数据修改);
  ASSERT_EQ(LineWith(ReadFile(Tuning()), " PIG_HEALTH"), "    PIG_HEALTH = 300,");

  // Cancel at the second question: the boxes show the defaults, the file is unchanged.
  prompter.messages.clear();
  prompter.answers = {IDOK, IDCANCEL};
  Click(ed::按钮_恢复默认);
  EXPECT_EQ(Text(ed::编辑框B1), "1001");
  EXPECT_EQ(LineWith(ReadFile(Tuning()), " PIG_HEALTH"), "    PIG_HEALTH = 300,");

  prompter.messages.clear();
  Click(ed::按钮_恢复默认);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将本页数据恢复默认?", std::string(ed_::texts::kRestorePageDone),
                                               "写入成功。"}));
  EXPECT_EQ(ReadFile(Tuning()), Replaced(fx::TuningCrLf(), "PIG_ATTACK_PERIOD = .5,", "PIG_ATTACK_PERIOD = 0.5,"));
  // The flag was used up: the next write asks again.
  prompter.messages.clear();
  Click(ed::按钮_数据修改);
  EXPECT_EQ(Shown().front(), "将本页数据写入游戏?");
}

TEST_F(EditorTest, RestoreAllPutsTheBackupBackAndKeepsTheCreature) {
  HWND w = OpenEditor();
  ed_::SelectPage(w, 1);
  ed_::SelectCreature(w, 27);
  WriteFile(Tuning(), Replaced(fx::TuningCrLf(), "HOUND_HEALTH = 1271", "HOUND_HEALTH = 5"));
  ed_::SelectCreature(w, 27);
  EXPECT_EQ(Text(ed::编辑框B1), "5");
  prompter.messages.clear();
  Click(ed::按钮_全部恢复);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"将所有游戏数据还原?", "成功还原。"}));
  EXPECT_EQ(ReadFile(Tuning()), fx::TuningCrLf());
  EXPECT_EQ(SendMessageW(Ctl(ed::组合框1), CB_GETCURSEL, 0, 0), 27);
  EXPECT_EQ(Text(ed::编辑框B1), "1271");

  // Without a backup the script is left as it is, never emptied.
  WriteFile(Tuning(), "edited");
  RemoveFile(Backup());
  prompter.messages.clear();
  Click(ed::按钮_全部恢复);
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[1].text, std::string(ed_::texts::kRestoreFailed));
  EXPECT_EQ(prompter.messages[1].title, "错误");
  EXPECT_EQ(ReadFile(Tuning()), "edited");
}

std::string DumpPath() {
  wchar_t desktop[MAX_PATH] = {};
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, TRUE));
  return A(desktop) + "\\_组合框数据.txt";
}

TEST_F(EditorTest, DebugDumpListsTheSelectorOnTheDesktop) {
  std::string path = DumpPath();
  WriteFile(path, "old");
  OpenEditor();
  Click(ed::按钮_项值输出);
  std::string dump = ReadFile(path);
  RemoveFile(path);
  EXPECT_EQ(dump.rfind("1 - 猪人 : 5\r\n2 - 疯猪 : 4\r\n", 0), 0u) << dump;
  EXPECT_NE(dump.find("\r\n36 - 蜘蛛大王 ( 叫我女王大人!!) : 5\r\n"), std::string::npos) << dump;
  EXPECT_EQ(prompter.LastText(), "完毕");
}

// The old list is held open the whole time, as a desktop shell or a virus scanner holds
// a new file for a moment: the dump says it could not write instead of "完毕".
TEST_F(EditorTest, DebugDumpThatCannotBeWrittenIsReported) {
  std::string path = DumpPath();
  WriteFile(path, "old");
  OpenEditor();
  {
    Held held(path, FILE_SHARE_READ);
    Click(ed::按钮_项值输出);
  }
  std::string dump = ReadFile(path);
  RemoveFile(path);
  EXPECT_EQ(dump, "old");
  EXPECT_EQ(prompter.LastText(), "无法写入文件:\r\n" + path);
  EXPECT_EQ(prompter.messages.back().title, "错误");
  EXPECT_FALSE(prompter.Showed("完毕"));
}

}  // namespace
}  // namespace lk::test
