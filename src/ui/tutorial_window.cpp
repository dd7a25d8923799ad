/*
 * Shows the tutorial as a modal popup with a picture, a text and a page number, blending the old
 * picture into the new one when the page changes. One heap-allocated state belongs to the window;
 * the message handler gets it directly, and the picture child finds it through its parent. A
 * button press moves the page in that state and starts a timer. Each tick advances the fade,
 * updates the text and repaints the child, which composes both pictures afresh from the state.
 */
#include "ui/tutorial_window.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/resources.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/picture.h"

namespace lk::ui {

using enum Ctl;

namespace {

// The index from TutorialPictureIndex is added to this, so index 3 loads resource 113.
constexpr int kFirstPictureResource = 110;  // RCDATA 110 .. 117, see resources.rc
// LoadPicture rejects other sizes, which lets Compose index both pictures and the canvas with one
// counter.
constexpr int kPictureW = 600, kPictureH = 337;
constexpr int kWindowW = 606, kWindowH = 493;
constexpr const wchar_t* kPictureClass = L"LarderkeepTutorialPicture";

// The labels start empty and OnCreated fills them. The picture child has its own window class, so
// OnCreated makes it separately; the text label begins at y 338, just below its 337 rows.
const ControlRow kTutorialControls[] = {
    {tw::标签1, Label, 0, "", 0, 338, 600, 56},
    {tw::按钮_前, Button, 0, "上一页", 216, 407, 72, 40},
    {tw::按钮_后, Button, 0, "下一页", 312, 407, 72, 40},
    {tw::标签2, Label, 0, "", 144, 415, 56, 24},
    {tw::按钮_退出, Button, 0, "退出", 504, 408, 72, 40},
};
constexpr size_t kTutorialControlCount = sizeof kTutorialControls / sizeof kTutorialControls[0];

// The window's own state, kept on the window.
struct Tutorial {
  const MainSurface* ui = nullptr;
  TutorialState state;
  game::Image24 pictures[kTutorialPages];  // empty when a picture could not be read
  // Kept between paints so that a fade reuses the storage instead of allocating it on each tick.
  std::vector<std::uint32_t> canvas;       // the picture area as drawn, 32-bit BGRX
};

// The class is checked before the cast because TutorialStateOf accepts any window, and another
// class may keep something else in its user data.
Tutorial* StateOf(HWND window) {
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  if (lstrcmpW(cls, kTutorialClass) != 0) return nullptr;
  return reinterpret_cast<Tutorial*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

game::Image24 LoadPicture(int index) {
  game::Image24 img;
  std::string_view bytes = ResourceData(kFirstPictureResource + index);
  if (bytes.empty() || !game::DecodeJpeg(std::string(bytes), img) || img.width != kPictureW ||
      img.height != kPictureH)
    return {};
  return img;
}

// Pages count from 1, the array from 0. A page outside the range, or one whose picture failed to
// load, gives null.
const game::Image24* PictureOf(const Tutorial& t, int page) {
  if (page < 1 || page > kTutorialPages) return nullptr;
  const game::Image24& img = t.pictures[page - 1];
  return img.bgr.empty() ? nullptr : &img;
}

// The current page's picture with the page left behind over it at the fade's opacity.
void Compose(Tutorial& t) {
  t.canvas.assign((size_t)kPictureW * kPictureH, 0x00FFFFFF);
  const game::Image24* under = PictureOf(t, t.state.page);
  const game::Image24* over = PictureOf(t, t.state.fadingPage);
  // With no picture to fade out the opacity is forced to 0, which keeps the loop below from
  // reading through a null `over`.
  const int a = over ? FadingAlpha(t.state) : 0;
  for (size_t i = 0; i < t.canvas.size(); ++i) {
    int c[3];
    for (int k = 0; k < 3; ++k) {
      int below = under ? under->bgr[i * 3 + k] : 255;
      // Adding 127 rounds to the nearest value: over 100, below 200 and opacity 128 give 38327 /
      // 255 = 150, where plain truncation would give 149.
      c[k] = a ? (over->bgr[i * 3 + k] * a + below * (255 - a) + 127) / 255 : below;
    }
    t.canvas[i] = (std::uint32_t)c[0] | (std::uint32_t)c[1] << 8 | (std::uint32_t)c[2] << 16;
  }
}

void PaintPictures(HWND area, HDC dc) {
  Tutorial* t = StateOf(GetParent(area));
  if (!t) return;
  Compose(*t);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = kPictureW;
  bi.bmiHeader.biHeight = -kPictureH;  // top-down, as the decoder gives the rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, 0, 0, kPictureW, kPictureH, 0, 0, 0, kPictureH, t->canvas.data(), &bi, DIB_RGB_COLORS);
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintPictures(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // The caller supplies the DC in wParam, so there is no BeginPaint here. PrintClient in the
    // tests reads the picture this way.
    case WM_PRINTCLIENT:
      PaintPictures(hwnd, (HDC)wp);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void ShowPageNumber(HWND window, const Tutorial& t) {
  SetText(GetDlgItem(window, tw::标签2), TutorialPageNumber(t.state.page));
}

void ShowPageText(HWND window, const Tutorial& t) {
  HWND label = GetDlgItem(window, tw::标签1);
  std::string text = ShowText(std::string(TutorialPageText(t.state.topic, t.state.page)));
  // OnTick comes here on every tick, so an unchanged text is left alone to spare the label a
  // redraw. The comparison uses the converted text, the form the label holds.
  if (GetText(label) != text) SetText(label, text);
}

void ShowButtons(HWND window, const Tutorial& t) {
  Enable(GetDlgItem(window, tw::按钮_前), PreviousEnabled(t.state));
  Enable(GetDlgItem(window, tw::按钮_后), NextEnabled(t.state));
}

void OnCreated(HWND window, Tutorial& t) {
  HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(window, GWLP_HINSTANCE);
  RegisterWindowClass(inst, kPictureClass, PictureProc);
  CreateWindowExW(0, kPictureClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, kPictureW, kPictureH, window,
                  (HMENU)(INT_PTR)tw::动画框1, inst, nullptr);
  BuildControls(window, kTutorialControls, kTutorialControlCount);
  for (int id : {tw::标签1, tw::标签2}) {
    HWND label = GetDlgItem(window, id);
    SetWindowLongW(label, GWL_STYLE, (GetWindowLongW(label, GWL_STYLE) & ~SS_LEFT) | SS_CENTER);
  }
  for (int page = 1; page <= kTutorialPages; ++page)
    t.pictures[page - 1] = LoadPicture(TutorialPictureIndex(t.state.topic, page));
  // This converts the captions from the table; the title and the page text go through ShowText
  // instead.
  if (TraditionalInterfaceOn()) ConvertCaptions(window, kTutorialControls, kTutorialControlCount);
  // The title names the feature by the main window's group captions as they read now,
  // so a traditional interface gives traditional names.
  SetText(window, ShowText(TutorialTitle(t.state.topic, GetText(t.ui->Ctl(mw::分组框5)),
                                         GetText(t.ui->Ctl(mw::分组框6)))));
  ShowPageText(window, t);
  ShowPageNumber(window, t);
  ShowButtons(window, t);
}

// Buttons and page number follow the press at once; the text and the picture wait for the first
// tick.
void OnPageChanged(HWND window, Tutorial& t, bool changed) {
  if (!changed) return;  // at either end the press changes nothing
  ShowButtons(window, t);
  ShowPageNumber(window, t);
  // Setting a timer id that is already running replaces that timer, so a press during a fade does
  // not add a second one.
  SetTimer(window, tw::时钟1, kTutorialTickMs, nullptr);
}

void OnTick(HWND window, Tutorial& t) {
  TutorialTick(t.state);
  // The timer may stop here, but the text and repaint below still run, so the final state gets
  // drawn.
  if (!t.state.timerOn) KillTimer(window, tw::时钟1);
  ShowPageText(window, t);
  InvalidateRect(GetDlgItem(window, tw::动画框1), nullptr, FALSE);
}

LRESULT TutorialMessage(Tutorial& state, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Tutorial* t = &state;
  switch (msg) {
    case WM_CREATE:
      OnCreated(hwnd, *t);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return 0;
      switch (LOWORD(wp)) {
        case tw::按钮_后: OnPageChanged(hwnd, *t, NextPage(t->state)); break;
        case tw::按钮_前: OnPageChanged(hwnd, *t, PreviousPage(t->state)); break;
        case tw::按钮_退出:
        // Windows' dialog key handling sends IDCANCEL for Esc, with a notification code of 0, the
        // same as BN_CLICKED.
        case IDCANCEL: CloseModal(hwnd); break;
      }
      return 0;
    case WM_TIMER:
      if (wp == tw::时钟1) OnTick(hwnd, *t);
      return 0;
    case WM_NCDESTROY:
      // The window can close in the middle of a fade, with the timer still running.
      KillTimer(hwnd, tw::时钟1);
      return 0;
  }
  return OwnedWindowDefault(hwnd, msg, wp, lp, Closing::kModal);
}

}  // namespace

Topic TutorialTopicFromFocus(const MainSurface& ui, Topic previous) {
  HWND focus = GetFocus();
  // Without the test for null, having no focus would match a control that does not exist.
  if (focus && focus == ui.Ctl(mw::按钮10)) return Topic::OneKeySave;
  if (focus && focus == ui.Ctl(mw::按钮11)) return Topic::Revival;
  return previous;
}

HWND CreateTutorialWindow(const MainSurface& ui, Topic topic) {
  RECT r{};
  GetWindowRect(ui.hwnd, &r);
  // Centres on the main window: edges at 100 and 900 give a centre of 500 and x = 500 - 303 = 197.
  int x = (r.left + r.right) / 2 - kWindowW / 2, y = (r.top + r.bottom) / 2 - kWindowH / 2;
  // The window owns its state from its first message on.
  auto* state = new Tutorial;
  // Both fields must be set before the window is created, because WM_CREATE arrives during that
  // call and OnCreated reads them.
  state->ui = &ui;
  state->state = StartTutorial(topic);
  return CreateOwnedWindow(ui.hwnd,
                           {kTutorialClass, StateWindowProc<Tutorial, TutorialMessage>, "",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, x, y, kWindowW, kWindowH},
                           state);
}

void RunTutorialWindow(const MainSurface& ui, Topic topic) {
  HWND window = CreateTutorialWindow(ui, topic);
  if (window) RunModal(ui.hwnd, window, GetDlgItem(window, tw::按钮_后));
}

const TutorialState* TutorialStateOf(HWND window) {
  Tutorial* t = window ? StateOf(window) : nullptr;
  // Points into the window's own state, so it must not be kept beyond the life of the window.
  return t ? &t->state : nullptr;
}

}  // namespace lk::ui
