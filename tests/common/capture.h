#pragma once
// Pictures the tests and the docs shots take of windows: off the screen, or as a window
// paints itself.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "game/core/screenshot.h"

namespace lk::testutil {

// The screen inside r, 24-bit rows, top-down (what lies off the screen is black).
game::Image24 CaptureScreen(const RECT& r);
// The window as the screen shows it, title bar and menu included.
game::Image24 CaptureWindow(HWND window);
// What the window paints into its client area through WM_PRINTCLIENT, 32-bit BGRX,
// top-down; empty when nothing could be drawn.
std::vector<std::uint32_t> PrintClient(HWND window);

}  // namespace lk::testutil
