// Display scaling of the real program: every window opened at 96, 144 (150 %) and 192
// (200 %) DPI, set the way a player sets it (LogPixels of the user's desktop). At 144 and
// 192 each window and each control stands at 1.5 / 2 times its place and size at 96 (a
// pixel of rounding either way), and no caption that fits at 96 is clipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/dpi.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/ids.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "e2e/driver.h"
#include "host/editor_fixture.h"

namespace lk::e2e {
namespace {

constexpr wchar_t kDesktopKey[] = L"Control Panel\\Desktop";

// The rectangles of one window: its outer (or client) size and each child's place in it.
struct Shot {
  SIZE size{};
  std::map<int, RECT> controls;
  std::map<int, bool> captionFits;
  std::map<int, std::string> captions;
  std::map<int, std::wstring> classes;
  std::map<int, LONG> styles;
};

// Sizes the controls take themselves: a drop-down list's field is as tall as its font
// needs, an etched line adds its edges to the width and is two pixels tall.
bool IsEtched(const Shot& s, int id) {
  return !lstrcmpiW(s.classes.at(id).c_str(), L"Static") && (s.styles.at(id) & SS_TYPEMASK) == SS_ETCHEDHORZ;
}
bool OwnHeight(const Shot& s, int id) { return !lstrcmpiW(s.classes.at(id).c_str(), L"ComboBox") || IsEtched(s, id); }

RECT PlaceIn(HWND c) {
  RECT r{};
  GetWindowRect(c, &r);
  MapWindowPoints(nullptr, GetParent(c), (POINT*)&r, 2);
  return r;
}

std::wstring ClassOf(HWND h) {
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  return cls;
}

// Whether the caption shows whole in the control at dpi, in the program's font: a
// single-line caption within the width left beside a button's frame or check mark, a
// wrapping one (labels, multi-line buttons) within the height.
bool CaptionFits(HWND c, int dpi) {
  std::wstring cls = ClassOf(c), text = W(Text(c));
  if (text.empty()) return true;
  LONG style = GetWindowLongW(c, GWL_STYLE);
  RECT r = PlaceIn(c);
  int w = r.right - r.left, h = r.bottom - r.top;
  int chrome = 0;
  bool wraps = false;
  if (!lstrcmpiW(cls.c_str(), L"Button")) {
    LONG type = style & BS_TYPEMASK;
    if (type == BS_GROUPBOX)
      chrome = ToPx(8, dpi);
    else if (type == BS_AUTOCHECKBOX || type == BS_CHECKBOX || type == BS_AUTORADIOBUTTON || type == BS_RADIOBUTTON)
      chrome = ToPx(13, dpi);
    else
      chrome = ToPx(4, dpi);
    wraps = (style & BS_MULTILINE) != 0;
  } else if (!lstrcmpiW(cls.c_str(), L"Static")) {
    if ((style & SS_TYPEMASK) == SS_ETCHEDHORZ) return true;
    wraps = !(style & SS_CENTERIMAGE);
  } else {
    return true;  // text boxes and lists hold data, not captions
  }
  WindowDc dc(nullptr);
  SelectedObject font(dc.get(), UiFont(dpi));
  RECT need{0, 0, w - chrome, 0};
  DrawTextW(dc.get(), text.c_str(), (int)text.size(), &need, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
  return need.right <= w - chrome && (!wraps || need.bottom <= h);
}

Shot Take(HWND window, int dpi, bool clientSize) {
  Shot s;
  RECT r{};
  if (clientSize)
    GetClientRect(window, &r);
  else
    GetWindowRect(window, &r);
  s.size = {r.right - r.left, r.bottom - r.top};
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    s.controls[id] = PlaceIn(c);
    s.classes[id] = ClassOf(c);
    s.styles[id] = GetWindowLongW(c, GWL_STYLE);
    s.captionFits[id] = CaptionFits(c, dpi);
    s.captions[id] = Text(c);
  }
  return s;
}

HANDLE SetContext(HANDLE context) {
  using Fn = HANDLE(WINAPI*)(HANDLE);
  static Fn set = (Fn)(void*)GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext");
  return set ? set(context) : nullptr;
}

// With LK_DPI_LOOK_MS set, each window at 144 DPI (or LK_DPI_LOOK_AT) stays that long in
// view, named on the output, for a screenshot of the display taken from outside.
void HoldForALook(const std::string& name, int dpi) {
  char ms[16] = {}, at[16] = {};
  if (!GetEnvironmentVariableA("LK_DPI_LOOK_MS", ms, sizeof ms)) return;
  if (atoi(GetEnvironmentVariableA("LK_DPI_LOOK_AT", at, sizeof at) ? at : "144") != dpi) return;
  printf("look: %s\n", name.c_str());
  fflush(stdout);
  Sleep((DWORD)atoi(ms));
}

class DpiE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // Rectangles of the other process as they are, not mapped to this process's DPI.
    SetContext((HANDLE)-3);  // per monitor
    DWORD size = sizeof savedDpi;
    hadDpi = RegGetValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", RRF_RT_REG_DWORD, nullptr, &savedDpi,
                          &size) == ERROR_SUCCESS;
    ResetDataFolder();
    root = MakeGameRoot("dpi", {"data", "data\\scripts"});
    ASSERT_TRUE(WriteFileAtomic(root + "\\data\\scripts\\main.lua", "require(\"mods\")\n"));
    ASSERT_TRUE(WriteFileAtomic(root + "\\data\\scripts\\tuning.lua", editor::testing::TuningCrLf()));
    ASSERT_TRUE(WriteFileAtomic(root + "\\data\\scripts\\recipe.lua", "require \"class\"\r\n"));
  }
  void TearDown() override {
    app.Kill();
    if (hadDpi)
      RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &savedDpi, sizeof savedDpi);
    else
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels");
    RemoveTree(root);
    ResetDataFolder();
  }

  void SetDpi(int dpi) {
    DWORD v = (DWORD)dpi;
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kDesktopKey, L"LogPixels", REG_DWORD, &v, sizeof v), ERROR_SUCCESS);
  }

  HWND WaitWindow(const wchar_t* cls) {
    HWND w = nullptr;
    WaitFor([&] { return (w = app.Window(cls, true)) != nullptr; });
    return w;
  }
  void CloseAndWait(HWND w) {
    PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(w); })) << "window left open";
  }

  // Every window of one run of the program at dpi, by name.
  std::map<std::string, Shot> Run(int dpi) {
    std::map<std::string, Shot> shots;
    SetDpi(dpi);
    ResetDataFolder();
    // A new data folder holds no copy of the tuning script: the game's scripts are as
    // shipped again too, or the editor would say it cannot back up an edited script.
    EXPECT_TRUE(WriteFileAtomic(root + "\\data\\scripts\\recipe.lua", "require \"class\"\r\n"));
    WriteSetting("GameVersion", "11+");
    WriteSetting("GamePath", root);
    WriteSetting("ADV", "1");  // the wide window, everything in view
    HWND main = app.StartShown();
    EXPECT_NE(main, nullptr);
    if (!main) return shots;
    auto take = [&](const std::string& name, HWND w, bool client = false) {
      EXPECT_NE(w, nullptr) << name << " at " << dpi;
      if (!w) return;
      shots[name] = Take(w, dpi, client);
      HoldForALook(name, dpi);
    };
    take("main", main);
    // The path dialog is made when "重设路径" first shows it; "确认" brings the main window back.
    Click(Control(main, mw::按钮1));
    EXPECT_TRUE(WaitFor([&] { HWND d = app.PathDialog(); return d && IsWindowVisible(d); }));
    take("path dialog", app.PathDialog());
    if (HWND d = app.PathDialog()) Click(GetDlgItem(d, pd::按钮1));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(main) != 0; }));
    take("click notice", app.Window(kIndicatorClass));

    // The transparency panel slides in by its steps.
    HWND panelButton = Control(main, mw::按钮_游戏透明度);
    Click(panelButton);
    EXPECT_TRUE(WaitFor([&] { return Text(panelButton) == "收回" && IsWindowEnabled(panelButton); }));
    take("main, panel in", main);
    Menu(main, mi::竖);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(Control(main, mw::按钮_AdvMODE2)) != 0; }));
    take("main, vertical", main);
    Menu(main, mi::横);
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(Control(main, mw::按钮_AdvMODE)) != 0; }));
    // Widened again (the arrangement narrowed it), key-edit mode makes its key boxes inside
    // the game-control group.
    auto width = [&] {
      RECT r;
      GetWindowRect(main, &r);
      return r.right - r.left;
    };
    LONG narrow = width();
    Click(Control(main, mw::按钮_AdvMODE));
    EXPECT_TRUE(WaitFor([&] { return width() > narrow; }));
    Click(Control(main, mw::按钮5));
    EXPECT_TRUE(WaitFor([&] { HWND box = Control(main, mw::组合框_R); return box && IsWindowVisible(box); }));
    take("main, key edit", main);

    struct Opened {
      const char* name;
      const wchar_t* cls;
      std::function<void()> open;
      bool client = false;
    } windows[] = {
        {"backup limit", kLimitDialogClass, [&] { Menu(main, mi::排除条件设置); }},
        {"feedback", kFeedbackClass, [&] { Click(Control(main, mw::按钮2)); }},
        {"tutorial", kTutorialClass, [&] { Click(Control(main, mw::按钮10)); }},
        {"changelog", kChangelogClass, [&] { Menu(main, mi::更新日志); }},
        {"one-key setup", kOneKeySetupClass, [&] { Click(Control(main, mw::按钮_嵌入)); }},
        {"editor", kEditorClass, [&] { Click(Control(main, mw::按钮_CHT)); }, true},
    };
    for (const Opened& o : windows) {
      o.open();
      HWND w = WaitWindow(o.cls);
      take(o.name, w, o.client);
      if (!w) continue;
      if (!lstrcmpW(o.cls, kOneKeySetupClass)) {
        // "12版及以上" widens the window step by step.
        Click(Control(w, ok::单选框1));
        HWND important = Control(w, ok::按钮2);
        LONG width = 0;
        EXPECT_TRUE(WaitFor([&] {
          RECT r;
          GetWindowRect(w, &r);
          LONG before = width;
          width = r.right - r.left;
          // The eleven 10 ms steps are done when a step's time later nothing moved.
          return IsWindowVisible(important) && WaitTimerTick(w, 2 * 10) && GetWindowRect(w, &r) &&
                 width == r.right - r.left && width == before;
        }));
        take("one-key setup, widened", w);
      }
      CloseAndWait(w);
    }
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitExit());
    return shots;
  }

  App app;
  std::string root;
  DWORD savedDpi = 96;
  bool hadDpi = false;
};

bool Near(int got, int want) { return std::abs(got - want) <= 1; }

TEST_F(DpiE2E, EveryWindowScalesItsControlsAndKeepsItsCaptionsWhole) {
  std::map<std::string, Shot> base = Run(96);
  ASSERT_FALSE(base.empty());
  for (int dpi : {144, 192}) {
    std::map<std::string, Shot> scaled = Run(dpi);
    for (const auto& [name, want] : base) {
      SCOPED_TRACE(name + " at " + std::to_string(dpi));
      auto it = scaled.find(name);
      ASSERT_NE(it, scaled.end());
      const Shot& got = it->second;
      // A window wider than the screen is held to the screen's width.
      int wantWidth = std::min(ToPx(want.size.cx, dpi), GetSystemMetrics(SM_CXMAXTRACK));
      EXPECT_TRUE((Near(got.size.cx, wantWidth) || (wantWidth < ToPx(want.size.cx, dpi) && got.size.cx > wantWidth)) &&
                  Near(got.size.cy, ToPx(want.size.cy, dpi)))
          << "size " << got.size.cx << "x" << got.size.cy << ", at 96 " << want.size.cx << "x" << want.size.cy;
      EXPECT_EQ(got.controls.size(), want.controls.size());
      for (const auto& [id, r] : want.controls) {
        auto c = got.controls.find(id);
        if (c == got.controls.end()) {
          ADD_FAILURE() << "control " << id << " missing";
          continue;
        }
        const RECT& g = c->second;
        // The changelog's heading labels are as wide as their texts; an etched line sizes itself.
        bool fitted = (name == "changelog" && (id == cl::标签1 || id == cl::标签2)) || IsEtched(got, id);
        bool ownHeight = OwnHeight(got, id);
        EXPECT_TRUE(Near(g.top, ToPx(r.top, dpi)) && (ownHeight || Near(g.bottom - g.top, ToPx(r.bottom - r.top, dpi))) &&
                    (fitted || (Near(g.left, ToPx(r.left, dpi)) && Near(g.right - g.left, ToPx(r.right - r.left, dpi)))))
            << "control " << id << " \"" << want.captions.at(id) << "\": " << g.left << "," << g.top << " "
            << g.right - g.left << "x" << g.bottom - g.top << ", at 96 " << r.left << "," << r.top << " "
            << r.right - r.left << "x" << r.bottom - r.top;
        if (want.captionFits.at(id)) {
          EXPECT_TRUE(got.captionFits.at(id)) << "caption clipped: control " << id << " \"" << want.captions.at(id) << "\"";
        }
      }
    }
  }
}

}  // namespace
}  // namespace lk::e2e
