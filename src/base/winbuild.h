#pragma once
// Builds a window's controls from a static table in pixels. Controls of a group box are
// created as children of the window at the box's origin plus their offset (a group box
// does not pass WM_COMMAND on), and stay above the box in the z-order.
#include <windows.h>

#include <cstddef>
#include <initializer_list>
#include <string>

namespace lk {

enum class Ctl { Button, MultiButton, Check, Radio, RadioFirst, Group, Label, Edit, List, Combo,
                 Progress, Slider, Separator, MultiEdit };

struct ControlRow {
  int id;
  Ctl kind;
  int parent;           // id of the group box it sits in, 0 for the window itself
  const char* caption;  // GBK (narrow literals are compiled to GBK)
  int x, y, w, h;       // relative to the parent group box, in design pixels (96 DPI)
};

// The program's font at a DPI (see base/dpi.h), and at the DPI of a window.
HFONT UiFont(int dpi);
HFONT UiFontOf(HWND window);
// Registers a window class of this program once (later calls do nothing).
void RegisterWindowClass(HINSTANCE inst, const wchar_t* name, WNDPROC proc, int backgroundColor = COLOR_BTNFACE);
// Creates every control of the table, hidden ones included, in table order, scaled to
// the window's DPI (which it records for the window).
void BuildControls(HWND window, const ControlRow* rows, size_t count);
// Creates the rows from `first` on, when BuildControls made the rows before it (a window that
// shows before its hidden part is made). The rows from `first` on sit in no group box before
// it. The z-order then is the one BuildControls over the whole table gives.
void BuildControlsFrom(HWND window, const ControlRow* rows, size_t count, size_t first);
// Window coordinates of a control of the table (its group boxes' origins added), in
// design pixels.
POINT RowOrigin(const ControlRow* rows, size_t count, int id);

// Moves the listed controls of a window by (dx, dy) design pixels.
void MoveControlsBy(HWND window, std::initializer_list<int> ids, int dx, int dy);

// Small control helpers.
bool IsChecked(HWND h);
void SetChecked(HWND h, bool on);
void Enable(HWND h, bool on);
bool IsEnabled(HWND h);

}  // namespace lk
