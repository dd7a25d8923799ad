#include "ui/presentation.h"

#include <string>
#include <vector>

#include "base/core/textconv.h"
#include "base/dpi.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "online/core/online_settings.h"
#include "online/internet.h"
#include "ui/changelog_window.h"
#include "ui/core/web_address.h"

namespace lk::ui {

namespace set = settings;

namespace {

constexpr const char* kAdvNarrowCaption = "╲\r\nA\r\nD\r\nV\r\n╱";
constexpr const char* kAdvWideCaption = "╱\r\nA\r\nD\r\nV\r\n╲";
constexpr const char* kAdvBarCaption = "╲ A D V ╱";
constexpr UINT kFadePeriodMs = 10;

// The game-control group: the box, the controls always shown with it, and the key-edit
// labels and boxes shown only while keys are edited.
constexpr int kGameGroupShown[] = {mw::kGameGroup, mw::kHotkeysCheck, mw::按钮_重启游戏, mw::按钮_暂停游戏,
                                   mw::按钮_游戏截图, mw::按钮_终止游戏, mw::按钮_隐藏游戏, mw::按钮_游戏透明度};
constexpr int kGameGroupKeyEdit[] = {mw::kRunKeyLabel, mw::kPauseKeyLabel, mw::kShotKeyLabel, mw::kKillKeyLabel, mw::kHideKeyLabel,
                                     mw::组合框_R, mw::组合框_P, mw::组合框_S, mw::组合框_K, mw::组合框_H};
constexpr int kOneKeyGroup[] = {mw::按钮_嵌入, mw::按钮_卸载, mw::kOneKeySeparator, mw::kSlot1Button, mw::kSlot2Button, mw::kSlot3Button, mw::kSlot4Button};
constexpr int kClickGroup[] = {mw::kClickerKeyLabel, mw::组合框_C, mw::kClickerCheck};

// What the two arrangements move, in the order they are moved: the group boxes (with the
// controls drawn on them), the two big buttons and the screenshot key's label.
constexpr int kArranged[kArrangedCount] = {mw::kGameGroup, mw::kOneKeySaveGroup, mw::kClickerGroup, mw::按钮_CHK, mw::按钮_CHT, mw::kShotKeyLabel};

// One arrangement of the window: its menu item (and the other one), the stored Layout,
// the side button it shows (with its caption) and the one it hides, and the window's size.
struct Arrangement {
  int item, other;
  const char* layout;
  int sideButton, otherSideButton;
  const char* sideCaption;
  SIZE size;
};
// The horizontal arrangement is the one every window is built in: it puts the moved
// controls back where the window was built with them.
constexpr Arrangement kHorizontal{mi::横, mi::竖, "0", mw::按钮_AdvMODE, mw::按钮_AdvMODE2, kAdvNarrowCaption,
                                  {302, 300}};
constexpr Arrangement kVertical{mi::竖, mi::横, "1", mw::按钮_AdvMODE2, mw::按钮_AdvMODE, kAdvBarCaption,
                                {278, 322}};
// Where the vertical arrangement puts them (in the order of kArranged).
constexpr POINT kVerticalPlaces[kArrangedCount] = {{8, 272}, {8, 376}, {8, 439}, {168, 445}, {168, 382}, {136, 360}};

// Places and sizes here are design pixels (base/dpi.h).

void MoveTo(HWND window, int id, int x, int y) { MoveDesign(GetDlgItem(window, id), x, y); }

// A group box takes the controls drawn on it along (those made so far).
template <class Ids>
void MoveGroup(HWND window, int group, const Ids& members, int x, int y) {
  RECT r = DesignRectOf(GetDlgItem(window, group));
  int dx = x - r.left, dy = y - r.top;
  if (!dx && !dy) return;
  MoveTo(window, group, x, y);
  for (int id : members) {
    HWND c = GetDlgItem(window, id);
    if (!c) continue;
    RECT m = DesignRectOf(c);
    MoveTo(window, id, m.left + dx, m.top + dy);
  }
}

void Arrange(Presentation& p, const POINT (&places)[kArrangedCount]) {
  HWND w = p.ui->hwnd;
  for (int i = 0; i < kArrangedCount; ++i) {
    struct { int id, x, y; } pl{kArranged[i], places[i].x, places[i].y};
    switch (pl.id) {
      case mw::kGameGroup: {
        std::vector<int> members(std::begin(kGameGroupShown) + 1, std::end(kGameGroupShown));
        members.insert(members.end(), std::begin(kGameGroupKeyEdit), std::end(kGameGroupKeyEdit));
        MoveGroup(w, mw::kGameGroup, members, pl.x, pl.y);
        // "设置" rides on the group's frame.
        MoveTo(w, mw::kKeyEditButton, pl.x + 128, pl.y - 4);
        break;
      }
      case mw::kOneKeySaveGroup: MoveGroup(w, mw::kOneKeySaveGroup, kOneKeyGroup, pl.x, pl.y); break;
      case mw::kClickerGroup: MoveGroup(w, mw::kClickerGroup, kClickGroup, pl.x, pl.y); break;
      default: MoveTo(w, pl.id, pl.x, pl.y); break;
    }
  }
}

void ShowGameGroup(Presentation& p, bool show) {
  for (int id : kGameGroupShown) ShowWindow(p.ui->Ctl(id), show ? SW_SHOWNA : SW_HIDE);
  // The key boxes and their labels only while keys are being edited.
  bool editing = show && p.game && game::InKeyEditMode(*p.game);
  for (int id : kGameGroupKeyEdit) ShowWindow(p.ui->Ctl(id), editing ? SW_SHOWNA : SW_HIDE);
  ShowWindow(p.ui->Ctl(mw::kKeyEditButton), show ? SW_SHOWNA : SW_HIDE);
}

void ApplyAlpha(Presentation& p, int alpha) { game::SetLayeredAlpha(p.ui->hwnd, alpha, false); }

void StartFadeTimer(Presentation& p, int timer) { p.ui->SetTimerInterval(timer, kFadePeriodMs); }

// Converts a window's own text where the conversion changes it.
void ConvertWindowText(HWND h) {
  std::string text = GetText(h);
  std::string converted = Convert(text);
  if (converted != text) SetText(h, converted);
}

BOOL CALLBACK ConvertChild(HWND c, LPARAM) {
  wchar_t cls[16] = {};
  GetClassNameW(c, cls, 16);
  // Buttons, check boxes, group boxes and labels; the text boxes hold data, not captions.
  if (!lstrcmpiW(cls, L"BUTTON") || !lstrcmpiW(cls, L"STATIC")) ConvertWindowText(c);
  return TRUE;
}

void ConvertMenu(HMENU menu) {
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = nullptr;
    if (!GetMenuItemInfoW(menu, i, TRUE, &info)) continue;
    // The script switch names its script in that script's own characters, both ways.
    bool own = !info.hSubMenu && GetMenuItemID(menu, i) == (UINT)mi::正體字介面;
    if (!own && !(info.fType & MFT_SEPARATOR) && info.cch > 0) {
      std::wstring buf(info.cch + 1, L'\0');
      info.dwTypeData = buf.data();
      info.cch = (UINT)buf.size();
      if (GetMenuItemInfoW(menu, i, TRUE, &info)) {
        buf.resize(wcslen(buf.c_str()));
        std::string text = A(buf);
        std::string converted = Convert(text);
        if (converted != text) {
          std::wstring wide = W(converted);
          MENUITEMINFOW set{};
          set.cbSize = sizeof set;
          set.fMask = MIIM_STRING;
          set.dwTypeData = wide.data();
          SetMenuItemInfoW(menu, i, TRUE, &set);
        }
      }
    }
    if (info.hSubMenu) ConvertMenu(info.hSubMenu);
  }
}

}  // namespace

void OnForumItem(Presentation&) {
  std::string page = online::Setting(online::kKeyForumPage, online::kDefaultForumPage);
  // Only a web page: the shell would run a program named there just as readily.
  if (IsWebAddress(page)) ShellOpen(page);
}

void WidenToggle(Presentation& p) {
  HWND w = p.ui->hwnd;
  if (DesignSizeOf(w).cx != kWideWidth) {
    set::Set("ADV", "1");
    SetText(p.ui->Ctl(mw::按钮_AdvMODE), ShowText(kAdvWideCaption));
    ShowGameGroup(p, true);
    SizeDesign(w, kWideWidth, DesignSizeOf(w).cy);
  } else {
    set::Set("ADV", "0");
    SetText(p.ui->Ctl(mw::按钮_AdvMODE), ShowText(kAdvNarrowCaption));
    ShowGameGroup(p, false);
    SizeDesign(w, kNarrowWidth, DesignSizeOf(w).cy);
  }
  SetFocus(p.ui->Ctl(mw::kFocusSink));
}

namespace {
// Until the first move the controls stand where the window was built with them.
void KeepBuiltPlaces(Presentation& p) {
  if (p.builtPlacesKnown) return;
  for (int i = 0; i < kArrangedCount; ++i) {
    RECT r = DesignRectOf(p.ui->Ctl(kArranged[i]));
    p.builtPlaces[i] = {r.left, r.top};
  }
  p.builtPlacesKnown = true;
}

void UseArrangement(Presentation& p, const Arrangement& a, const POINT (&places)[kArrangedCount]) {
  p.ui->CheckMenu(a.other, false);
  p.ui->EnableMenu(a.other, true);
  p.ui->CheckMenu(a.item, true);
  p.ui->EnableMenu(a.item, false);
  set::Set("Layout", a.layout);
  SetText(p.ui->Ctl(a.sideButton), ShowText(a.sideCaption));
  SizeDesign(p.ui->hwnd, a.size.cx, a.size.cy);
  ShowGameGroup(p, false);
  Arrange(p, places);
  ShowWindow(p.ui->Ctl(a.sideButton), SW_SHOWNA);
  ShowWindow(p.ui->Ctl(a.otherSideButton), SW_HIDE);
}
}  // namespace

void ArrangeHorizontal(Presentation& p) {
  KeepBuiltPlaces(p);
  UseArrangement(p, kHorizontal, p.builtPlaces);
}

void ArrangeVertical(Presentation& p) {
  KeepBuiltPlaces(p);
  UseArrangement(p, kVertical, kVerticalPlaces);
}

void HalfTransparentToggle(Presentation& p) {
  p.halfTransparent = !p.halfTransparent;
  p.ui->CheckMenu(mi::半透明模式, p.halfTransparent);
  if (p.halfTransparent) {
    set::Set("Alpha", "1");
    p.fade = {kFullAlpha, kFadeStartStep};
  } else {
    set::Set("Alpha", "0");
    p.fade.step = 0;
  }
  StartFadeTimer(p, kHalfFade);
}

void ScriptToggle(Presentation& p) {
  bool toTraditional = !TraditionalInterfaceOn();
  SetCurrentDirection(toTraditional ? kConvToTraditional : kConvToSimplified);
  set::Set("CHT", toTraditional ? "1" : "0");
  p.ui->CheckMenu(mi::正體字介面, toTraditional);
  SetTraditionalInterface(toTraditional);
  if (p.halfTransparent) {
    ConvertAllTexts(p);
  } else if (p.scriptAtStart) {
    ConvertAllTexts(p);
    p.scriptAtStart = false;
  } else {
    // Dimmed while the texts change.
    p.fade = {kFullAlpha, kFadeStartStep};
    StartFadeTimer(p, kScriptFadeOut);
  }
}

void ConvertAllTexts(Presentation& p) {
  HWND w = p.ui->hwnd;
  SendMessageW(w, WM_SETREDRAW, FALSE, 0);
  EnumChildWindows(w, ConvertChild, 0);
  if (p.ui->menuBar) ConvertMenu(p.ui->menuBar);
  if (p.game && p.game->indicator) EnumChildWindows(p.game->indicator, ConvertChild, 0);
  ConvertChangelogTexts(ChangelogWindow());
  SendMessageW(w, WM_SETREDRAW, TRUE, 0);
  RedrawWindow(w, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  DrawMenuBar(w);
}

void ConvertNewControls(Presentation& p, std::span<const int> ids) {
  if (!TraditionalInterfaceOn()) return;
  for (int id : ids)
    if (HWND c = p.ui->Ctl(id)) ConvertChild(c, 0);
}

void OnHalfFadeTick(Presentation& p) {
  FadeTick t = p.halfTransparent ? FadeDownTick(p.fade) : FadeUpTick(p.fade);
  if (t.done) p.ui->SetTimerInterval(kHalfFade, 0);
  ApplyAlpha(p, t.alpha);
}

void OnScriptFadeOutTick(Presentation& p) {
  FadeTick t = FadeDownTick(p.fade);
  if (!t.done) {
    ApplyAlpha(p, t.alpha);
    return;
  }
  p.ui->SetTimerInterval(kScriptFadeOut, 0);
  ConvertAllTexts(p);
  ApplyAlpha(p, kHalfAlpha);
  StartFadeTimer(p, kScriptFadeIn);
}

void OnScriptFadeInTick(Presentation& p) {
  FadeTick t = FadeUpTick(p.fade);
  if (t.done) p.ui->SetTimerInterval(kScriptFadeIn, 0);
  ApplyAlpha(p, t.alpha);
}

void LayoutAtStart(Presentation& p) {
  std::string layout = set::Get("Layout");
  if (layout == "1") set::Del("Layout");
  if (layout == "1" || layout.empty()) layout = set::GetOrStore("Layout", "0");
  if (layout == "0") {
    p.ui->CheckMenu(mi::横, true);
    p.ui->EnableMenu(mi::横, false);
  }
}

void HalfTransparentAtStart(Presentation& p) {
  std::string alpha = set::Get("Alpha");
  if (alpha.empty()) set::Set("Alpha", "0");
  if (alpha == "1") HalfTransparentToggle(p);
}

void TraditionalAtStart(Presentation& p) {
  if (set::Get("CHT") == "1") {
    p.scriptAtStart = true;
    ScriptToggle(p);
  }
}

}  // namespace lk::ui
