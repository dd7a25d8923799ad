#pragma once
// The tutorial window: four illustrated pages on one of two topics, paged with "上一页" and
// "下一页"; the page left behind fades out over the new one.
#include <windows.h>

#include "base/main_surface.h"
#include "ui/core/tutorial.h"

namespace lk::ui {

// The topic of the "秘密" button that has the keyboard focus; previous when neither has.
Topic TutorialTopicFromFocus(const MainSurface& ui, Topic previous);
// Creates the window owned by the main window, on page 1, not yet shown.
HWND CreateTutorialWindow(const MainSurface& ui, Topic topic);
// Opens it modally: the main window is disabled until it closes.
void RunTutorialWindow(const MainSurface& ui, Topic topic);
// The window's page and fade, for a look from outside; nullptr for any other window.
const TutorialState* TutorialStateOf(HWND window);

}  // namespace lk::ui
