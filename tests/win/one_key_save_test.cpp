// "嵌入式一键存档": the setup window, install and uninstall, the slot buttons with their
// label, and the check at start, on a game folder of our own.
#include <memory>
#include <optional>

#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "patches/core/one_key_save.h"
#include "patches/patches.h"
#include "support.h"

namespace lk::test {
namespace {

// Uses bare LF line ends while kHook uses CRLF. The tests compare whole files byte for byte, so
// installing and uninstalling must not normalise the line ends of main.lua.
const std::string kMain = "require(\"mods\")\n\nlocal function Start()\n\tprint(\"start\")\nend\n\nStart()\n";
// The leading CRLF belongs to the hook as much as the trailing one. Uninstalling has to take out
// both to get back exactly kMain.
const std::string kHook = "\r\nrequire(\"OneKeySave\");\r\n";
const std::string kReadFailed = "无法读取文件，什么也没有写入:\r\n";
const std::string kNoScriptsFolder = std::string(patches::kGameScriptMissing);
// Builds the part of a write-failure message that comes before the path. For example,
// Unwritten("嵌入失败。") gives that text, a line break, the "left as it was" line and another break,
// and the tests append the target path.
std::string Unwritten(const std::string& what) { return what + "\r\n无法写入文件，它保持原样:\r\n"; }

// Held open with no sharing, as another program can: neither read nor replaced.
class Held {
 public:
  // The share mode of 0 makes every later open of the file fail until this handle is closed.
  // OPEN_EXISTING means a missing file is not created by accident; the handle is then invalid and
  // ok() returns false.
  explicit Held(const std::string& path)
      : h_(CreateFileW(W(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Held() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// How a file is spoilt before a button is pressed. Unwritable: a folder stands where
// its replacement is written first, so the file reads but cannot be replaced.
enum class Fault { None, Missing, Empty, Held, Unwritable };

// The bytes of a file, nullopt when it is not there.
std::optional<std::string> Bytes(const std::string& path) {
  // Missing and empty are kept apart, nullopt against "", because the failure table has a row for
  // each and expects a different state on disk afterwards.
  if (!FileExists(path)) return std::nullopt;
  return ReadFile(path);
}

// A button that opens the modal setup window would never come back; close it instead
// and remember that it opened.
bool g_setupOpened = false;
// Runs from a timer that has no window, so it is only called while some message loop is
// dispatching. A modal setup window runs such a loop, which lets this callback close it and hand
// control back to the blocked test.
void CALLBACK CloseSetup(HWND, UINT, UINT_PTR, DWORD) {
  if (HWND w = FindWindowW(kOneKeySetupClass, nullptr)) {
    g_setupOpened = true;
    DestroyWindow(w);
  }
}

// Fixture that builds a small game folder and points the GamePath setting at it before a test
// opens the main window. The folder must be ready by then because the check at start reads the
// scripts in it. Tests press buttons through the main window or drive a setup window directly,
// then compare the files, the recorded messages and the state of the controls.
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
    // Confirming an install can already have destroyed the window while the handle stays stored,
    // so IsWindow is asked first. This happens before the base teardown because the setup window
    // was created from the main window's patches object.
    if (setup && IsWindow(setup)) DestroyWindow(setup);
    AppTest::TearDown();
    // The fixture owns the folder through a raw pointer, and it is deleted last so that it
    // outlives the application that uses it.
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
  // The button type is a value in the low style bits, not a flag of its own, so it is masked out
  // and compared whole. The current slot's button is the one drawn as the default push button.
  bool Marked(int id) { return (GetWindowLongW(C(id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }
  // The setup window's choice, confirmed.
  void InstallWith(int fkey, bool newer) {
    // Creates the window directly instead of pressing 按钮_嵌入, which would open it modally and not
    // return to the test.
    setup = patches::CreateOneKeySetup(mw->patches);
    ASSERT_TRUE(setup);
    // The list starts at F1 with index 0, so F12 is entry 11.
    SendMessageW(S(ok::组合框_OKS), CB_SETCURSEL, fkey - 1, 0);
    SetupClick(newer ? ok::单选框1 : ok::单选框2);
    SetupClick(ok::按钮1);
  }
  std::string Backup() { return gameDir->path() + "\\data\\scripts\\main.ManagerBak"; }
  // Puts the files in place, spoils the target, returns the hold to release.
  std::unique_ptr<Held> Prepare(const std::optional<std::string>& main, const std::optional<std::string>& script,
                                const std::string& target, Fault fault) {
    // Clears what an earlier row left behind. A leftover backup would otherwise fail the later
    // check that no backup was made.
    for (const std::string& f : {Main(), Script(), Backup()}) RemoveFile(f);
    if (main) WriteFile(Main(), *main);
    if (script) WriteFile(Script(), *script);
    std::unique_ptr<Held> held;
    // The fault comes after the files are written, since a held file could not be written any more
    // and Missing or Empty must override the normal content.
    switch (fault) {
      case Fault::None: break;
      case Fault::Missing: RemoveFile(target); break;
      case Fault::Empty: WriteFile(target, ""); break;
      case Fault::Held:
        held = std::make_unique<Held>(target);
        // If the hold failed, the row would run against a healthy file and prove nothing about the
        // fault.
        EXPECT_TRUE(held->ok());
        break;
      // The caller has to remove this folder again, as the returned hold covers only the Held
      // case.
      case Fault::Unwritable: CreateDir(target + ".lktmp"); break;
    }
    return held;
  }
  TempDir* gameDir = nullptr;
  HWND setup = nullptr;
};

TEST_F(OneKeySaveTest, InstallSlotsAndUninstall) {
  OpenMain();
  // There is no script yet, so there is no slot kind to choose and the box is disabled.
  EXPECT_FALSE(IsEnabled(C(mw::选择框4)));
  InstallWith(12, true);
  EXPECT_FALSE(IsWindow(setup));
  EXPECT_EQ(prompter.LastText(), "嵌入成功。");
  std::string script = ReadFile(Script());
  EXPECT_NE(script.find("TheInput:AddKeyUpHandler(KEY_F12, function()\n"), std::string::npos);
  // A fresh install saves to survival slot 1, which is why 按钮3 is marked and disabled below while
  // the other three slot buttons can be pressed.
  EXPECT_NE(script.find("\n    SaveGame(\"survival_1\")\n"), std::string::npos);
  EXPECT_EQ(ReadFile(Main()), kMain + kHook);
  // The backup holds main.lua as it was before the hook went in.
  EXPECT_EQ(ReadFile(gameDir->path() + "\\data\\scripts\\main.ManagerBak"), kMain);
  EXPECT_TRUE(Marked(mw::按钮3));
  EXPECT_FALSE(IsEnabled(C(mw::按钮3)));
  EXPECT_TRUE(IsEnabled(C(mw::按钮7)) && IsEnabled(C(mw::按钮9)) && IsEnabled(C(mw::按钮8)));
  EXPECT_TRUE(IsEnabled(C(mw::选择框4)));

  prompter.messages.clear();
  // Safe to press here because an existing install is answered with a message before any modal
  // window opens.
  Press(mw::按钮_嵌入);
  EXPECT_EQ(prompter.LastText(), "您已安装过[嵌入式一键存档]。");
  EXPECT_EQ(prompter.messages.back().title, "错误");

  // The box is set before the slot button because the press combines both: checked with 按钮9 gives
  // adventure_3, unchecked with 按钮7 gives survival_2.
  SetChecked(C(mw::选择框4), true);
  Press(mw::按钮9);
  EXPECT_NE(ReadFile(Script()).find("SaveGame(\"adventure_3\")"), std::string::npos);
  SetChecked(C(mw::选择框4), false);
  Press(mw::按钮7);
  EXPECT_NE(ReadFile(Script()).find("SaveGame(\"survival_2\")"), std::string::npos);
  // The old slot name must be replaced, not joined by a second save call.
  EXPECT_EQ(ReadFile(Script()).find("adventure"), std::string::npos);
  // The label grows to its full width, waits, and shrinks away; the marked button
  // follows the script.
  for (int i = 0; i < 17; ++i) RunTimer(*mw, kSlotNoticeGrow);
  EXPECT_EQ(Width(C(mw::标签13)), 131);
  // When the label reaches full width, the grow timer stops and the shrink timer takes over, so
  // the two do not pull against each other.
  EXPECT_FALSE(mw->TimerRunning(kSlotNoticeGrow));
  EXPECT_TRUE(mw->TimerRunning(kSlotNoticeShrink));
  EXPECT_TRUE(Marked(mw::按钮7));
  EXPECT_FALSE(IsEnabled(C(mw::按钮7)));
  // The bound of 20 ticks ends the loop even if the timer never stops; the checks after it then
  // fail instead of the test hanging.
  for (int i = 0; i < 20 && mw->TimerRunning(kSlotNoticeShrink); ++i) RunTimer(*mw, kSlotNoticeShrink);
  EXPECT_EQ(Width(C(mw::标签13)), 0);
  EXPECT_FALSE(mw->TimerRunning(kSlotNoticeShrink));

  // Uninstall takes out every hook line.
  WriteFile(Main(), kMain + kHook + "-- later\n" + kHook);
  prompter.messages.clear();
  Press(mw::按钮_卸载);
  // The question comes first and the result last, so the list was cleared before the press to make
  // index 0 the question.
  EXPECT_EQ(prompter.messages[0].text, "确定卸载?");
  EXPECT_EQ(prompter.LastText(), "卸载成功。");
  EXPECT_FALSE(patches::HasHook(ReadFile(Main())));
  Press(mw::按钮_卸载);
  EXPECT_EQ(prompter.LastText(), "您还没有安装过[嵌入式一键存档]。");
}

TEST_F(OneKeySaveTest, OlderGamesKeepOneSaveAndNeedAVersionChoice) {
  OpenMain();
  setup = patches::CreateOneKeySetup(mw->patches);
  // No version has been picked, so confirming only reports that and leaves the window open for
  // another try.
  SetupClick(ok::按钮1);
  EXPECT_EQ(prompter.LastText(), "请选择您的游戏版本。");
  EXPECT_TRUE(IsWindow(setup));
  // InstallWith overwrites the stored handle, so this window is destroyed first or teardown could
  // no longer reach it.
  DestroyWindow(setup);
  InstallWith(5, false);
  // For older games the written script is the template unchanged, without numbered slots. The slot
  // kind box therefore stays disabled and 按钮10 hidden.
  EXPECT_EQ(ReadFile(Script()), std::string(patches::kOneKeySaveTemplate));
  EXPECT_FALSE(IsEnabled(C(mw::选择框4)));
  EXPECT_FALSE(IsWindowVisible(C(mw::按钮10)));
}

TEST_F(OneKeySaveTest, SetupWindowWidensForNumberedSlotsAndNarrowsBack) {
  OpenMain();
  setup = patches::CreateOneKeySetup(mw->patches);
  EXPECT_EQ(Width(setup), 244);
  SetupClick(ok::单选框2);  // narrow already: nothing moves
  // Sends the timer message directly, so the animation does not depend on real time. Twelve ticks
  // are enough for the whole change of 55 pixels, from 244 to 299.
  for (int i = 0; i < 12; ++i) SendMessageW(setup, WM_TIMER, 1, 0);
  EXPECT_EQ(Width(setup), 244);
  SetupClick(ok::单选框1);
  // Reads the style bit because IsWindowVisible would also require the parent window to be
  // visible.
  EXPECT_TRUE(GetWindowLongW(S(ok::按钮2), GWL_STYLE) & WS_VISIBLE);  // "*重要说明*" shows
  for (int i = 0; i < 12; ++i) SendMessageW(setup, WM_TIMER, 1, 0);
  EXPECT_EQ(Width(setup), 299);
  // The group box grows by the same 55 pixels as the window, from 222 to 277, which keeps its
  // margins.
  EXPECT_EQ(Width(S(ok::分组框1)), 277);
  SetupClick(ok::单选框2);
  for (int i = 0; i < 12; ++i) SendMessageW(setup, WM_TIMER, 1, 0);
  EXPECT_EQ(Width(setup), 244);
  EXPECT_EQ(Width(S(ok::分组框1)), 222);
  EXPECT_FALSE(GetWindowLongW(S(ok::按钮2), GWL_STYLE) & WS_VISIBLE);
  // BM_CLICK is sent straight to the control, so the button still answers while hidden.
  SetupClick(ok::按钮2);
  EXPECT_EQ(prompter.messages.back().title, "Attention!");
  EXPECT_EQ(prompter.LastText(), std::string(patches::kWarningText));
}

TEST_F(OneKeySaveTest, StartShowsTheScriptsSlotAndRemovesAnOldScriptOnce) {
  // Slot 4 of the adventure kind is written before the window opens, so the marked 按钮8 and the
  // checked box can only come from reading the script.
  WriteFile(Script(), patches::ChangeSlot(patches::OneKeySaveScript(5, true), 4, true));
  OpenMain();
  EXPECT_TRUE(Marked(mw::按钮8));
  EXPECT_FALSE(IsEnabled(C(mw::按钮8)));
  EXPECT_TRUE(IsEnabled(C(mw::按钮3)));
  EXPECT_TRUE(IsChecked(C(mw::选择框4)));
  // The check runs at start, so the window is closed and reopened to run it again on the new
  // files.
  CloseMain();

  // An old script calls SaveGame() without a slot name.
  WriteFile(Script(), "TheInput:AddKeyUpHandler(KEY_F5, function() SaveGame() end)\n");
  WriteFile(Main(), kMain + kHook);
  prompter.messages.clear();
  OpenMain();
  EXPECT_FALSE(FileExists(Script()));
  EXPECT_EQ(ReadFile(Main()), kMain);
  // ASSERT stops the test here when the count is wrong, so messages[0] below is not read from an
  // empty list.
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "旧版一键存档已卸载。\r\n如需继续使用，请重新嵌入。");
  EXPECT_FALSE(IsEnabled(C(mw::选择框4)));
  CloseMain();
  prompter.messages.clear();
  OpenMain();
  // The first start removed both script and hook, so the second finds nothing old and stays
  // silent.
  EXPECT_TRUE(prompter.messages.empty());
}

// Whatever goes wrong, the player is told which file, is never told it worked, and
// main.lua and OneKeySave.lua keep their exact bytes (a half-done install or uninstall
// can stop the game from loading).
TEST_F(OneKeySaveTest, FailuresNameTheFileAndLeaveBothScriptsAsTheyWere) {
  // InstallButton covers the checks made before the setup window opens; Confirm skips that button
  // and covers the checks made again when the window is confirmed.
  enum class Act { InstallButton, Confirm, Uninstall, Slot };
  const std::string hooked = kMain + kHook;
  const std::string current = patches::OneKeySaveScript(5, true);
  const std::string older = "TheInput:AddKeyUpHandler(KEY_F5, function() SaveGame() end)\n";
  OpenMain();
  struct Row {
    const char* what;
    Act act;
    std::optional<std::string> main, script;
    bool onScript;  // the fault is on OneKeySave.lua, else on main.lua
    Fault fault;
    std::string message;  // followed by the path of the spoilt file
  } rows[] = {
      {"install button, no main.lua", Act::InstallButton, kMain, std::nullopt, false, Fault::Missing, kNoScriptsFolder},
      {"install button, empty main.lua", Act::InstallButton, kMain, std::nullopt, false, Fault::Empty, kNoScriptsFolder},
      {"install button, main.lua held", Act::InstallButton, kMain, std::nullopt, false, Fault::Held, kReadFailed},
      {"install, no main.lua", Act::Confirm, kMain, std::nullopt, false, Fault::Missing, kNoScriptsFolder},
      {"install, empty main.lua", Act::Confirm, kMain, std::nullopt, false, Fault::Empty, kNoScriptsFolder},
      {"install, main.lua held", Act::Confirm, kMain, std::nullopt, false, Fault::Held, kReadFailed},
      {"install, main.lua unwritable", Act::Confirm, kMain, std::nullopt, false, Fault::Unwritable, Unwritten("嵌入失败。")},
      {"install, main.lua unwritable over an older script", Act::Confirm, kMain, older, false, Fault::Unwritable,
       Unwritten("嵌入失败。")},
      {"install, OneKeySave.lua held", Act::Confirm, kMain, older, true, Fault::Held, kReadFailed},
      {"uninstall, no main.lua", Act::Uninstall, hooked, current, false, Fault::Missing, kNoScriptsFolder},
      {"uninstall, empty main.lua", Act::Uninstall, hooked, current, false, Fault::Empty, kNoScriptsFolder},
      {"uninstall, main.lua held", Act::Uninstall, hooked, current, false, Fault::Held, kReadFailed},
      {"uninstall, main.lua unwritable", Act::Uninstall, hooked, current, false, Fault::Unwritable, Unwritten("卸载失败。")},
      {"slot, no OneKeySave.lua", Act::Slot, hooked, current, true, Fault::Missing, std::string(patches::kSlotScriptMissing)},
      {"slot, no save call", Act::Slot, hooked, "--new\n-- nothing to save\n", true, Fault::None,
       std::string(patches::kSlotScriptMissing)},
      {"slot, OneKeySave.lua held", Act::Slot, hooked, current, true, Fault::Held, kReadFailed},
      {"slot, OneKeySave.lua unwritable", Act::Slot, hooked, current, true, Fault::Unwritable, Unwritten("更换失败。")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string target = r.onScript ? Script() : Main();
    std::unique_ptr<Held> held = Prepare(r.main, r.script, target, r.fault);
    std::optional<std::string> main = r.main, script = r.script;
    // Refers to whichever expected value the fault touches, so the two lines below adjust only
    // that file. For a Missing fault on main.lua, main becomes nullopt and script keeps the row's
    // value.
    std::optional<std::string>& spoilt = r.onScript ? script : main;
    if (r.fault == Fault::Missing) spoilt.reset();
    if (r.fault == Fault::Empty) spoilt = "";
    prompter.messages.clear();
    // Stops any label animation, so that a running grow timer at the end of the row can only come
    // from this row's action.
    mw->SetTimerInterval(kSlotNoticeGrow, 0);
    switch (r.act) {
      case Act::InstallButton: {
        g_setupOpened = false;
        // If the press wrongly opens the modal window, its message loop fires this after about 50
        // ms and CloseSetup ends it. If the press returns at once, nothing dispatches the timer
        // and g_setupOpened stays false.
        UINT_PTR t = SetTimer(nullptr, 0, 50, CloseSetup);
        Press(mw::按钮_嵌入);
        KillTimer(nullptr, t);
        EXPECT_FALSE(g_setupOpened);
        break;
      }
      case Act::Confirm: InstallWith(12, true); break;
      case Act::Uninstall: Press(mw::按钮_卸载); break;
      case Act::Slot: Press(mw::按钮9); break;
    }
    // Released before the files are compared, because the exclusive handle would block the test's
    // own reads too.
    held.reset();
    // Clears the folder that blocks the replacement, or the fault would carry over into later
    // rows.
    RemoveTree(target + ".lktmp");
    EXPECT_EQ(Bytes(Main()), main);
    EXPECT_EQ(Bytes(Script()), script);
    EXPECT_EQ(prompter.LastText(), r.message + target);
    EXPECT_TRUE(!prompter.messages.empty() && prompter.messages.back().title == "错误");
    // Looks through all messages, not just the last, so a success notice followed by an error is
    // caught as well.
    for (auto& m : prompter.messages) EXPECT_EQ(m.text.find("成功"), std::string::npos) << m.text;
    // main.lua is backed up only once it is known to be a readable game script.
    if (r.fault != Fault::Unwritable) {
      EXPECT_FALSE(FileExists(Backup()));
    }
    EXPECT_FALSE(mw->TimerRunning(kSlotNoticeGrow));  // no "更换成功。" label, no restart offer
    // A refused install can leave its window open, and the next Confirm row would overwrite the
    // handle.
    if (setup && IsWindow(setup)) DestroyWindow(setup);
  }
}

// At start an older release's script goes with its hook, but only when main.lua could be
// rewritten first; a script that cannot be read is never taken for an old one.
TEST_F(OneKeySaveTest, StartRemovesAnOldScriptOnlyWhenMainLuaCanBeRewritten) {
  const std::string hooked = kMain + kHook;
  const std::string current = patches::ChangeSlot(patches::OneKeySaveScript(5, true), 2, false);
  const std::string older = "TheInput:AddKeyUpHandler(KEY_F5, function() SaveGame() end)\n";
  struct Row {
    const char* what;
    std::string script;
    bool onScript;
    Fault fault;
    std::string message;
  } rows[] = {
      {"main.lua held", older, false, Fault::Held, kReadFailed},
      {"main.lua unwritable", older, false, Fault::Unwritable, Unwritten(std::string(patches::kOldOneKeySaveNotRemoved))},
      {"current script held", current, true, Fault::Held, kReadFailed},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string target = r.onScript ? Script() : Main();
    // The fault has to be in place before OpenMain, as the start check under test runs while the
    // window opens.
    std::unique_ptr<Held> held = Prepare(hooked, r.script, target, r.fault);
    prompter.messages.clear();
    OpenMain();
    held.reset();
    RemoveTree(target + ".lktmp");
    EXPECT_EQ(Bytes(Main()), hooked);
    // The script must stay while the hook does, since main.lua would otherwise require a file that
    // is gone.
    EXPECT_EQ(Bytes(Script()), r.script);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, r.message + target);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    CloseMain();
  }
  // Released, the old script and its hook go as before.
  Prepare(hooked, older, Main(), Fault::None);
  prompter.messages.clear();
  OpenMain();
  // With the fault removed, the same files lead to the full cleanup, which shows that the rows
  // above were stopped by the fault and not by their content.
  EXPECT_EQ(Bytes(Main()), kMain);
  EXPECT_FALSE(FileExists(Script()));
  EXPECT_EQ(prompter.LastText(), std::string(patches::kOldOneKeySaveRemoved));
}

}  // namespace
}  // namespace lk::test
