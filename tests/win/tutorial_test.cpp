// The tutorial and changelog windows on real controls, opened from the main window.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/core/textconv.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "common/capture.h"
#include "game/picture.h"
#include "support.h"
#include "ui/changelog_window.h"
#include "ui/core/changelog.h"
#include "ui/core/tutorial.h"
#include "ui/tutorial_window.h"

namespace lk::test {
namespace {

using ui::Topic;

// Ends at the open bracket; each expected title adds the group's caption, the closing bracket and
// the topic's own words.
const std::string kTitleHead = "～论引申的重要性～            [";

HWND FindOwnWindow(const wchar_t* cls) {
  struct Find {
    const wchar_t* cls;
    HWND found;
  } f{cls, nullptr};
  // The callback is a plain function pointer and cannot capture, so the class name and the result
  // travel through the LPARAM. Returning FALSE stops at the first match; without one, found stays
  // null.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM lp) -> BOOL {
        auto* f = reinterpret_cast<Find*>(lp);
        wchar_t name[64] = {};
        GetClassNameW(h, name, 64);
        if (lstrcmpW(name, f->cls) != 0) return TRUE;
        f->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// The picture as the program carries it, 600 x 337 BGR.
game::Image24 CarriedPicture(int index) {
  // A missing resource returns the image as constructed, so callers check its size before they
  // rely on the pixels, or leave that to Distance.
  game::Image24 img;
  HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(110 + index), RT_RCDATA);
  if (!res) return img;
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, res)));
  // The resource is raw bytes with no terminator, so its length has to come from SizeofResource.
  game::DecodeJpeg(std::string(bytes, SizeofResource(nullptr, res)), img);
  return img;
}

// The picture area as it paints itself, 32-bit BGRX, top-down.
std::vector<std::uint32_t> PaintedArea(HWND window) {
  return testutil::PrintClient(GetDlgItem(window, tw::动画框1));
}

// Largest difference of a colour channel between what is painted and a picture blended
// over another at alpha (over = nullptr: the picture alone).
double Distance(const std::vector<std::uint32_t>& painted, const game::Image24& under, const game::Image24* over,
                int alpha) {
  // A size mismatch returns a value above any channel difference, so it breaks the upper bounds
  // the tests set. At 600 x 337 both sides come to 606600 bytes.
  if (painted.size() * 3 != under.bgr.size()) return 1e9;
  double worst = 0;
  for (size_t i = 0; i < painted.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      double want = under.bgr[i * 3 + k];
      // Alpha 255 leaves only the upper picture, 0 only the lower. With over 200, under 100 and
      // alpha 201 the result is (200 * 201 + 100 * 54) / 255, about 178.8; a bound of 1.0 accepts
      // that rounded either way.
      if (over) want = (over->bgr[i * 3 + k] * alpha + want * (255 - alpha)) / 255.0;
      worst = std::max(worst, std::abs(((painted[i] >> (8 * k)) & 0xFF) - want));
    }
  return worst;
}

class TutorialTest : public AppTest {
 protected:
  void SetUp() override {
    // The base comes first: OpenMain needs its folders, prompter and starter already in place.
    AppTest::SetUp();
    OpenMain();
    ShowWindow(mw->hwnd, SW_SHOW);
  }
  void TearDown() override {
    // The script switches are set through free functions, not the fixture, so one test's choice
    // would otherwise carry over into the next.
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
    AppTest::TearDown();
  }
  // Returns without entering a modal loop, so the test can drive the window step by step. The
  // caller destroys the window.
  HWND Open(Topic topic) {
    HWND w = ui::CreateTutorialWindow(*mw, topic);
    ShowWindow(w, SW_SHOW);
    return w;
  }
  static std::string TextOf(HWND w, int id) { return GetText(GetDlgItem(w, id)); }
  static bool On(HWND w, int id) { return IsWindowEnabled(GetDlgItem(w, id)) != 0; }
  // Sending WM_TIMER directly advances the fade by exactly one step, whatever the clock says.
  static void Tick(HWND w) { SendMessageW(w, WM_TIMER, tw::时钟1, 0); }
  // Sends the command straight to the window, so it arrives even when the button is disabled. The
  // page test needs this to press beyond the first and last page.
  static void Press(HWND w, int id) { SendMessageW(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(w, id)); }
  static void FadeOut(HWND w) {
    // A fade ends on its sixth tick; the cap of 20 keeps a timer that never stops from hanging the
    // test. With no fade under way the loop does nothing.
    for (int i = 0; i < 20 && ui::TutorialStateOf(w)->timerOn; ++i) Tick(w);
  }
};

// What the modal window showed when it opened from a main-window button.
struct Opened {
  // The flags start at the opposite of what the test expects, so a window that never opened fails
  // on each of them.
  bool open = false;
  bool mainEnabled = true;
  std::string title, text, number;
  bool previousOn = true;
};

// RunCommand does not return while the modal window is open, so a timer set beforehand does the
// looking: the modal loop dispatches it, it records the window and then presses the exit button.
Opened OpenFromMain(MainWindow& m, int buttonId) {
  // Static because the timer callback cannot capture; it is reset on each call so that nothing
  // from the previous case remains.
  static Opened seen;
  seen = {};
  UINT_PTR t = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    HWND w = FindOwnWindow(kTutorialClass);
    if (!w) return;
    seen.open = IsWindowVisible(w);
    seen.mainEnabled = IsWindowEnabled(Main()->hwnd);
    seen.title = GetText(w);
    seen.text = GetText(GetDlgItem(w, tw::标签1));
    seen.number = GetText(GetDlgItem(w, tw::标签2));
    seen.previousOn = IsWindowEnabled(GetDlgItem(w, tw::按钮_前));
    // Posted, not sent, so that the callback returns before the window handles the click and
    // closes.
    PostMessageW(GetDlgItem(w, tw::按钮_退出), BM_CLICK, 0, 0);
  });
  RunCommand(m, buttonId);
  // Needed when the command returned before the timer fired; after a normal run the timer is
  // already gone and this does nothing.
  KillTimer(nullptr, t);
  return seen;
}

TEST_F(TutorialTest, TheFocusedSecretButtonChoosesTheTopic) {
  struct {
    const char* what;
    int focus;  // a control of the main window given the focus before the command
    std::string title;
    std::string text;
  } cases[] = {
      {"one-key save group", mw::按钮10, kTitleHead + "一键存档] 引申用法：存档角色更换",
       std::string(ui::TutorialPageText(Topic::OneKeySave, 1))},
      {"keep-save group", mw::按钮11, kTitleHead + "死后不删档] 引申用法：尸体复活",
       std::string(ui::TutorialPageText(Topic::Revival, 1))},
      {"neither: the last topic stays", mw::按钮_备份, kTitleHead + "死后不删档] 引申用法：尸体复活",
       std::string(ui::TutorialPageText(Topic::Revival, 1))},
      {"back to one-key save", mw::按钮10, kTitleHead + "一键存档] 引申用法：存档角色更换",
       std::string(ui::TutorialPageText(Topic::OneKeySave, 1))},
  };
  // The cases build on each other: the third focuses neither secret button and expects the topic
  // chosen by the second, even though it sends the first button's command.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    HWND focus = mw->Ctl(c.focus);
    ShowWindow(focus, SW_SHOW);
    SetFocus(focus);
    // The focus is the input under test, so the case is pointless unless it really moved. It is
    // set anew each time because the modal window takes it away.
    ASSERT_EQ(GetFocus(), focus);
    // The command goes to the focused button's own id either way; only the focus decides.
    Opened seen = OpenFromMain(*mw, c.focus == mw::按钮_备份 ? mw::按钮10 : c.focus);
    EXPECT_TRUE(seen.open);
    EXPECT_FALSE(seen.mainEnabled) << "modal: the main window waits";
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.text, c.text);
    EXPECT_EQ(seen.number, "1/4");
    EXPECT_FALSE(seen.previousOn);
    EXPECT_EQ(FindOwnWindow(kTutorialClass), nullptr) << "退出 closed it";
    EXPECT_TRUE(IsWindowEnabled(mw->hwnd));
  }
}

TEST_F(TutorialTest, WindowAtItsDesignPlaces) {
  HWND w = Open(Topic::OneKeySave);
  ASSERT_NE(w, nullptr);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 606);
  EXPECT_EQ(r.bottom - r.top, 493);
  EXPECT_EQ(GetWindow(w, GW_OWNER), mw->hwnd);
  struct {
    int id, x, y, w, h;
    const char* caption;
  } places[] = {
      {tw::动画框1, 0, 0, 600, 337, nullptr},  {tw::标签1, 0, 338, 600, 56, nullptr},
      {tw::按钮_前, 216, 407, 72, 40, "上一页"}, {tw::按钮_后, 312, 407, 72, 40, "下一页"},
      {tw::标签2, 144, 415, 56, 24, "1/4"},     {tw::按钮_退出, 504, 408, 72, 40, "退出"},
  };
  for (auto& p : places) {
    HWND c = GetDlgItem(w, p.id);
    ASSERT_NE(c, nullptr) << p.id;
    RECT cr;
    GetWindowRect(c, &cr);
    // Turns the two screen corners into client coordinates, in which the design places are given.
    MapWindowPoints(nullptr, w, (POINT*)&cr, 2);
    EXPECT_EQ(cr.left, p.x) << p.id;
    EXPECT_EQ(cr.top, p.y) << p.id;
    EXPECT_EQ(cr.right - cr.left, p.w) << p.id;
    EXPECT_EQ(cr.bottom - cr.top, p.h) << p.id;
    // The picture area has no caption to compare, and the page text is checked by the page-turning
    // test.
    if (p.caption) {
      EXPECT_EQ(GetText(c), p.caption);
    }
  }
  DestroyWindow(w);
}

// Moved to a monitor at 150 %, the picture area grows to 900 x 506 and the picture, drawn
// for 96 DPI, is scaled to fill it: each of its pixels is found again where it lands.
TEST_F(TutorialTest, AtOneHundredFiftyPercentThePictureFillsItsScaledArea) {
  HWND w = Open(Topic::OneKeySave);
  ASSERT_NE(w, nullptr);
  RECT r;
  GetWindowRect(w, &r);
  // The message carries the new DPI in both words and a proposed window rectangle. 144 is 1.5
  // times 96, so 606 x 493 becomes 909 x 739; sending it by hand needs no second monitor.
  RECT suggested{r.left, r.top, r.left + (r.right - r.left) * 3 / 2, r.top + (r.bottom - r.top) * 3 / 2};
  SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(144, 144), (LPARAM)&suggested);
  RECT area;
  GetClientRect(GetDlgItem(w, tw::动画框1), &area);
  EXPECT_EQ(area.right, 900);
  // 337 * 1.5 is 505.5, rounded up.
  EXPECT_EQ(area.bottom, 506);
  std::vector<std::uint32_t> painted = PaintedArea(w);
  game::Image24 picture = CarriedPicture(ui::TutorialPictureIndex(Topic::OneKeySave, 1));
  ASSERT_EQ(picture.width, 600);
  ASSERT_EQ(painted.size(), (size_t)area.right * area.bottom);
  double total = 0;
  // (x + 0.5) * 1.5 equals (4x + 2) * 3 / 8 and so stays in integers: x = 1 samples column 2, x =
  // 599 column 899. The size checks above do not end the test, so the min calls hold the sample
  // inside an area that came out smaller.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      // The middle of the design pixel, 1.5 times as far from the corner.
      int sx = std::min<int>((4 * x + 2) * 3 / 8, area.right - 1), sy = std::min<int>((4 * y + 2) * 3 / 8, area.bottom - 1);
      std::uint32_t got = painted[(size_t)sy * area.right + sx];
      for (int k = 0; k < 3; ++k)
        total += std::abs((int)((got >> (8 * k)) & 0xFF) - picture.bgr[((size_t)y * picture.width + x) * 3 + k]);
    }
  // A mean is used where Distance takes the worst pixel, because scaling may blend neighbours
  // along sharp edges.
  EXPECT_LT(total / (picture.width * picture.height * 3.0), 10.0) << "mean difference per channel";
  DestroyWindow(w);
}

TEST_F(TutorialTest, PagesTurnWithTheirTextsNumbersAndButtons) {
  for (Topic topic : {Topic::OneKeySave, Topic::Revival}) {
    HWND w = Open(topic);
    struct {
      int press;
      int page;
      bool previousOn, nextOn;
    } steps[] = {
        {tw::按钮_前, 1, false, true}, {tw::按钮_后, 2, true, true}, {tw::按钮_后, 3, true, true},
        {tw::按钮_后, 4, true, false}, {tw::按钮_后, 4, true, false}, {tw::按钮_前, 3, true, true},
        {tw::按钮_前, 2, true, true},  {tw::按钮_前, 1, false, true}, {tw::按钮_前, 1, false, true},
    };
    // The walk starts with "previous" on page 1 and presses "next" once more on page 4; both must
    // leave the page where it is. Number and buttons are checked at once, the text after the fade.
    for (auto& s : steps) {
      SCOPED_TRACE(testing::Message() << "to page " << s.page);
      Press(w, s.press);
      EXPECT_EQ(TextOf(w, tw::标签2), ui::TutorialPageNumber(s.page));
      EXPECT_EQ(On(w, tw::按钮_前), s.previousOn);
      EXPECT_EQ(On(w, tw::按钮_后), s.nextOn);
      FadeOut(w);
      EXPECT_EQ(TextOf(w, tw::标签1), ui::TutorialPageText(topic, s.page));
      // KillTimer returns zero when no such timer exists, so a false result shows that the window
      // had already removed it.
      EXPECT_FALSE(KillTimer(w, tw::时钟1)) << "the timer stopped with the fade";
    }
    DestroyWindow(w);
  }
}

TEST_F(TutorialTest, TheOldPictureFadesOutOverTheNewOneAndRestartsOnAQuickClick) {
  HWND w = Open(Topic::Revival);
  // This topic's four pages use pictures 4 to 7, so page n shows picture n + 3.
  game::Image24 p1 = CarriedPicture(4), p2 = CarriedPicture(5), p3 = CarriedPicture(6);
  ASSERT_EQ(p1.width, 600);
  ASSERT_EQ(p1.height, 337);
  EXPECT_LT(Distance(PaintedArea(w), p1, nullptr, 0), 1.0) << "page 1 shows its picture";
  // Without this gap the later bounds of 1.0 could be met by the wrong picture.
  EXPECT_GT(Distance(PaintedArea(w), p2, nullptr, 0), 100.0) << "the pictures differ enough to tell";

  Press(w, tw::按钮_后);
  // The pointer is read again after every tick and click, so it shows the window's live state; it
  // must not be used once the window is destroyed.
  const ui::TutorialState* s = ui::TutorialStateOf(w);
  ASSERT_NE(s, nullptr);
  EXPECT_LT(Distance(PaintedArea(w), p2, &p1, 255), 1.0) << "page 1's picture still covers page 2's";
  struct {
    int transparency, alpha;
  } ticks[] = {{7, 237}, {21, 201}, {42, 147}, {70, 76}, {105, 0}};
  // Transparency grows by 7, 14, 21, 28 and 35. The alphas agree with 255 * (100 - transparency) /
  // 100 cut to an integer: 7 gives 237, 70 gives 76, and 105 lies past 100, so 0.
  for (auto& t : ticks) {
    Tick(w);
    EXPECT_EQ(s->transparency, t.transparency);
    EXPECT_TRUE(s->timerOn);
    EXPECT_LT(Distance(PaintedArea(w), p2, &p1, t.alpha), 1.0) << t.transparency;
  }
  // The fifth tick already hides the old picture but leaves the timer on; one more is needed to
  // end the fade.
  Tick(w);
  EXPECT_FALSE(s->timerOn) << "removed on the sixth tick";
  // Pages count from 1, so 0 stands for no page fading.
  EXPECT_EQ(s->fadingPage, 0);
  EXPECT_LT(Distance(PaintedArea(w), p2, nullptr, 0), 1.0);

  // A second click during a fade starts over from step 0 with the page just left.
  Press(w, tw::按钮_后);
  Tick(w);
  Tick(w);
  Press(w, tw::按钮_后);
  EXPECT_EQ(s->page, 4);
  // Page 2 was still fading when the click came; it is dropped and page 3 covers the new page in
  // full.
  EXPECT_EQ(s->fadingPage, 3);
  EXPECT_EQ(s->step, 0);
  EXPECT_LT(Distance(PaintedArea(w), CarriedPicture(7), &p3, 255), 1.0);
  Tick(w);
  // Back to the first step's value; had the interrupted fade run on, the third tick would have
  // given 42.
  EXPECT_EQ(s->transparency, 7);
  DestroyWindow(w);
}

TEST_F(TutorialTest, TraditionalInterfaceConvertsTheWindowsTexts) {
  // Both switches are set before Open, because the window converts its texts while it is being
  // created.
  SetCurrentDirection(kConvToTraditional);
  SetTraditionalInterface(true);
  // The main window's captions as the script switch leaves them.
  for (int id : {mw::分组框5, mw::分组框6}) SetText(mw->Ctl(id), ConvertText(GetText(mw->Ctl(id)), kConvToTraditional));
  // The titles are written out, not run through ConvertText, so a wrong conversion cannot appear
  // on both sides of the comparison.
  struct {
    Topic topic;
    std::string title;
  } cases[] = {
      {Topic::OneKeySave, "～論引申的重要性～            [一鍵存檔] 引申用法：存檔角色更換"},
      {Topic::Revival, "～論引申的重要性～            [死後不刪檔] 引申用法：屍體復活"},
  };
  for (auto& c : cases) {
    HWND w = Open(c.topic);
    EXPECT_EQ(GetText(w), c.title);
    EXPECT_EQ(TextOf(w, tw::按钮_前), "上一頁");
    EXPECT_EQ(TextOf(w, tw::按钮_后), "下一頁");
    EXPECT_EQ(TextOf(w, tw::按钮_退出), "退出");
    std::string page1 = ConvertText(std::string(ui::TutorialPageText(c.topic, 1)), kConvToTraditional);
    EXPECT_EQ(TextOf(w, tw::标签1), page1);
    // Makes sure that conversion changes this text; otherwise an unconverted label would pass the
    // check above.
    EXPECT_NE(page1, ui::TutorialPageText(c.topic, 1));
    Press(w, tw::按钮_后);
    FadeOut(w);
    // Page 2's text is set by the page turn, not at creation, so that path has to convert as well.
    EXPECT_EQ(TextOf(w, tw::标签1), ConvertText(std::string(ui::TutorialPageText(c.topic, 2)), kConvToTraditional));
    DestroyWindow(w);
  }
}

// Adds nothing of its own: it borrows the shown main window and the resetting of the script
// switches, and gives the changelog tests their own suite name.
class ChangelogTest : public TutorialTest {};

TEST_F(ChangelogTest, OpensFromTheMenuBesideTheMainWindowAndConfirmCloses) {
  RunCommand(*mw, mi::更新日志);
  HWND w = ui::ChangelogWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_TRUE(IsWindowEnabled(mw->hwnd)) << "not modal";
  EXPECT_EQ(GetWindow(w, GW_OWNER), mw->hwnd);
  EXPECT_EQ(GetText(w), "感谢使用 (/°ω°)/");
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 358);
  EXPECT_EQ(r.bottom - r.top, 312);
  HWND text = GetDlgItem(w, cl::编辑框1);
  EXPECT_EQ(GetText(text), ui::ChangelogText());
  EXPECT_TRUE(GetText(text).starts_with("1.77丨"));
  EXPECT_TRUE(GetWindowLongW(text, GWL_STYLE) & ES_READONLY);
  EXPECT_EQ(GetText(GetDlgItem(w, cl::标签1)), "Update info");
  EXPECT_EQ(GetText(GetDlgItem(w, cl::标签2)), "Larderkeep");
  // r held the outer window size until here; from now on it holds a control's place in client
  // coordinates.
  GetWindowRect(text, &r);
  MapWindowPoints(nullptr, w, (POINT*)&r, 2);
  EXPECT_EQ(r.left, 17);
  EXPECT_EQ(r.top, 39);
  EXPECT_EQ(r.right - r.left, 317);
  EXPECT_EQ(r.bottom - r.top, 187);
  HWND ok = GetDlgItem(w, cl::按钮1);
  EXPECT_EQ(GetText(ok), "确认");
  GetWindowRect(ok, &r);
  MapWindowPoints(nullptr, w, (POINT*)&r, 2);
  EXPECT_EQ(r.left, 136);
  EXPECT_EQ(r.top, 240);

  // The menu again brings the open window back rather than a second one.
  RunCommand(*mw, mi::更新日志);
  EXPECT_EQ(ui::ChangelogWindow(), w);
  // The same handle alone would not reveal an extra window, so all of the class are counted. The
  // callback returns TRUE throughout to visit every window of the thread, unlike FindOwnWindow.
  int windows = 0;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM lp) -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(h, name, 64);
        if (lstrcmpW(name, kChangelogClass) == 0) ++*reinterpret_cast<int*>(lp);
        return TRUE;
      },
      (LPARAM)&windows);
  EXPECT_EQ(windows, 1);

  // BM_CLICK goes through the button itself, which then notifies its parent, where Press would
  // skip that step.
  SendMessageW(ok, BM_CLICK, 0, 0);
  PumpPendingMessages();
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(ui::ChangelogWindow(), nullptr);
}

TEST_F(ChangelogTest, ConvertsOnCreationAndOnRequest) {
  SetCurrentDirection(kConvToTraditional);
  SetTraditionalInterface(true);
  HWND w = ui::OpenChangelogWindow(mw->hwnd);
  ASSERT_NE(w, nullptr);
  const std::string traditional = ConvertText(ui::ChangelogText(), kConvToTraditional);
  // Guards the next check: if conversion changed nothing, an unconverted text box would pass it.
  EXPECT_NE(traditional, ui::ChangelogText());
  EXPECT_EQ(GetText(GetDlgItem(w, cl::编辑框1)), traditional);
  EXPECT_EQ(GetText(w), "感謝使用 (/°ω°)/");
  EXPECT_EQ(GetText(GetDlgItem(w, cl::按钮1)), "確認");

  // Switching back converts the open window in the new direction.
  SetCurrentDirection(kConvToSimplified);
  SetTraditionalInterface(false);
  // The interface switch is already off, yet the texts must change: this call follows the current
  // direction, not the switch.
  ui::ConvertChangelogTexts(w);
  EXPECT_EQ(GetText(w), "感谢使用 (/°ω°)/");
  EXPECT_EQ(GetText(GetDlgItem(w, cl::按钮1)), "确认");
  // Compared with the round trip, not with the original text, because converting there and back
  // need not restore every character.
  EXPECT_EQ(GetText(GetDlgItem(w, cl::编辑框1)), ConvertText(traditional, kConvToSimplified));
  // Closed first, so that the next call has to create a window instead of finding this one.
  DestroyWindow(w);

  // With the interface off, a new window shows the history as written.
  w = ui::OpenChangelogWindow(mw->hwnd);
  // The direction is still set to simplified here, but creation converts only while the interface
  // switch is on, so the text must match the original exactly.
  EXPECT_EQ(GetText(GetDlgItem(w, cl::编辑框1)), ui::ChangelogText());
  DestroyWindow(w);
}

}  // namespace
}  // namespace lk::test
