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

void OnChangelogItem(InfoWindows& info);  // " 关于 " → "更新日志"
void OnTutorialClick(InfoWindows& info);  // either "秘密" button

}  // namespace lk::ui
