#pragma once
// Helpers every owned window of the program uses.
#include <windows.h>

#include <cstddef>

#include "base/winbuild.h"

namespace lk {

struct OwnedWindow {
  const wchar_t* className;
  WNDPROC proc;
  const char* title;  // GBK
  DWORD style, exStyle;
  int x, y, w, h;
};
// Registers the class once and creates the window owned by owner. state is handed to
// the window (CreateWindowEx's parameter) and kept on it, see WindowState.
HWND CreateOwnedWindow(HWND owner, const OwnedWindow& window, void* state);

// The state a window was created with: stored at WM_NCCREATE, read back later.
void* WindowStateOf(HWND hwnd, UINT msg, LPARAM lp);
template <class T>
T* WindowState(HWND hwnd, UINT msg, LPARAM lp) {
  return static_cast<T*>(WindowStateOf(hwnd, msg, lp));
}

// WM_CTLCOLORSTATIC for labels drawn on the window's face: transparent background,
// optional text colour.
LRESULT TransparentStatic(HDC dc, COLORREF* textColor = nullptr);

// Converts the window's title and every control of the table into the current
// direction (the traditional interface).
void ConvertCaptions(HWND window, const CtlSpec* specs, size_t count);

// Shows dialog modally over owner: the owner is disabled until the dialog is gone.
// A quit message that arrives meanwhile is left for the main loop.
void RunModal(HWND owner, HWND dialog, HWND focus);

// Puts an edit box's caret after its last character.
void CaretToEnd(HWND edit);

}  // namespace lk
