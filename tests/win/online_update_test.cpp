// The update button against the loopback web server: the request as it goes on the wire,
// every answer of the button, the slide, the caption reset and the traditional script.
#include <atomic>
#include <thread>

#include "base/core/textconv.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "common/loopback.h"
#include "online/core/online_settings.h"
#include "online/internet.h"
#include "support.h"

namespace lk::test {
namespace {

using namespace testutil;

std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class UpdateCheckTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_FALSE(LoopbackHttp().empty()) << "no loopback web server (scripts/test.sh and wine-run.sh start it)";
    CreateDirectoryW(W(settings::ExeFolder()).c_str(), nullptr);
    SetOnline("ProbeAddress", ProbeAddress());
  }
  void TearDown() override {
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
    AppTest::TearDown();
  }

  static void SetOnline(const std::string& key, const std::string& value) {
    settings::Write(online::SettingsFile(), "Online", key, value);
  }
  // A fresh main window that checks against `page`; returns the page's token.
  std::string OpenWithPage(const std::string& page, const std::string& own = kVersionTag) {
    std::string token = UniqueToken("upd");
    OpenWithAddress(page.empty() ? PageAddress(token) : ServePage(token, page), own);
    return token;
  }
  void OpenWithAddress(const std::string& address, const std::string& own = kVersionTag) {
    SetOnline("UpdatePage", address);
    CloseMain();
    opened.clear();
    OpenMain();
    mw->online.ownVersion = own;
    mw->online.openInBrowser = [this](const std::string& a) { opened.push_back(a); };
  }
  HWND Button() { return mw->Ctl(mw::按钮_CHK); }
  std::string Caption() { return GetText(Button()); }
  int ButtonLeft() {
    RECT r;
    GetWindowRect(Button(), &r);
    MapWindowPoints(nullptr, mw->hwnd, (POINT*)&r, 2);
    return r.left;
  }
  // Lets the window run until the check's worker has reported its answer.
  void WaitForAnswer() {
    for (DWORD start = GetTickCount(); mw->online.fetching && GetTickCount() - start < 120000;) WaitPumping(20);
    ASSERT_FALSE(mw->online.fetching) << "the check never ended";
  }
  // The slide tick by tick, the check, then the slide back until the button stands still.
  void RunCheck() {
    for (int i = 0; i < 20 && mw->TimerRunning(kUpdateSlideOut); ++i) RunTimer(*mw, kUpdateSlideOut);
    ASSERT_FALSE(mw->TimerRunning(kUpdateSlideOut));
    WaitForAnswer();
    for (int i = 0; i < 40 && mw->TimerRunning(kUpdateSlideBack); ++i) RunTimer(*mw, kUpdateSlideBack);
    ASSERT_FALSE(mw->TimerRunning(kUpdateSlideBack));
  }
  void ClickAndCheck() {
    RunCommand(*mw, mw::按钮_CHK);
    ASSERT_TRUE(mw->TimerRunning(kUpdateSlideOut));
    RunCheck();
  }

  std::vector<std::string> opened;
};

TEST_F(UpdateCheckTest, RequestGoesOnTheWireAsFixed) {
  std::string token = OpenWithPage("@1.77@@");
  ClickAndCheck();
  std::vector<RequestHead> got = RecordedRequests(token);
  ASSERT_EQ(got.size(), 1u);
  const RequestHead& h = got[0];
  EXPECT_EQ(h.requestLine, "GET /page/" + token + " HTTP/1.1");
  // Host and User-Agent come from WinINet, then our three headers in this order; nothing
  // else (no cache or proxy headers) and no body.
  std::vector<std::pair<std::string, std::string>> expected = {
      {"Host", LoopbackHttp()},
      {"User-Agent", "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"},
      {"Accept",
       "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
       "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*"},
      {"Referer", PageAddress(token)},
      {"Accept-Language", "zh-cn"},
  };
  EXPECT_EQ(h.headers, expected);
  EXPECT_EQ(h.body, "");
}

TEST_F(UpdateCheckTest, EveryAnswerOfTheButton) {
  struct Row {
    const char* name;
    std::string own;
    std::string page;     // UTF-8 as served; empty: nothing served (404 without a body)
    std::string caption;  // GBK
    bool offersDownload;  // tag "Update": the next click opens `download` without a new fetch
    std::string download;
    bool resets;          // the caption-reset timer runs
  };
  const std::string dl = "http://dl.example/get?id=7&f=zip";
  // Several 512-byte reads, with UTF-8 characters cut between them.
  std::string filler;
  for (int i = 0; i < 700; ++i) filler += Utf8(u8"饥荒");
  Row rows[] = {
      {"same, wrapped in spans", "1.77",
       filler + Utf8(u8"<html><p>最新版本：@<span>1.77</span>#http://dl.example/get?id=7&amp;f=zip@@</p></html>"),
       "v1.77 / v1.77\r\n已是最新版本", false, "", true},
      {"newer, escaped ampersand", "1.77", Utf8(u8"下载：@<span>1.8</span>#http://dl.example/get?id=7&amp;f=zip@@"),
       "v1.77 / v1.8\r\n再次点击\r\n以进入下载页", true, dl, false},
      {"older", "1.77", "@1.70#http://dl.example/@@", "v1.77 / v1.70\r\n您的版本\r\n比最新版还新!?", false, "", false},
      {"equal as a number, not as text", "1.77", "@1.770#http://dl.example/@@",
       "v1.77 / v1.770\r\n再次点击\r\n以进入下载页", true, "http://dl.example/", false},
      {"special edition", "Special", "@1.78#http://dl.example/@@", "vSP / v1.78\r\n您在使用特别版", false, "", false},
      {"percent-escaped @", "1.77", "%401.8#http://dl.example/x%40%40", "v1.77 / v1.8\r\n再次点击\r\n以进入下载页", true,
       "http://dl.example/x", false},
      {"missing block", "1.77", "<html>1.8#http://dl.example/</html>", "检查失败", false, "", true},
      {"file: download address", "1.77", "@1.8#file:///C:/windows/system32/calc.exe@@", "检查失败", false, "", true},
      {"page not found", "1.77", "", "检查失败", false, "", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string token = OpenWithPage(r.page, r.own);
    ClickAndCheck();
    EXPECT_EQ(Caption(), r.caption);
    EXPECT_EQ(mw->online.updateTag, r.offersDownload ? "Update" : "");
    EXPECT_EQ(mw->TimerRunning(kUpdateCaptionReset), r.resets);
    if (r.resets) {
      EXPECT_EQ(mw->timerInterval[kUpdateCaptionReset], 4000u);
    }
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(RecordedRequests(token).size(), 1u);

    RunCommand(*mw, mw::按钮_CHK);
    if (r.offersDownload) {
      // Opens the page, fetches nothing, and the tag stays: the next click opens it again.
      EXPECT_FALSE(mw->TimerRunning(kUpdateSlideOut));
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], r.download);
      RunCommand(*mw, mw::按钮_CHK);
      EXPECT_EQ(opened.size(), 2u);
      EXPECT_EQ(mw->online.updateTag, "Update");
      EXPECT_EQ(Caption(), r.caption);
    } else {
      EXPECT_TRUE(mw->TimerRunning(kUpdateSlideOut));
      EXPECT_FALSE(mw->TimerRunning(kUpdateCaptionReset));  // a click stops the caption reset
      RunCheck();
      EXPECT_TRUE(opened.empty());
    }
  }
}

TEST_F(UpdateCheckTest, ButtonSlidesRightAndBackToWhereItStood) {
  OpenWithPage("@1.77@@");
  const int left = ButtonLeft();
  EXPECT_EQ(mw->online.updateSteps, 19);
  RunCommand(*mw, mw::按钮_CHK);
  int expected = left;
  for (int step = 18; step >= 0; --step) {
    RunTimer(*mw, kUpdateSlideOut);
    expected += step;
    ASSERT_EQ(ButtonLeft(), expected) << "step " << step;
    if (step == 9) RunCommand(*mw, mw::按钮_CHK);  // a click while moving changes nothing
  }
  EXPECT_EQ(expected, left + 171);
  EXPECT_EQ(Caption(), "检查更新");
  RunTimer(*mw, kUpdateSlideOut);  // the check itself: handed to a worker
  EXPECT_TRUE(mw->online.fetching);
  RunCommand(*mw, mw::按钮_CHK);  // a click while it runs starts nothing
  EXPECT_FALSE(mw->TimerRunning(kUpdateSlideOut));
  WaitForAnswer();
  EXPECT_FALSE(mw->TimerRunning(kUpdateSlideOut));
  EXPECT_EQ(Caption(), "v1.77 / v1.77\r\n已是最新版本");
  for (int i = 0; i < 40 && mw->TimerRunning(kUpdateSlideBack); ++i) RunTimer(*mw, kUpdateSlideBack);
  EXPECT_FALSE(mw->TimerRunning(kUpdateSlideBack));
  EXPECT_EQ(ButtonLeft(), left);
  EXPECT_EQ(mw->online.updateSteps, 19);

  // The slide back alone, tick by tick: 18, 17, ... 0 pixels to the left.
  MoveControlsBy(mw->hwnd, {mw::按钮_CHK}, 171, 0);
  mw->SetTimerInterval(kUpdateSlideBack, 0);  // ticks by hand only
  expected = left + 171;
  for (int step = 18; step >= 0; --step) {
    online::OnSlideBackTick(mw->online);
    expected -= step;
    ASSERT_EQ(ButtonLeft(), expected) << "step " << step;
  }
  EXPECT_EQ(ButtonLeft(), left);
  EXPECT_EQ(mw->online.updateSteps, 19);
}

// Servers that hold the check: the window keeps answering, shows that it checks, and the
// whole check ends at its deadline however the server behaves.
TEST_F(UpdateCheckTest, StuckServersEndAtTheDeadline) {
  const std::string base = "http://" + LoopbackHttp();
  struct {
    const char* name;
    std::string probe, page;
    bool pageStarted;     // the probe answered: "-检查中-" shows
    std::string caption;  // at the deadline
  } rows[] = {
      {"page never answers", ProbeAddress(), base + "/silent", true, "检查失败"},
      // Its body holds a whole version block: a page cut short still offers nothing.
      {"page sends a byte a second", ProbeAddress(), base + "/trickle", true, "检查失败"},
      {"probe never answers", base + "/silent", base + "/trickle", false, "未联网"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    OpenWithAddress(r.page);
    SetOnline("ProbeAddress", r.probe);
    mw->online.checkDeadlineMs = 6000;
    RunCommand(*mw, mw::按钮_CHK);
    for (int i = 0; i < 20 && mw->TimerRunning(kUpdateSlideOut); ++i) RunTimer(*mw, kUpdateSlideOut);
    // The tick came back at once; the worker reports later.
    ASSERT_TRUE(mw->online.fetching);
    EXPECT_EQ(Caption(), "检查更新");
    if (r.pageStarted) {
      while (mw->online.fetching && Caption() != "-检查中-") WaitPumping(20);
      EXPECT_EQ(Caption(), "-检查中-");
    }
    // Another thread reaches the window while the check runs.
    std::atomic<int> answered{0}, done{0};
    std::thread other([&] {
      for (int i = 0; i < 5; ++i, Sleep(100)) {
        DWORD_PTR res = 0;
        if (SendMessageTimeoutW(mw->hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &res)) ++answered;
        ++done;
      }
    });
    // Pumping until every send has come back: the last one needs this thread to answer it.
    while (done < 5) WaitPumping(20);
    other.join();
    EXPECT_EQ(answered, 5);
    WaitForAnswer();
    EXPECT_EQ(Caption(), r.caption);
    EXPECT_EQ(mw->online.updateTag, "");
    EXPECT_TRUE(mw->TimerRunning(kUpdateSlideBack));
    for (int i = 0; i < 40 && mw->TimerRunning(kUpdateSlideBack); ++i) RunTimer(*mw, kUpdateSlideBack);
  }
  SetOnline("ProbeAddress", ProbeAddress());
}

// Closing the window while the worker still waits on a server ends the check; what the
// worker does afterwards reaches nothing, and the next window checks as usual.
TEST_F(UpdateCheckTest, ClosingTheWindowDuringACheck) {
  for (const char* mode : {"/silent", "/trickle"}) {
    SCOPED_TRACE(mode);
    OpenWithAddress("http://" + LoopbackHttp() + mode);
    RunCommand(*mw, mw::按钮_CHK);
    for (int i = 0; i < 20 && mw->TimerRunning(kUpdateSlideOut); ++i) RunTimer(*mw, kUpdateSlideOut);
    for (DWORD start = GetTickCount(); Caption() != "-检查中-" && GetTickCount() - start < 30000;) WaitPumping(20);
    ASSERT_EQ(Caption(), "-检查中-");
    CloseMain();
    WaitPumping(500);
  }
  OpenWithPage("@1.8#http://dl.example/@@");
  ClickAndCheck();
  EXPECT_EQ(Caption(), "v1.77 / v1.8\r\n再次点击\r\n以进入下载页");
}

TEST_F(UpdateCheckTest, CaptionReturnsAfterTheUpToDateAnswer) {
  OpenWithPage("@1.77@@");
  ClickAndCheck();
  ASSERT_EQ(mw->timerInterval[kUpdateCaptionReset], 4000u);
  RunTimer(*mw, kUpdateCaptionReset);
  EXPECT_EQ(Caption(), "检查更新");
  EXPECT_FALSE(mw->TimerRunning(kUpdateCaptionReset));
}

TEST_F(UpdateCheckTest, OfflineFetchesNothing) {
  std::string token = OpenWithPage("@1.8#http://dl.example/@@");
  SetOnline("ProbeAddress", "http://127.0.0.1:1/");  // nobody listens there
  ClickAndCheck();
  EXPECT_EQ(Caption(), "未联网");
  EXPECT_TRUE(RecordedRequests(token).empty());
  EXPECT_EQ(mw->online.updateTag, "");
  EXPECT_FALSE(mw->TimerRunning(kUpdateCaptionReset));
}

TEST_F(UpdateCheckTest, CaptionsInTheTraditionalInterface) {
  SetCurrentDirection(kConvToTraditional);
  SetTraditionalInterface(true);
  struct {
    std::string page;
    bool online;
    std::string caption;  // simplified
  } rows[] = {
      {"@1.70@@", true, "v1.77 / v1.70\r\n您的版本\r\n比最新版还新!?"},
      {"@1.8#http://dl.example/@@", true, "v1.77 / v1.8\r\n再次点击\r\n以进入下载页"},
      {"no block", true, "检查失败"},
      {"@1.77@@", false, "未联网"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.caption);
    OpenWithPage(r.page);
    if (!r.online) SetOnline("ProbeAddress", "http://127.0.0.1:1/");
    ClickAndCheck();
    SetOnline("ProbeAddress", ProbeAddress());
    std::string traditional = ConvertText(r.caption, kConvToTraditional);
    ASSERT_NE(traditional, r.caption);
    EXPECT_EQ(Caption(), traditional);
  }
  OpenWithPage("@1.77@@");
  ClickAndCheck();
  RunTimer(*mw, kUpdateCaptionReset);
  EXPECT_EQ(Caption(), "檢查更新");
}

TEST_F(UpdateCheckTest, SettingsComeFromTheFileBesideTheProgram) {
  EXPECT_EQ(online::SettingsFile(), settings::ExeFolder() + "\\online.ini");
  SetOnline("UpdatePage", "");
  EXPECT_EQ(online::Setting("UpdatePage", online::kDefaultUpdatePage), online::kDefaultUpdatePage);
  SetOnline("UpdatePage", "http://127.0.0.1:9/更新.html");  // GBK in the file
  EXPECT_EQ(online::Setting("UpdatePage", online::kDefaultUpdatePage), "http://127.0.0.1:9/更新.html");
  EXPECT_EQ(online::Setting("MailPassword"), "");
}

// Without a worker thread the check ends at once with what a page without an answer
// shows; nothing goes on the wire and the next click checks as ever.
TEST_F(UpdateCheckTest, NoWorkerEndsTheCheckAsAFailedPage) {
  std::string token = OpenWithPage("@1.77@@");
  FailWorkerStartsForTests(true);
  ClickAndCheck();
  FailWorkerStartsForTests(false);
  EXPECT_EQ(Caption(), "检查失败");
  EXPECT_TRUE(RecordedRequests(token).empty());
  ClickAndCheck();
  EXPECT_EQ(Caption(), "v1.77 / v1.77\r\n已是最新版本");
}

}  // namespace
}  // namespace lk::test
