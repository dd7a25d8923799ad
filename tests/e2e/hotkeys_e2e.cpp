// Hotkeys, screenshots, transparency and the auto-clicker of the real program, driven
// from outside with real key presses against the fake game.
#include "common/test_util.h"
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "e2e/driver.h"
#include "game/core/screenshot.h"
#include "game/process.h"

namespace lk::e2e {
namespace {

using testutil::ReadShared;

constexpr int VkF(int n) { return VK_F1 + n - 1; }
// Long enough for anything a press could have started to show.
constexpr DWORD kSettleMs = 1500;

void Key(int vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = (WORD)vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}
// As long as a person holds a key: the poller shares its thread with the program's
// other timers, so a key held for a few milliseconds only may pass unseen.
void Press(int vk) {
  Key(vk, true);
  Sleep(200);
  Key(vk, false);
  Sleep(200);
}

int AlphaOf(HWND w) {
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED)) return -1;
  if (!GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
  return alpha;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
  return n;
}

class HotkeyE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataFolder();
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    static int n = 0;
    top = A(tmp) + "lk e2e keys " + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++n);
    RemoveTree(top);
    root = top + "\\饥荒運行";
    bin = root + "\\bin";
    shots = top + "\\截图";
    for (const auto& f : {top, root, bin, shots}) CreateDir(f);
    ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\dontstarve_steam.exe").c_str(),
                          W(bin + "\\dontstarve_steam.exe").c_str(), FALSE));
    WriteSetting("GamePath", root);
    WriteSetting("GameVersion", "11+");
    WriteSetting("ScreenshotPath", shots + "\\");
  }

  void StartApp() {
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  }

  // The game already showing its window when the program starts: its first status poll
  // captures that window (a game found before its window shows is left without one).
  HWND GameBeforeApp() {
    HWND w = StartFakeGame(bin, "dontstarve_steam.exe");
    StartApp();
    Sleep(1000);  // the first status poll
    return w;
  }
  // Keys go to the foreground window's program, and are lost when there is none; under
  // Wine the program does not see system-wide the keys its own window receives. The tests
  // press them while another program is in front, as a player in the game does: a program
  // just started comes to the front.
  HWND Front() {
    static int n = 0;
    HWND w = StartFakeGame(top + "\\other" + std::to_string(++n), "notes.exe");
    if (!w) return nullptr;
    // Beside the game, not over it.
    SetWindowPos(w, nullptr, 780, 560, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    if (!WaitFor([&] { return GetForegroundWindow() == w; })) return nullptr;
    Sleep(kSettleMs);  // a key pressed the moment it comes to the front may get lost
    return w;
  }

  void TearDown() override {
    for (int vk : {VK_SHIFT, VkF(9), VkF(1), VkF(4), VkF(7), VkF(10), VkF(11), VkF(12)}) Key(vk, false);
    if (main && IsWindow(main)) PostMessageW(main, WM_CLOSE, 0, 0);
    app.WaitExit();
    app.Kill();
    EndLeftoverGames();
    RemoveTree(top);
    ResetDataFolder();
  }

  int GameStarts() { return Count(ReadShared(bin + "\\fake_input.log"), "start "); }
  HWND Ctl(int id) { return Control(main, id); }
  // As a pick from the list does: the selection, then its notification to the window.
  void PickKey(int box, int index) {
    SendMessageW(Ctl(box), CB_SETCURSEL, (WPARAM)index, 0);
    SendMessageW(main, WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), (LPARAM)Ctl(box));
  }

  // Starts the game with the run button and waits for its window.
  HWND RunGame() {
    int before = GameStarts();
    Click(Ctl(mw::按钮_重启游戏));
    HWND w = nullptr;
    WaitFor([&] {
      if (GameStarts() <= before) return false;
      w = proc::FindWindowOf(proc::kGameExe);
      return w != nullptr;
    }, 20000);
    return w;
  }
  unsigned long Heartbeat() {
    std::string s = ReadShared(bin + "\\fake_heartbeat.txt");
    return s.empty() ? 0 : std::stoul(s);
  }
  bool Beating() {
    unsigned long now = Heartbeat();
    return WaitFor([&] { return Heartbeat() > now; });
  }
  bool Frozen() {
    Sleep(200);
    unsigned long now = Heartbeat();
    Sleep(500);
    return Heartbeat() == now;
  }
  std::vector<std::string> Shots() {
    std::vector<std::string> names;
    ForEachFound(W(shots + "\\*"), [&](const WIN32_FIND_DATAW& fd) {
      names.push_back(A(fd.cFileName));
      return true;
    });
    return names;
  }

  App app;
  HWND main = nullptr;
  std::string top, root, bin, shots;
};

// The game controls outside the narrow window are made just after it shows: widening it
// and a run command sent the moment it shows both find them.
TEST_F(HotkeyE2E, WideningAndTheRunCommandWorkTheMomentTheWindowShows) {
  ASSERT_TRUE(app.Start());
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }, 20000));
  HWND adv = GetDlgItem(main, mw::按钮_AdvMODE);  // of the narrow window: there from the show on
  ASSERT_NE(adv, nullptr);
  Click(adv);
  PostMessageW(main, WM_COMMAND, MAKEWPARAM(mw::按钮_重启游戏, BN_CLICKED), 0);
  EXPECT_TRUE(WaitFor([&] { return GameStarts() == 1; }, 20000));
  RECT r;
  ASSERT_TRUE(WaitFor([&] { return GetWindowRect(main, &r) && r.right - r.left == 686; }));
  EXPECT_TRUE(IsWindowVisible(Ctl(mw::按钮_重启游戏)));
  EXPECT_EQ(Text(Ctl(mw::按钮_重启游戏)), "运行/重启游戏(F9)");
  EXPECT_EQ(ReadSetting("ADV"), "1");
}

TEST_F(HotkeyE2E, F9RestartsOnceHoweverLongHeldAndNeverUnderShift) {
  StartApp();
  ASSERT_NE(Front(), nullptr);
  EXPECT_EQ(Text(Ctl(mw::按钮_重启游戏)), "运行/重启游戏(F9)");
  Key(VkF(9), true);
  Sleep(800);
  Key(VkF(9), false);
  ASSERT_TRUE(WaitFor([&] { return GameStarts() == 1; }, 20000));
  Sleep(kSettleMs);
  EXPECT_EQ(GameStarts(), 1);

  // Shift+F9, and letting go of Shift while F9 stays down.
  Key(VK_SHIFT, true);
  Key(VkF(9), true);
  Sleep(200);
  Key(VK_SHIFT, false);
  Sleep(300);
  Key(VkF(9), false);
  Sleep(kSettleMs);
  EXPECT_EQ(GameStarts(), 1);

  // A plain press restarts again.
  Press(VkF(9));
  EXPECT_TRUE(WaitFor([&] { return GameStarts() == 2; }, 20000));
}

TEST_F(HotkeyE2E, HideThenF10BringsBothWindowsBackAndResumesTheGame) {
  HWND game = GameBeforeApp();
  ASSERT_NE(game, nullptr);
  Click(Ctl(mw::按钮_隐藏游戏));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main) && !IsWindowVisible(game); }));
  EXPECT_TRUE(Frozen());

  ASSERT_NE(Front(), nullptr);
  Press(VkF(10));
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) && IsWindowVisible(game); }));
  EXPECT_TRUE(Beating());
}

TEST_F(HotkeyE2E, MasterSwitchOffStopsTheGameKeysButNotHideBackOrTheClicker) {
  HWND game = GameBeforeApp();
  ASSERT_NE(game, nullptr);
  Click(Ctl(mw::选择框1));
  ASSERT_TRUE(WaitFor([&] { return Text(Ctl(mw::按钮_重启游戏)) == "运行/重启游戏"; }));
  EXPECT_EQ(ReadSetting("HotKey"), "false");
  const int starts = GameStarts();

  ASSERT_NE(Front(), nullptr);
  for (int f : {9, 11, 12, 4}) Press(VkF(f));
  Press(VkF(10));  // nothing hidden: nothing to bring back
  Sleep(kSettleMs);
  EXPECT_EQ(GameStarts(), starts);
  EXPECT_TRUE(IsWindow(game));
  EXPECT_TRUE(Beating()) << "paused or ended";
  EXPECT_TRUE(Shots().empty());
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(IsWindowVisible(game));

  // The clicker's key has no guard here.
  HWND enable = Ctl(mw::选择框2);
  Press(VkF(1));
  EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(enable); }));
  Press(VkF(1));
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(enable) != 0; }));

  // Hidden windows always come back with the hide key.
  Click(Ctl(mw::按钮_隐藏游戏));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main) && !IsWindowVisible(game); }));
  ASSERT_NE(Front(), nullptr);
  Press(VkF(10));
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) && IsWindowVisible(game); }));
  EXPECT_TRUE(Beating());
}

TEST_F(HotkeyE2E, KeyEditorRefusesTwoEqualKeys) {
  StartApp();
  Click(Ctl(mw::按钮5));
  ASSERT_TRUE(WaitFor([&] { return Text(Ctl(mw::按钮5)) == "保存"; }));
  EXPECT_TRUE(IsWindowVisible(Ctl(mw::组合框_R)));
  PickKey(mw::组合框_R, 10);  // F11, the pause key
  Click(Ctl(mw::按钮5));
  HWND box = app.WaitMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), "和已有快捷键冲突。");
  EXPECT_EQ(Text(box), "错误");
  Answer(box, IDOK);
  EXPECT_TRUE(WaitFor([&] { return app.MessageBoxWindow() == nullptr; }));
  EXPECT_EQ(Text(Ctl(mw::按钮5)), "保存");
  EXPECT_EQ(ReadSetting("HK_RunGame"), "9");

  PickKey(mw::组合框_R, 6);  // F7
  Click(Ctl(mw::按钮5));
  EXPECT_TRUE(WaitFor([&] { return Text(Ctl(mw::按钮5)) == "设置"; }));
  EXPECT_EQ(ReadSetting("HK_RunGame"), "7");
  EXPECT_EQ(Text(Ctl(mw::按钮_重启游戏)), "运行/重启游戏(F7)");
  ASSERT_NE(Front(), nullptr);
  Press(VkF(7));
  EXPECT_TRUE(WaitFor([&] { return GameStarts() == 1; }, 20000));
}

TEST_F(HotkeyE2E, F4WritesOnePictureOfTheClientAreaInEachFormat) {
  StartApp();
  HWND game = RunGame();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(Front(), nullptr);
  Sleep(800);
  RECT client;
  GetClientRect(game, &client);
  struct Case {
    int item;
    const char* ext;
  };
  for (const Case& c : {Case{0, ".png"}, Case{mi::截图JPG, ".jpg"}, Case{mi::截图BMP, ".bmp"}}) {
    SCOPED_TRACE(c.ext);
    for (const auto& f : Shots()) RemoveFile(shots + "\\" + f);
    if (c.item) Menu(main, c.item);
    Press(VkF(4));
    ASSERT_TRUE(WaitFor([&] {
      auto s = Shots();
      return s.size() == 1 && s[0].size() > 4 && s[0].substr(s[0].size() - 4) == c.ext;
    })) << (Shots().empty() ? "" : Shots()[0]);
    Sleep(300);
    auto names = Shots();
    ASSERT_EQ(names.size(), 1u) << "a temporary file was left behind";
    // Y-M-D h-m-s@r without leading zeros.
    const std::string& n = names[0];
    int y, mo, d, h, mi, s, r;
    char ext[8] = {};
    ASSERT_EQ(sscanf(n.c_str(), "%d-%d-%d %d-%d-%d@%d.%3s", &y, &mo, &d, &h, &mi, &s, &r, ext), 8) << n;
    EXPECT_EQ(n, std::to_string(y) + "-" + std::to_string(mo) + "-" + std::to_string(d) + " " +
                     std::to_string(h) + "-" + std::to_string(mi) + "-" + std::to_string(s) + "@" +
                     std::to_string(r) + c.ext);
    EXPECT_LT(r, 1000);
    std::string bytes = ReadShared(shots + "\\" + n);
    int w = 0, hgt = 0;
    if (std::string(c.ext) == ".png") {
      ASSERT_GT(bytes.size(), 24u);
      auto be = [&](size_t at) {
        return (int)((unsigned char)bytes[at] << 24 | (unsigned char)bytes[at + 1] << 16 |
                     (unsigned char)bytes[at + 2] << 8 | (unsigned char)bytes[at + 3]);
      };
      w = be(16);
      hgt = be(20);
      EXPECT_EQ(bytes[25], 2) << "24-bit RGB";
    } else if (std::string(c.ext) == ".bmp") {
      game::Image24 img;
      ASSERT_TRUE(game::ReadBmpFile(bytes, img));
      w = img.width;
      hgt = img.height;
    } else {
      // The frame header SOF0: height then width.
      size_t at = bytes.find("\xFF\xC0");
      ASSERT_NE(at, std::string::npos);
      hgt = (unsigned char)bytes[at + 5] << 8 | (unsigned char)bytes[at + 6];
      w = (unsigned char)bytes[at + 7] << 8 | (unsigned char)bytes[at + 8];
    }
    EXPECT_EQ(w, client.right);
    EXPECT_EQ(hgt, client.bottom);
  }
}

TEST_F(HotkeyE2E, F1ClicksAtTheCursorUntilPressedAgain) {
  StartApp();
  HWND game = RunGame();
  ASSERT_NE(game, nullptr);
  POINT origin{0, 0};
  ClientToScreen(game, &origin);
  SetCursorPos(origin.x + 50, origin.y + 60);
  ASSERT_NE(Front(), nullptr);
  std::string log = bin + "\\fake_input.log";

  Press(VkF(1));
  EXPECT_TRUE(WaitFor([&] { return Count(ReadShared(log), "WM_LBUTTONDOWN 50 60") >= 10; }));
  EXPECT_FALSE(IsWindowEnabled(Ctl(mw::选择框2)));
  Press(VkF(1));
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(Ctl(mw::选择框2)) != 0; }));
  int downs = Count(ReadShared(log), "WM_LBUTTONDOWN");
  Sleep(kSettleMs);
  EXPECT_EQ(Count(ReadShared(log), "WM_LBUTTONDOWN"), downs) << "still clicking";
  EXPECT_EQ(Count(ReadShared(log), "WM_LBUTTONUP"), downs);
}

TEST_F(HotkeyE2E, TransparencyBoxAndPanel) {
  StartApp();
  HWND game = RunGame();
  ASSERT_NE(game, nullptr);
  HWND box = Ctl(mw::选择框3);
  Click(box);
  EXPECT_TRUE(WaitFor([&] { return AlphaOf(game) == 150; })) << AlphaOf(game);
  Click(box);
  // Off: the game window is no longer layered, as before.
  EXPECT_TRUE(WaitFor([&] { return AlphaOf(game) == -1; })) << AlphaOf(game);

  auto left = [&] {
    RECT r;
    GetWindowRect(Ctl(mw::分组框3), &r);
    MapWindowPoints(nullptr, main, (POINT*)&r, 2);
    return (int)r.left;
  };
  HWND button = Ctl(mw::按钮_游戏透明度);
  EXPECT_EQ(left(), 696);
  Click(button);
  EXPECT_TRUE(WaitFor([&] { return Text(button) == "收回"; }));
  EXPECT_EQ(left(), 506);
  Click(button);
  EXPECT_TRUE(WaitFor([&] { return Text(button) == "游戏透明度调节"; }));
  EXPECT_EQ(left(), 696);
}

}  // namespace
}  // namespace lk::e2e
