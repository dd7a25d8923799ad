// The update check and the feedback mail of the real program, against the loopback web and
// mail servers. The program runs from a folder of its own, with its online.ini beside it.
#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "common/loopback.h"
#include "e2e/driver.h"

namespace lk::e2e {
namespace {

using namespace testutil;

class OnlineE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(LoopbackHttp().empty()) << "no loopback servers (scripts/test.sh and wine-run.sh start them)";
    ResetDataFolder();
    WriteSetting("GameVersion", "11+");
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    folder = A(tmp) + UniqueToken("lk_online_e2e");
    CreateDir(folder);
    exe = folder + "\\Larderkeep.exe";
    ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\Larderkeep.exe").c_str(), W(exe).c_str(), FALSE));
    SetOnline("ProbeAddress", ProbeAddress());
  }
  void TearDown() override {
    app.Kill();
    RemoveTree(folder);
    ResetDataFolder();
  }
  void SetOnline(const std::string& key, const std::string& value) {
    settings::Write(folder + "\\online.ini", "Online", key, value);
  }
  HWND StartMain() { return app.StartShown(exe); }

  std::string folder, exe;
  App app;
};

TEST_F(OnlineE2E, CheckForUpdatesShowsTheAnswer) {
  std::string token = UniqueToken("e2e-upd");
  SetOnline("UpdatePage", ServePage(token, "<p>@<span>1.77</span>#http://dl.example/?a=1&amp;b=2@@</p>"));
  HWND main = StartMain();
  ASSERT_NE(main, nullptr);
  HWND button = Control(main, mw::按钮_CHK);
  ASSERT_EQ(Text(button), "检查更新");
  Click(button);
  EXPECT_TRUE(WaitFor([&] { return Text(button) == "v1.77 / v1.77\r\n已是最新版本"; }, 30000)) << Text(button);
  EXPECT_EQ(RecordedRequests(token).size(), 1u);
  // Four seconds later the button reads "检查更新" again.
  EXPECT_TRUE(WaitFor([&] { return Text(button) == "检查更新"; }, 30000)) << Text(button);
}

// A caption read with a time limit, so a frozen window fails the test instead of holding it.
bool TextWithin(HWND h, std::string& out) {
  wchar_t buf[512] = {};
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutW(h, WM_GETTEXT, 512, (LPARAM)buf, SMTO_ABORTIFHUNG, 5000, &got)) return false;
  out = A(buf);
  return true;
}

// An update page server that never answers, and one that sends a byte a second: the window
// keeps answering while the check runs, and closing it ends the program although the
// server would hold the fetch for ten minutes.
TEST_F(OnlineE2E, AStuckUpdatePageNeitherFreezesTheWindowNorHoldsTheProgram) {
  for (const char* mode : {"/silent", "/trickle"}) {
    SCOPED_TRACE(mode);
    SetOnline("UpdatePage", "http://" + LoopbackHttp() + mode);
    HWND main = StartMain();
    ASSERT_NE(main, nullptr);
    HWND button = Control(main, mw::按钮_CHK);
    Click(button);
    std::string caption;
    ASSERT_TRUE(WaitFor([&] { return TextWithin(button, caption) && caption == "-检查中-"; }, 30000)) << caption;
    for (int i = 0; i < 5; ++i) {
      DWORD_PTR r = 0;
      EXPECT_NE(SendMessageTimeoutW(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &r), 0u) << i;
      Sleep(300);
    }
    ASSERT_TRUE(TextWithin(button, caption));
    EXPECT_EQ(caption, "-检查中-");
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitExit(10000));
    app.Kill();
  }
}

TEST_F(OnlineE2E, SuggestionFromTheFeedbackWindowArrives) {
  std::string address = UniqueToken("e2e-fb") + "@lk.test";
  SetOnline("MailServer", LoopbackSmtp());
  SetOnline("MailAccount", LoopbackMailAccount());
  SetOnline("MailPassword", LoopbackMailPassword());
  SetOnline("FeedbackAddress", address);
  HWND main = StartMain();
  ASSERT_NE(main, nullptr);
  Click(Control(main, mw::按钮2));  // "我要提议"
  HWND window = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (window = app.Window(kFeedbackClass, true)) != nullptr; }));
  EXPECT_EQ(Text(Control(window, fw::分组框1)), "您的建议是..");
  EXPECT_FALSE(IsWindowEnabled(main));
  std::wstring text = L"\u5e0c\u671b\u80fd\u81ea\u52a8\u5907\u4efd\r\nplease";  // 希望能自动备份
  SendMessageW(Control(window, fw::编辑框1), WM_SETTEXT, 0, (LPARAM)text.c_str());
  HWND send = Control(window, fw::按钮1);
  Click(send);
  EXPECT_TRUE(WaitFor([&] { return Text(send) == "发送成功"; }, 60000)) << Text(send);
  ReceivedMail m = LastMail(address);
  ASSERT_TRUE(m.found);
  EXPECT_EQ(m.Body(), "希望能自动备份\r\nplease");
  EXPECT_EQ(m.Header("Subject"), "LarderkeepDebugMessage");
  // The caption comes back, and closing the window gives the main window back.
  EXPECT_TRUE(WaitFor([&] { return Text(send) == "送信"; }, 30000));
  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(main) != 0; }));
}

}  // namespace
}  // namespace lk::e2e
