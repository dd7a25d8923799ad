#pragma once
#include <windows.h>

#include <cstddef>

#include "base/winbuild.h"

namespace lk {

// The main window's controls at their design places.
extern const ControlRow kMainControls[];
extern const size_t kMainControlCount;

// The rows from the game-control group on lie outside the narrow window (the vertical
// arrangement's side button among them, hidden until that arrangement): the window shows
// without them and makes them afterwards.
size_t LateRowsFirst();
// The controls of the narrow window.
void BuildMainControls(HWND hwnd);
// The rest, with their first state; once, after BuildMainControls.
void BuildLateControls(HWND hwnd);
HMENU BuildMainMenu();
// Game-control button captions without a key, in the order run, pause, screenshot, kill, hide.
inline constexpr const char* kRunCaption = "运行/重启游戏";

}  // namespace lk
