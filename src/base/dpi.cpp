#include "base/dpi.h"

#include "base/handles.h"
#include "base/winbuild.h"

namespace lk {

namespace {

constexpr wchar_t kDpiProp[] = L"Larderkeep.Dpi";

// Newer user32 functions, looked up so the program still starts on Windows 7.
template <class Fn>
Fn User32(const char* name) {
  static HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

int ScreenDpi() {
  WindowDc dc(nullptr);
  int dpi = dc ? GetDeviceCaps(dc.get(), LOGPIXELSX) : 0;
  return dpi > 0 ? dpi : kDesignDpi;
}

// Windows 8.1 knows each monitor's DPI but not a window's.
int MonitorDpiOf(HWND top) {
  using Fn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static Fn forMonitor = [] {
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  UINT x = 0, y = 0;
  const int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  if (forMonitor && SUCCEEDED(forMonitor(MonitorFromWindow(top, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)) && x)
    return (int)x;
  return 0;
}

int LiveDpiOf(HWND top) {
  using Fn = UINT(WINAPI*)(HWND);
  static Fn forWindow = User32<Fn>("GetDpiForWindow");
  if (forWindow && top) {
    if (UINT dpi = forWindow(top)) return (int)dpi;
  } else if (top) {
    if (int dpi = MonitorDpiOf(top)) return dpi;
  }
  return SystemDpi();
}

HWND TopOf(HWND window) {
  HWND top = window ? GetAncestor(window, GA_ROOT) : nullptr;
  return top ? top : window;
}

void RescaleChild(HWND child, int from, int to) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), (POINT*)&r, 2);
  int height = r.bottom - r.top;
  // A drop-down list's window is as tall as its field; the height it was given is that of
  // the dropped list.
  wchar_t cls[16] = {};
  GetClassNameW(child, cls, 16);
  if (!lstrcmpiW(cls, L"COMBOBOX")) {
    RECT dropped{};
    if (SendMessageW(child, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped) && dropped.bottom > dropped.top)
      height = dropped.bottom - dropped.top;
  }
  SetWindowPos(child, nullptr, ToPx(ToDesign(r.left, from), to), ToPx(ToDesign(r.top, from), to),
               ToPx(ToDesign(r.right - r.left, from), to), ToPx(ToDesign(height, from), to),
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(child, WM_SETFONT, (WPARAM)UiFont(to), TRUE);
}

}  // namespace

int SystemDpi() {
  using Fn = UINT(WINAPI*)();
  static Fn forSystem = User32<Fn>("GetDpiForSystem");
  if (forSystem)
    if (UINT dpi = forSystem()) return (int)dpi;
  return ScreenDpi();
}

int DpiOf(HWND window) {
  HWND top = TopOf(window);
  if (!top) return SystemDpi();
  if (int noted = (int)(INT_PTR)GetPropW(top, kDpiProp)) return noted;
  return LiveDpiOf(top);
}

int DpiForNewWindow(HWND owner) { return owner ? DpiOf(owner) : SystemDpi(); }

void NoteDpi(HWND window, int dpi) {
  if (HWND top = TopOf(window)) SetPropW(top, kDpiProp, (HANDLE)(INT_PTR)dpi);
}

int Px(HWND window, int design) { return ToPx(design, DpiOf(window)); }
int Design(HWND window, int px) { return ToDesign(px, DpiOf(window)); }

RECT DesignRectOf(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), (POINT*)&r, 2);
  int dpi = DpiOf(child);
  int w = r.right - r.left, h = r.bottom - r.top;
  r.left = ToDesign(r.left, dpi);
  r.top = ToDesign(r.top, dpi);
  r.right = r.left + ToDesign(w, dpi);
  r.bottom = r.top + ToDesign(h, dpi);
  return r;
}

SIZE DesignSizeOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  int dpi = DpiOf(window);
  return {ToDesign(r.right - r.left, dpi), ToDesign(r.bottom - r.top, dpi)};
}

void PlaceDesign(HWND window, HWND after, int x, int y, int w, int h, UINT flags) {
  int dpi = DpiOf(window);
  SetWindowPos(window, after, ToPx(x, dpi), ToPx(y, dpi), ToPx(w, dpi), ToPx(h, dpi), flags);
}

void MoveDesign(HWND child, int x, int y) {
  PlaceDesign(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SizeDesign(HWND window, int w, int h) {
  PlaceDesign(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE WindowSizeForClient(int w, int h, DWORD style, DWORD exStyle, bool menu, int dpi) {
  using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static Fn adjustForDpi = User32<Fn>("AdjustWindowRectExForDpi");
  RECT r{0, 0, ToPx(w, dpi), ToPx(h, dpi)};
  if (!adjustForDpi || !adjustForDpi(&r, style, menu, exStyle, (UINT)dpi)) AdjustWindowRectEx(&r, style, menu, exStyle);
  return {r.right - r.left, r.bottom - r.top};
}

POINT CentredOn(const RECT& area, int w, int h, int dpi) {
  return {(area.left + area.right) / 2 - ToPx(w, dpi) / 2, (area.top + area.bottom) / 2 - ToPx(h, dpi) / 2};
}

LRESULT OnDpiChanged(HWND window, WPARAM wp, LPARAM lp) {
  int from = DpiOf(window), to = LOWORD(wp);
  if (to <= 0) return 0;
  NoteDpi(window, to);
  if (const RECT* suggested = reinterpret_cast<const RECT*>(lp))
    SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (from == to) return 0;
  for (HWND c = GetWindow(window, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) RescaleChild(c, from, to);
  RedrawWindow(window, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  return 0;
}

}  // namespace lk
