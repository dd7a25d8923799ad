#pragma once
// The commands of the main window that only open an information window: the changelog
// (" 关于 " → "更新日志") and the tutorial (the two "秘密" buttons).
#include "base/main_surface.h"
#include "ui/core/tutorial.h"

namespace lk::ui {

struct InfoWindows {
  MainSurface* ui = nullptr;
  // The tutorial's topic outlives the window: an opening with neither "秘密" button
  // focused shows the last one again.
  Topic tutorialTopic = Topic::OneKeySave;
};

// True when the id was one of these commands (and the window was opened).
bool OnInfoCommand(InfoWindows& info, int id);

}  // namespace lk::ui
