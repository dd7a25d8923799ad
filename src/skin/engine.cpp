// The skin engine: a thread-local CBT hook subclasses every window of the host as it is
// created (and the ones that exist at attach time). Containers answer their controls'
// colour questions and paint their background; push buttons and group boxes are drawn
// flat by the engine; every other control keeps its own painting and only takes colours.
#include <windows.h>

#include <commctrl.h>

#include "skin_file.h"
#include "skinh.h"

namespace {

constexpr UINT_PTR kSubclassId = 0x534B4E;  // "SKN"
constexpr const wchar_t* kHotProp = L"SkinH_EL.Hot";

enum Kind : DWORD_PTR { kContainer = 1, kButton = 2, kLabel = 3 };

bool g_on = false;
DWORD g_thread = 0;
HHOOK g_hook = nullptr;
DWORD g_threadHook = TLS_OUT_OF_INDEXES;  // the hook of a thread started after the attach
skin::Look g_look{};
HBRUSH g_background = nullptr;
HBRUSH g_editBackground = nullptr;

COLORREF C(skin::Colour c) { return (COLORREF)g_look.colour[c]; }

// The skin's measures are pixels at 96 DPI; a window on a scaled display gets them scaled.
int Scaled(HWND hwnd, int v) {
  using Fn = UINT(WINAPI*)(HWND);
  static Fn forWindow =
      reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  int dpi = forWindow ? (int)forWindow(hwnd) : 0;
  if (dpi <= 0) {
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
  }
  return dpi > 0 && dpi != 96 ? MulDiv(v, dpi, 96) : v;
}

bool ClassIs(HWND hwnd, const wchar_t* name) {
  wchar_t cls[32] = {};
  GetClassNameW(hwnd, cls, 32);
  return lstrcmpiW(cls, name) == 0;
}

// Dialog boxes and the host's own window classes paint a face of their own; the system's
// other controls (lists, tabs, combo drop-downs) keep their painting.
bool IsContainer(HWND hwnd) {
  if (ClassIs(hwnd, L"#32770")) return true;
  return (HMODULE)GetClassLongPtrW(hwnd, GCLP_HMODULE) == GetModuleHandleW(nullptr);
}

LRESULT CALLBACK SkinProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);

void Take(HWND hwnd) {
  DWORD_PTR kind = 0;
  if (ClassIs(hwnd, L"Button")) kind = kButton;
  else if (ClassIs(hwnd, L"Static")) kind = kLabel;
  else if (IsContainer(hwnd)) kind = kContainer;
  if (!kind) return;
  if (SetWindowSubclass(hwnd, SkinProc, kSubclassId, kind)) SetPropW(hwnd, kSkinnedProp, (HANDLE)kind);
}

void Release(HWND hwnd) {
  if (!GetPropW(hwnd, kSkinnedProp)) return;
  RemoveWindowSubclass(hwnd, SkinProc, kSubclassId);
  RemovePropW(hwnd, kSkinnedProp);
  RemovePropW(hwnd, kHotProp);
}

// ---- colours ---------------------------------------------------------------------------

bool IsDefaultBrush(HBRUSH b) {
  return !b || b == GetSysColorBrush(COLOR_BTNFACE) || b == GetSysColorBrush(COLOR_WINDOW) ||
         b == GetSysColorBrush(COLOR_3DFACE);
}

bool IsDefaultText(COLORREF c) {
  return c == GetSysColor(COLOR_WINDOWTEXT) || c == GetSysColor(COLOR_BTNTEXT);
}

// The host answers first: a brush or text colour of its own (a coloured status label, a
// tab page's face) stays; only the system's defaults are replaced.
LRESULT CtlColor(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  HDC dc = (HDC)wp;
  HBRUSH answered = (HBRUSH)DefSubclassProc(hwnd, msg, wp, lp);
  bool edit = msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX;
  if (IsDefaultText(GetTextColor(dc))) {
    bool disabled = lp && !IsWindowEnabled((HWND)lp);
    SetTextColor(dc, disabled ? C(skin::kDisabledText) : C(edit ? skin::kEditText : skin::kText));
  }
  if (!IsDefaultBrush(answered)) return (LRESULT)answered;
  SetBkColor(dc, C(edit ? skin::kEditBackground : skin::kBackground));
  return (LRESULT)(edit ? g_editBackground : g_background);
}

// ---- painting --------------------------------------------------------------------------

HFONT FontOf(HWND hwnd) {
  HFONT f = (HFONT)SendMessageW(hwnd, WM_GETFONT, 0, 0);
  return f ? f : (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

int TextOf(HWND hwnd, wchar_t* buf, int size) {
  buf[0] = 0;
  return GetWindowTextW(hwnd, buf, size);
}

// The parent's face behind a control (its own answer to WM_CTLCOLORSTATIC).
HBRUSH ParentFace(HWND hwnd, HDC dc) {
  HWND parent = GetParent(hwnd);
  HBRUSH b = parent ? (HBRUSH)SendMessageW(parent, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)hwnd) : nullptr;
  return b ? b : g_background;
}

bool IsFlatButton(HWND hwnd) {
  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  LONG type = style & BS_TYPEMASK;
  if (style & (BS_BITMAP | BS_ICON)) return false;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

bool IsGroupBox(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX; }

void PaintPushButton(HWND hwnd, HDC target) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int w = rc.right, h = rc.bottom;
  if (w <= 0 || h <= 0) return;
  // Drawn off screen and copied in one go: no flicker on hover and press.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bmp = CreateCompatibleBitmap(target, w, h);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);

  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  LRESULT state = SendMessageW(hwnd, BM_GETSTATE, 0, 0);
  bool pressed = state & BST_PUSHED;
  bool focused = GetFocus() == hwnd;
  bool disabled = !IsWindowEnabled(hwnd);
  bool hot = GetPropW(hwnd, kHotProp) != nullptr;
  bool isDefault = (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;

  FillRect(dc, &rc, ParentFace(hwnd, dc));
  COLORREF face = disabled ? C(skin::kButtonDisabled)
                  : pressed ? C(skin::kButtonPressed)
                  : hot     ? C(skin::kButtonHover)
                            : C(skin::kButtonFace);
  COLORREF border = (focused || isDefault) && !disabled ? C(skin::kAccent) : C(skin::kButtonBorder);
  HBRUSH faceBrush = CreateSolidBrush(face);
  HPEN pen = CreatePen(PS_INSIDEFRAME, Scaled(hwnd, g_look.borderWidth), border);
  HGDIOBJ oldBrush = SelectObject(dc, faceBrush);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  int r = Scaled(hwnd, g_look.cornerRadius * 2);
  if (r) RoundRect(dc, 0, 0, w, h, r, r);
  else Rectangle(dc, 0, 0, w, h);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(faceBrush);

  wchar_t text[512];
  int len = TextOf(hwnd, text, 512);
  if (len) {
    HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, disabled ? C(skin::kDisabledText) : C(skin::kButtonText));
    UINT align = (style & BS_CENTER) == BS_LEFT ? DT_LEFT : (style & BS_CENTER) == BS_RIGHT ? DT_RIGHT : DT_CENTER;
    UINT prefix = (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
    const int inX = Scaled(hwnd, 3), inY = Scaled(hwnd, 2);
    RECT box = {inX, inY, w - inX, h - inY};
    if (pressed) OffsetRect(&box, Scaled(hwnd, 1), Scaled(hwnd, 1));
    bool multi = (style & BS_MULTILINE) || wcschr(text, L'\n');
    if (multi) {
      RECT measure = box;
      DrawTextW(dc, text, len, &measure, DT_CALCRECT | DT_WORDBREAK | align | prefix);
      int th = measure.bottom - measure.top;
      if (th < box.bottom - box.top) box.top += (box.bottom - box.top - th) / 2;
      DrawTextW(dc, text, len, &box, DT_WORDBREAK | align | prefix);
    } else {
      DrawTextW(dc, text, len, &box, DT_SINGLELINE | DT_VCENTER | align | prefix);
    }
    SelectObject(dc, oldFont);
  }
  if (focused && !(SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS)) {
    const int in = Scaled(hwnd, 3);
    RECT f = {in, in, w - in, h - in};
    SetTextColor(dc, C(skin::kButtonText));
    SetBkColor(dc, face);
    DrawFocusRect(dc, &f);
  }
  BitBlt(target, 0, 0, w, h, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBmp);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// Controls placed over a group box are its siblings higher in the z-order: keep off them.
void ClipSiblingsAbove(HWND hwnd, HDC dc) {
  RECT mine;
  GetWindowRect(hwnd, &mine);
  for (HWND s = GetWindow(hwnd, GW_HWNDPREV); s; s = GetWindow(s, GW_HWNDPREV)) {
    if (!IsWindowVisible(s)) continue;
    RECT r, both;
    GetWindowRect(s, &r);
    if (!IntersectRect(&both, &r, &mine)) continue;
    OffsetRect(&both, -mine.left, -mine.top);
    ExcludeClipRect(dc, both.left, both.top, both.right, both.bottom);
  }
}

void PaintGroupBox(HWND hwnd, HDC dc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int saved = SaveDC(dc);
  ClipSiblingsAbove(hwnd, dc);
  HBRUSH face = ParentFace(hwnd, dc);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(hwnd));
  wchar_t text[256];
  int len = TextOf(hwnd, text, 256);
  SIZE ts = {0, 0};
  GetTextExtentPoint32W(dc, len ? text : L"M", len ? len : 1, &ts);
  int top = ts.cy / 2;

  HPEN pen = CreatePen(PS_SOLID, Scaled(hwnd, 1), C(skin::kGroupFrame));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  int r = Scaled(hwnd, g_look.cornerRadius * 2);
  if (r) RoundRect(dc, 0, top, rc.right, rc.bottom, r, r);
  else Rectangle(dc, 0, top, rc.right, rc.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);

  if (len) {
    int left = Scaled(hwnd, g_look.titleIndent), gap = Scaled(hwnd, 2);
    RECT title = {left - gap, 0, left + ts.cx + gap, ts.cy};
    if (title.right > rc.right - gap) title.right = rc.right - gap;
    FillRect(dc, &title, face);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, IsWindowEnabled(hwnd) ? C(skin::kGroupTitle) : C(skin::kDisabledText));
    RECT t = {left, 0, title.right, ts.cy};
    DrawTextW(dc, text, len, &t, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_END_ELLIPSIS);
  }
  SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
}

void PaintButton(HWND hwnd, HDC dc) {
  if (IsGroupBox(hwnd)) PaintGroupBox(hwnd, dc);
  else PaintPushButton(hwnd, dc);
}

// Visible siblings overlapping hwnd: skinned push buttons (wantButtons) or labels.
template <class Fn>
void ForOverlapping(HWND hwnd, bool wantButtons, Fn fn) {
  RECT mine;
  GetWindowRect(hwnd, &mine);
  for (HWND s = GetWindow(GetParent(hwnd), GW_CHILD); s; s = GetWindow(s, GW_HWNDNEXT)) {
    if (s == hwnd || !IsWindowVisible(s) || !GetPropW(s, kSkinnedProp)) continue;
    bool fits = wantButtons ? ClassIs(s, L"Button") && IsFlatButton(s) : ClassIs(s, L"Static");
    RECT r, both;
    GetWindowRect(s, &r);
    if (fits && IntersectRect(&both, &r, &mine)) fn(s);
  }
}

// Draws the button's image into the part of the label that lies over it.
void PaintButtonOver(HWND button, HWND label) {
  RECT b, l, both;
  GetWindowRect(button, &b);
  GetWindowRect(label, &l);
  if (!IntersectRect(&both, &b, &l)) return;
  HDC dc = GetDC(label);
  if (!dc) return;
  IntersectClipRect(dc, both.left - l.left, both.top - l.top, both.right - l.left, both.bottom - l.top);
  SetViewportOrgEx(dc, b.left - l.left, b.top - l.top, nullptr);
  PaintPushButton(button, dc);
  ReleaseDC(label, dc);
}

// The system's button draws itself straight away on state changes; draw over it at once.
void RepaintNow(HWND hwnd) {
  if (!IsWindow(hwnd) || !IsWindowVisible(hwnd)) return;
  HDC dc = GetDC(hwnd);
  if (!dc) return;
  PaintButton(hwnd, dc);
  ReleaseDC(hwnd, dc);
  if (!IsGroupBox(hwnd)) ForOverlapping(hwnd, false, [&](HWND label) { PaintButtonOver(hwnd, label); });
}

bool ChangesLook(UINT msg) {
  switch (msg) {
    case BM_SETSTATE: case BM_SETSTYLE: case BM_SETCHECK: case BM_CLICK:
    case WM_SETFOCUS: case WM_KILLFOCUS: case WM_ENABLE: case WM_SETTEXT: case WM_SETFONT:
    case WM_UPDATEUISTATE: case WM_CHANGEUISTATE:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN: case WM_KEYUP: case WM_CAPTURECHANGED:
      return true;
  }
  return false;
}

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  bool groupBox = IsGroupBox(hwnd);
  if (!groupBox && !IsFlatButton(hwnd)) return DefSubclassProc(hwnd, msg, wp, lp);  // check boxes
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintButton(hwnd, dc);
      EndPaint(hwnd, &ps);
      if (!groupBox) ForOverlapping(hwnd, false, [&](HWND label) { PaintButtonOver(hwnd, label); });
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintButton(hwnd, (HDC)wp);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE:
      if (!groupBox && !GetPropW(hwnd, kHotProp)) {
        SetPropW(hwnd, kHotProp, (HANDLE)1);
        TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&t);
        LRESULT res = DefSubclassProc(hwnd, msg, wp, lp);
        RepaintNow(hwnd);
        return res;
      }
      break;
    case WM_MOUSELEAVE: {
      RemovePropW(hwnd, kHotProp);
      LRESULT res = DefSubclassProc(hwnd, msg, wp, lp);
      RepaintNow(hwnd);
      return res;
    }
  }
  LRESULT res = DefSubclassProc(hwnd, msg, wp, lp);
  if (groupBox && msg == WM_SETTEXT && IsWindow(hwnd)) {
    // A shorter title must not leave the old one's tail on the parent's face.
    RECT r;
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), (POINT*)&r, 2);
    r.bottom = r.top + 24;
    RedrawWindow(GetParent(hwnd), &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  if (ChangesLook(msg)) RepaintNow(hwnd);
  return res;
}

// A window whose class face is the system's own takes the skin's; a face of its own stays.
bool PlainFace(HWND hwnd) {
  if (ClassIs(hwnd, L"#32770")) return true;
  auto face = (ULONG_PTR)GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND);
  if (face == COLOR_BTNFACE + 1 || face == COLOR_WINDOW + 1) return true;
  return IsDefaultBrush((HBRUSH)face) && face;
}

// A label laid a few pixels over a push button: the button is drawn over the label's
// part of it too, as siblings may clip each other's drawing.
LRESULT LabelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  LRESULT res = DefSubclassProc(hwnd, msg, wp, lp);
  if (msg == WM_PAINT || msg == WM_SETTEXT) ForOverlapping(hwnd, true, [&](HWND button) { PaintButtonOver(button, hwnd); });
  return res;
}

LRESULT ContainerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
      return CtlColor(hwnd, msg, wp, lp);
    case WM_CTLCOLORDLG:
      DefSubclassProc(hwnd, msg, wp, lp);
      SetBkColor((HDC)wp, C(skin::kBackground));
      return (LRESULT)g_background;
    case WM_ERASEBKGND: {
      if (!PlainFace(hwnd)) break;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect((HDC)wp, &rc, g_background);
      return 1;
    }
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK SkinProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR kind) {
  if (msg == WM_NCDESTROY) {
    Release(hwnd);
    return DefSubclassProc(hwnd, msg, wp, lp);
  }
  if (!g_on) return DefSubclassProc(hwnd, msg, wp, lp);
  switch (kind) {
    case kButton: return ButtonProc(hwnd, msg, wp, lp);
    case kLabel: return LabelProc(hwnd, msg, wp, lp);
  }
  return ContainerProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK CbtProc(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND && g_on) Take((HWND)wp);
  return CallNextHookEx(nullptr, code, wp, lp);
}

// Fn on a window and each of its children, then the window redrawn.
template <void (*Fn)(HWND)>
BOOL CALLBACK OnChild(HWND hwnd, LPARAM) {
  Fn(hwnd);
  return TRUE;
}
template <void (*Fn)(HWND)>
BOOL CALLBACK OnTop(HWND hwnd, LPARAM) {
  Fn(hwnd);
  EnumChildWindows(hwnd, OnChild<Fn>, 0);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
  return TRUE;
}

bool ReadWhole(const char* path, unsigned char* buf, DWORD cap, DWORD& got) {
  wchar_t wide[MAX_PATH * 2];
  if (!path || !MultiByteToWideChar(936, 0, path, -1, wide, MAX_PATH * 2)) return false;
  HANDLE h = CreateFileW(wide, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  got = 0;
  BOOL ok = ReadFile(h, buf, cap, &got, nullptr);
  CloseHandle(h);
  return ok;
}

}  // namespace

extern "C" __declspec(dllexport) int WINAPI SkinH_AttachEx(const char* skinFile, const char*) {
  unsigned char buf[4096];
  DWORD got = 0;
  if (!ReadWhole(skinFile, buf, sizeof buf, got)) return kSkinUnreadable;
  skin::Look look;
  if (!skin::ParseLook(buf, got, look)) return kSkinBadFile;
  DWORD thread = GetCurrentThreadId();
  if (g_on && thread != g_thread) return kSkinNoHook;  // attached from one thread only
  if (!g_hook) {
    g_hook = SetWindowsHookExW(WH_CBT, CbtProc, nullptr, thread);
    if (!g_hook) return kSkinNoHook;
    // Hooks of other threads point into this module: it stays loaded from now on.
    HMODULE self;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                       reinterpret_cast<LPCWSTR>(&CbtProc), &self);
  }
  HBRUSH background = CreateSolidBrush((COLORREF)look.colour[skin::kBackground]);
  HBRUSH editBackground = CreateSolidBrush((COLORREF)look.colour[skin::kEditBackground]);
  // A second attach swaps the look in place.
  if (g_background) DeleteObject(g_background);
  if (g_editBackground) DeleteObject(g_editBackground);
  g_background = background;
  g_editBackground = editBackground;
  g_look = look;
  g_thread = thread;
  g_on = true;
  EnumThreadWindows(thread, OnTop<Take>, 0);
  return kSkinOk;
}

extern "C" __declspec(dllexport) int WINAPI SkinH_Detach() {
  if (!g_on || GetCurrentThreadId() != g_thread) return kSkinOk;
  g_on = false;
  if (g_hook) UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  EnumThreadWindows(g_thread, OnTop<Release>, 0);
  DeleteObject(g_background);
  DeleteObject(g_editBackground);
  g_background = g_editBackground = nullptr;
  g_thread = 0;
  return kSkinOk;
}

// Threads started after the attach (a worker's message box) get the look as well.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      g_threadHook = TlsAlloc();
      break;
    case DLL_THREAD_ATTACH:
      if (g_on && g_threadHook != TLS_OUT_OF_INDEXES)
        TlsSetValue(g_threadHook, SetWindowsHookExW(WH_CBT, CbtProc, nullptr, GetCurrentThreadId()));
      break;
    case DLL_THREAD_DETACH:
      if (g_threadHook != TLS_OUT_OF_INDEXES) {
        if (HHOOK h = (HHOOK)TlsGetValue(g_threadHook)) UnhookWindowsHookEx(h);
        TlsSetValue(g_threadHook, nullptr);
      }
      break;
    case DLL_PROCESS_DETACH:
      if (g_threadHook != TLS_OUT_OF_INDEXES) TlsFree(g_threadHook);
      break;
  }
  return TRUE;
}
