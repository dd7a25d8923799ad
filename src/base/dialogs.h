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

// The window procedure of a window that owns its state: the State handed to
// CreateOwnedWindow (made with new) is kept on the window from WM_NCCREATE on, every
// message goes to Handle, and the state is deleted after Handle has seen WM_NCDESTROY.
// Handle returns DefWindowProcW's answer for what it does not take.
template <class State>
using StateHandler = LRESULT (*)(State& state, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

template <class State, StateHandler<State> Handle>
LRESULT CALLBACK StateWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  State* state = WindowState<State>(hwnd, msg, lp);
  if (!state) return DefWindowProcW(hwnd, msg, wp, lp);
  LRESULT result = Handle(*state, hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    delete state;
  }
  return result;
}

// WM_CTLCOLORSTATIC for labels drawn on the window's face: transparent background,
// optional text colour.
LRESULT TransparentStatic(HDC dc, COLORREF* textColor = nullptr);

// What the owned windows answer alike: labels on the window's face (TransparentStatic)
// and the title bar's close, which ends a modal window with CloseModal and another with
// DestroyWindow. Everything else goes to DefWindowProcW.
enum class Closing { kModal, kDestroy };
LRESULT OwnedWindowDefault(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Closing closing);

// Converts the window's title and every control of the table into the current
// direction (the traditional interface).
void ConvertCaptions(HWND window, const ControlRow* rows, size_t count);

// Shows dialog modally over owner: the owner is disabled until the dialog is gone.
// A quit message that arrives meanwhile is left for the main loop.
void RunModal(HWND owner, HWND dialog, HWND focus);

// Closes a window shown by RunModal: the owner comes back before the window goes, so it
// gets the activation.
void CloseModal(HWND window);

// Puts an edit box's caret after its last character.
void CaretToEnd(HWND edit);

}  // namespace lk
