// Hotkeys, screenshots, transparency and the auto-clicker of the real program, driven
// from outside with real key presses against the fake game.
#include "common/test_util.h"
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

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
// Long enough for anything a press could have started to show. Only for what must not
// happen: an effect that never comes has no sign to wait for.
constexpr DWORD kSettleMs = 1500;
// A key that is not a hotkey: it tells when keys reach the program in front.
constexpr int kProbeKey = 'Q';

void Key(int vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = (WORD)vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}
int AlphaOf(HWND w) {
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED)) return -1;
  if (!GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
  return alpha;
}

// Asks each thread of the process for its suspend count (suspending it once more and
// letting go at once).
bool AllThreadsSuspended(DWORD pid) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  THREADENTRY32 te{};
  te.dwSize = sizeof te;
  int threads = 0, suspended = 0;
  for (BOOL more = Thread32First(snap, &te); more; more = Thread32Next(snap, &te)) {
    if (te.th32OwnerProcessID != pid) continue;
    ++threads;
    if (HANDLE t = OpenThread(THREAD_SUSPEND_RESUME, FALSE, te.th32ThreadID)) {
      DWORD before = SuspendThread(t);
      if (before != (DWORD)-1) {
        ResumeThread(t);
        if (before > 0) ++suspended;
      }
      CloseHandle(t);
    }
  }
  CloseHandle(snap);
  return threads > 0 && suspended == threads;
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
    // The first status poll: the save status, shown right after the game poll.
    EXPECT_TRUE(WaitFor([&] { return Text(Ctl(mw::kSaveStatus)) != "获取中.."; }));
    return w;
  }
  // Keys go to the foreground window's program, and are lost when there is none; under
  // Wine the program does not see system-wide the keys its own window receives. The tests
  // press them while another program is in front, as a player in the game does: a program
  // just started comes to the front.
  HWND Front() {
    static int n = 0;
    std::string folder = top + "\\other" + std::to_string(++n);
    HWND w = StartFakeGame(folder, "notes.exe");
    if (!w) return nullptr;
    frontLog = folder + "\\fake_input.log";
    // Beside the game, not over it.
    SetWindowPos(w, nullptr, 780, 560, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    if (!WaitFor([&] { return GetForegroundWindow() == w; })) return nullptr;
    // A key pressed the moment it comes to the front may get lost: until a harmless key
    // reaches it, keys do not reach the system.
    bool reached = WaitFor([&] {
      int before = FrontSaw(kProbeKey, false);
      Key(kProbeKey, true);
      Key(kProbeKey, false);
      return WaitFor([&] { return FrontSaw(kProbeKey, false) > before; }, 300);
    });
    return reached ? w : nullptr;
  }

  // How often the program in front received the key going down (or up).
  int FrontSaw(int vk, bool down) {
    std::string tail = std::string(down ? "WM_KEYDOWN " : "WM_KEYUP ") + std::to_string(vk) + "\r\n";
    return Count(ReadShared(frontLog), tail);
  }
  // The key goes down (or up) until the system's key state says so, as the program,
  // which is not in front either, reads it.
  bool Reached(int vk, bool down, DWORD timeoutMs = 5000) {
    Key(vk, down);
    return WaitFor([&] { return ((GetAsyncKeyState(vk) & 0x8000) != 0) == down; }, timeoutMs);
  }
  // The program's key poller, a timer of its UI thread, has sampled the keys since now.
  bool Sampled() { return WaitTimerTick(main, 2 * kHotkeyPollMs); }
  // The keys go down (or up) and the program has seen them so.
  bool Keys(std::initializer_list<int> keys, bool down) {
    for (int vk : keys)
      if (!Reached(vk, down)) return false;
    return Sampled();
  }
  // A person's press: the key is held until what it does shows, then let go.
  bool PressUntil(int vk, const std::function<bool()>& shown, DWORD timeoutMs = 20000) {
    bool down = Keys({vk}, true);
    bool ok = down && WaitFor(shown, timeoutMs);
    return Keys({vk}, false) && ok;
  }
  // A press the program must ignore.
  void PressIgnored(int vk) {
    ASSERT_TRUE(Keys({vk}, true));
    ASSERT_TRUE(Keys({vk}, false));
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
  // Paused: every thread of the game is suspended.
  bool Frozen(HWND game) {
    DWORD pid = 0;
    GetWindowThreadProcessId(game, &pid);
    return pid && WaitFor([&] { return AllThreadsSuspended(pid); });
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
  std::string top, root, bin, shots, frontLog;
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
  // Held until the game has started and shown its window, many polls long.
  ASSERT_TRUE(PressUntil(VkF(9), [&] { return GameStarts() == 1 && proc::FindWindowOf(proc::kGameExe); }));
  Sleep(kSettleMs);
  EXPECT_EQ(GameStarts(), 1);

  // Shift+F9, and letting go of Shift while F9 stays down.
  ASSERT_TRUE(Keys({VK_SHIFT, VkF(9)}, true));
  ASSERT_TRUE(Keys({VK_SHIFT}, false));
  ASSERT_TRUE(Keys({VkF(9)}, false));
  Sleep(kSettleMs);
  EXPECT_EQ(GameStarts(), 1);

  // A plain press restarts again.
  EXPECT_TRUE(PressUntil(VkF(9), [&] { return GameStarts() == 2; }));
}

TEST_F(HotkeyE2E, HideThenF10BringsBothWindowsBackAndResumesTheGame) {
  HWND game = GameBeforeApp();
  ASSERT_NE(game, nullptr);
  Click(Ctl(mw::按钮_隐藏游戏));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main) && !IsWindowVisible(game); }));
  EXPECT_TRUE(Frozen(game));

  ASSERT_NE(Front(), nullptr);
  EXPECT_TRUE(PressUntil(VkF(10), [&] { return IsWindowVisible(main) && IsWindowVisible(game); }));
  EXPECT_TRUE(Beating());
}

TEST_F(HotkeyE2E, MasterSwitchOffStopsTheGameKeysButNotHideBackOrTheClicker) {
  HWND game = GameBeforeApp();
  ASSERT_NE(game, nullptr);
  Click(Ctl(mw::kHotkeysCheck));
  ASSERT_TRUE(WaitFor([&] { return Text(Ctl(mw::按钮_重启游戏)) == "运行/重启游戏"; }));
  EXPECT_EQ(ReadSetting("HotKey"), "false");
  const int starts = GameStarts();

  ASSERT_NE(Front(), nullptr);
  for (int f : {9, 11, 12, 4}) PressIgnored(VkF(f));
  PressIgnored(VkF(10));  // nothing hidden: nothing to bring back
  Sleep(kSettleMs);
  EXPECT_EQ(GameStarts(), starts);
  EXPECT_TRUE(IsWindow(game));
  EXPECT_TRUE(Beating()) << "paused or ended";
  EXPECT_TRUE(Shots().empty());
  EXPECT_TRUE(IsWindowVisible(main));
  EXPECT_TRUE(IsWindowVisible(game));

  // The clicker's key has no guard here.
  HWND enable = Ctl(mw::kClickerCheck);
  EXPECT_TRUE(PressUntil(VkF(1), [&] { return !IsWindowEnabled(enable); }));
  EXPECT_TRUE(PressUntil(VkF(1), [&] { return IsWindowEnabled(enable) != 0; }));

  // Hidden windows always come back with the hide key.
  Click(Ctl(mw::按钮_隐藏游戏));
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main) && !IsWindowVisible(game); }));
  ASSERT_NE(Front(), nullptr);
  EXPECT_TRUE(PressUntil(VkF(10), [&] { return IsWindowVisible(main) && IsWindowVisible(game); }));
  EXPECT_TRUE(Beating());
}

TEST_F(HotkeyE2E, KeyEditorRefusesTwoEqualKeys) {
  StartApp();
  Click(Ctl(mw::kKeyEditButton));
  ASSERT_TRUE(WaitFor([&] { return Text(Ctl(mw::kKeyEditButton)) == "保存"; }));
  EXPECT_TRUE(IsWindowVisible(Ctl(mw::组合框_R)));
  PickKey(mw::组合框_R, 10);  // F11, the pause key
  Click(Ctl(mw::kKeyEditButton));
  HWND box = app.WaitMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), "和已有快捷键冲突。");
  EXPECT_EQ(Text(box), "错误");
  Answer(box, IDOK);
  EXPECT_TRUE(WaitFor([&] { return app.MessageBoxWindow() == nullptr; }));
  EXPECT_EQ(Text(Ctl(mw::kKeyEditButton)), "保存");
  EXPECT_EQ(ReadSetting("HK_RunGame"), "9");

  PickKey(mw::组合框_R, 6);  // F7
  Click(Ctl(mw::kKeyEditButton));
  EXPECT_TRUE(WaitFor([&] { return Text(Ctl(mw::kKeyEditButton)) == "设置"; }));
  EXPECT_EQ(ReadSetting("HK_RunGame"), "7");
  EXPECT_EQ(Text(Ctl(mw::按钮_重启游戏)), "运行/重启游戏(F7)");
  ASSERT_NE(Front(), nullptr);
  EXPECT_TRUE(PressUntil(VkF(7), [&] { return GameStarts() == 1; }));
}

TEST_F(HotkeyE2E, F4WritesOnePictureOfTheClientAreaInEachFormat) {
  StartApp();
  HWND game = RunGame();
  ASSERT_NE(game, nullptr);
  ASSERT_NE(Front(), nullptr);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(game) != 0; }));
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
    ASSERT_TRUE(PressUntil(VkF(4), [&] {
      auto s = Shots();
      return s.size() == 1 && s[0].size() > 4 && s[0].substr(s[0].size() - 4) == c.ext;
    })) << (Shots().empty() ? "" : Shots()[0]);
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

  EXPECT_TRUE(PressUntil(VkF(1), [&] { return Count(ReadShared(log), "WM_LBUTTONDOWN 50 60") >= 10; }));
  EXPECT_FALSE(IsWindowEnabled(Ctl(mw::kClickerCheck)));
  ASSERT_TRUE(PressUntil(VkF(1), [&] { return IsWindowEnabled(Ctl(mw::kClickerCheck)) != 0; }));
  int downs = Count(ReadShared(log), "WM_LBUTTONDOWN");
  Sleep(kSettleMs);
  EXPECT_EQ(Count(ReadShared(log), "WM_LBUTTONDOWN"), downs) << "still clicking";
  EXPECT_EQ(Count(ReadShared(log), "WM_LBUTTONUP"), downs);
}

TEST_F(HotkeyE2E, TransparencyBoxAndPanel) {
  StartApp();
  HWND game = RunGame();
  ASSERT_NE(game, nullptr);
  HWND box = Ctl(mw::kTransparencyCheck);
  Click(box);
  EXPECT_TRUE(WaitFor([&] { return AlphaOf(game) == 150; })) << AlphaOf(game);
  Click(box);
  // Off: the game window is no longer layered, as before.
  EXPECT_TRUE(WaitFor([&] { return AlphaOf(game) == -1; })) << AlphaOf(game);

  auto left = [&] {
    RECT r;
    GetWindowRect(Ctl(mw::kTransparencyGroup), &r);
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
