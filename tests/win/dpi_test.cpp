// A window moved to a monitor of another DPI (WM_DPICHANGED) lays itself out again for
// it, and what the program does afterwards keeps counting in design pixels.
#include <windows.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "app/main_window.h"
#include "base/dpi.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "online/feedback_window.h"
#include "saves/path_dialog.h"
#include "support.h"

namespace lk::test {
namespace {

namespace set = settings;

struct Place {
  RECT rect;
  HFONT font;
  bool ownHeight;  // a drop-down list's field follows its font; an etched line is 2 pixels
  bool ownWidth;   // an etched line adds its edges
};

std::map<int, Place> Children(HWND window) {
  std::map<int, Place> all;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    RECT r;
    GetWindowRect(c, &r);
    MapWindowPoints(nullptr, window, (POINT*)&r, 2);
    wchar_t cls[16] = {};
    GetClassNameW(c, cls, 16);
    bool etched = !lstrcmpiW(cls, L"Static") && (GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ETCHEDHORZ;
    all[GetDlgCtrlID(c)] = {r, (HFONT)SendMessageW(c, WM_GETFONT, 0, 0), etched || !lstrcmpiW(cls, L"ComboBox"), etched};
  }
  return all;
}

// Moves the window to a monitor of that DPI, as Windows tells it: the new DPI and the
// window's place there, its size scaled.
void MoveToDpi(HWND window, int from, int to) {
  RECT r;
  GetWindowRect(window, &r);
  RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, to, from), r.top + MulDiv(r.bottom - r.top, to, from)};
  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(to, to), (LPARAM)&suggested);
}

bool Near(LONG got, int want) { return std::abs(got - want) <= 1; }

class DpiChangeTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    set::PrepareDataFolder();
    SetSetting("GameVersion", "11+");
    OpenMain();
  }
  RECT Design(int id) { return DesignRectOf(mw->Ctl(id)); }
};

TEST_F(DpiChangeTest, EveryWindowScalesItsControlsAndFontsAndComesBackExactly) {
  struct Case {
    const char* name;
    std::function<HWND()> window;
  } cases[] = {
      {"main", [&] { return mw->hwnd; }},
      {"path dialog", [&] { return saves::PathDialog(mw->saves); }},
      {"feedback", [&] { return online::CreateFeedbackWindow(mw->online, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND w = c.window();
    ASSERT_TRUE(w);
    const int start = DpiOf(w);
    ASSERT_EQ(start, kDesignDpi) << "the Windows tests run at 96 DPI";
    std::map<int, Place> before = Children(w);
    ASSERT_FALSE(before.empty());
    for (int dpi : {144, 192}) {
      MoveToDpi(w, start, dpi);
      EXPECT_EQ(DpiOf(w), dpi);
      std::map<int, Place> after = Children(w);
      ASSERT_EQ(after.size(), before.size());
      for (const auto& [id, p] : before) {
        const RECT& a = after[id].rect;
        const RECT& b = p.rect;
        EXPECT_TRUE(Near(a.left, ToPx(b.left, dpi)) && Near(a.top, ToPx(b.top, dpi)) &&
                    (p.ownWidth || Near(a.right - a.left, ToPx(b.right - b.left, dpi))) &&
                    (p.ownHeight || Near(a.bottom - a.top, ToPx(b.bottom - b.top, dpi))))
            << "control " << id << " at " << dpi << ": " << a.left << "," << a.top << " " << a.right - a.left << "x"
            << a.bottom - a.top;
        if (p.font) EXPECT_EQ(after[id].font, UiFont(dpi)) << "control " << id << " at " << dpi;  // lines and sliders keep none
      }
      MoveToDpi(w, dpi, start);
      std::map<int, Place> back = Children(w);
      for (const auto& [id, p] : before) {
        if (p.ownHeight) continue;
        EXPECT_TRUE(EqualRect(&back[id].rect, &p.rect)) << "control " << id << " back from " << dpi;
        EXPECT_EQ(back[id].font, p.font) << "control " << id << " back from " << dpi;
      }
    }
    if (w != mw->hwnd && w != mw->saves.pathDialog) DestroyWindow(w);
  }
}

// After the move the widening, the panel's slide and the arrangements still land on the
// design's places, now at 150 %.
TEST_F(DpiChangeTest, WideningSlidingAndArrangingAfterTheMoveLandOnTheDesignPlaces) {
  MoveToDpi(mw->hwnd, kDesignDpi, 144);
  EXPECT_EQ(DesignSizeOf(mw->hwnd).cx, kNarrowWidth);
  RunCommand(*mw, mw::按钮_AdvMODE);
  EXPECT_EQ(DesignSizeOf(mw->hwnd).cx, kWideWidth);
  RECT w;
  GetWindowRect(mw->hwnd, &w);
  EXPECT_TRUE(Near(w.right - w.left, ToPx(kWideWidth, 144)));

  EXPECT_EQ(Design(mw::分组框3).left, 696);
  RunCommand(*mw, mw::按钮_游戏透明度);
  for (int i = 0; i < 100 && mw->TimerRunning(kPanelSlideIn); ++i) RunTimer(*mw, kPanelSlideIn);
  EXPECT_EQ(Design(mw::分组框3).left, 696 - 190);
  EXPECT_EQ(Design(mw::选择框3).left, 696 - 190 + 9);
  RECT panel;
  GetWindowRect(mw->Ctl(mw::分组框3), &panel);
  MapWindowPoints(nullptr, mw->hwnd, (POINT*)&panel, 2);
  EXPECT_TRUE(Near(panel.left, ToPx(506, 144))) << panel.left;

  RunCommand(*mw, mi::竖, 0);
  EXPECT_EQ(DesignSizeOf(mw->hwnd).cx, 278);
  EXPECT_EQ(Design(mw::分组框5).left, 8);
  EXPECT_EQ(Design(mw::分组框5).top, 376);
  RunCommand(*mw, mi::横, 0);
  EXPECT_EQ(Design(mw::分组框5).left, 296);
  EXPECT_EQ(Design(mw::分组框5).top, 122);
}

}  // namespace
}  // namespace lk::test
