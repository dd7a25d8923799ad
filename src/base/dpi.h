#pragma once
// The windows' DPI. Layout numbers are design pixels (base/core/scale.h): each becomes
// ToPx(v, dpi) of the window it belongs to, so the program stays sharp at 125 %, 150 % and
// 200 %, and what the program reads back from the screen is turned into design pixels
// again, so the rest of the program reasons in design pixels only. At 96 DPI both are the
// identity.
#include <windows.h>

#include "base/core/scale.h"

namespace lk {

// DPI of the primary monitor, for a window not made yet that has no owner.
int SystemDpi();
// DPI a window is laid out for: that of its top-level window, as recorded at its last
// layout (creation or WM_DPICHANGED), else what the system says of it now.
int DpiOf(HWND window);
// The DPI a new window owned by owner (or a first window, owner nullptr) starts at.
int DpiForNewWindow(HWND owner);
// Records the DPI a top-level window's controls were laid out for.
void NoteDpi(HWND window, int dpi);

// Design pixels of one window: shorthands for ToPx / ToDesign at DpiOf(window).
int Px(HWND window, int design);
int Design(HWND window, int px);

// A child's place in its parent's client area, and a top-level window's size, in design
// pixels.
RECT DesignRectOf(HWND child);
SIZE DesignSizeOf(HWND window);
// SetWindowPos in design pixels (of the window's own DPI); flags as for SetWindowPos.
void PlaceDesign(HWND window, HWND after, int x, int y, int w, int h, UINT flags);
void MoveDesign(HWND child, int x, int y);
void SizeDesign(HWND window, int w, int h);

// Outer size of a window whose client area is w x h design pixels at dpi.
SIZE WindowSizeForClient(int w, int h, DWORD style, DWORD exStyle, bool menu, int dpi);
// Screen position that centres a window of design size w x h on a screen rectangle.
POINT CentredOn(const RECT& area, int w, int h, int dpi);

// WM_DPICHANGED: every child of the window is moved and sized from the old DPI to the new
// one (wp's), gets the program's font at the new DPI, and the window takes the place
// Windows suggests (lp). Answers the message's result.
LRESULT OnDpiChanged(HWND window, WPARAM wp, LPARAM lp);

}  // namespace lk
