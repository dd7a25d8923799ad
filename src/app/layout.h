#pragma once
#include <windows.h>

#include <cstddef>

#include "base/winbuild.h"

namespace lk {

// The main window's controls at their design places.
extern const ControlRow kMainControls[];
extern const size_t kMainControlCount;

void BuildMainControls(HWND hwnd);
HMENU BuildMainMenu();
// Game-control button captions without a key, in the order run, pause, screenshot, kill, hide.
inline constexpr const char* kRunCaption = "运行/重启游戏";

}  // namespace lk
