#include "ui/info_commands.h"

#include "ui/changelog_window.h"
#include "ui/tutorial_window.h"

namespace lk::ui {

bool OnInfoCommand(InfoWindows& info, int id) {
  switch (id) {
    case mi::更新日志:
      OpenChangelogWindow(info.ui->hwnd);
      return true;
    case mw::按钮10:
    case mw::按钮11:
      // The focused button decides, as a click gives it the focus.
      info.tutorialTopic = TutorialTopicFromFocus(*info.ui, info.tutorialTopic);
      RunTutorialWindow(*info.ui, info.tutorialTopic);
      return true;
  }
  return false;
}

}  // namespace lk::ui
