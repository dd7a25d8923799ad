/*
 * Routes command and timer ids of the main window to the update button handlers and the feedback
 * window; true means the id was claimed.
 */
#include "online/online.h"

#include "online/feedback_window.h"

namespace lk::online {

bool OnCommand(Online& o, int id, int notify) {
  switch (id) {
    // A notification other than a click is still claimed, though nothing runs.
    case mw::按钮_CHK:
      if (notify == BN_CLICKED) OnUpdateClick(o);
      return true;
    case mw::按钮2:
      if (notify == BN_CLICKED) RunFeedbackWindow(o, true);
      return true;
    case mi::BUG反馈:
      RunFeedbackWindow(o, false);
      return true;
  }
  return false;
}

bool OnTimer(Online& o, int id) {
  switch (id) {
    case kUpdateSlideOut: OnCheckTick(o); return true;
    case kUpdateSlideBack: OnSlideBackTick(o); return true;
    case kUpdateCaptionReset: OnCaptionResetTick(o); return true;
  }
  return false;
}

}  // namespace lk::online
