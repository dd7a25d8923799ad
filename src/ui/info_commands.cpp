#include "ui/info_commands.h"

#include "ui/changelog_window.h"
#include "ui/tutorial_window.h"

namespace lk::ui {

void OnChangelogItem(InfoWindows& info) { OpenChangelogWindow(info.ui->hwnd); }

void OnTutorialClick(InfoWindows& info) {
  // The focused button decides, as a click gives it the focus.
  info.tutorialTopic = TutorialTopicFromFocus(*info.ui, info.tutorialTopic);
  RunTutorialWindow(*info.ui, info.tutorialTopic);
}

}  // namespace lk::ui
