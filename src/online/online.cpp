/*
 * Opens the same feedback window in either suggestion or report mode.
 */
#include "online/online.h"

#include "online/feedback_window.h"

namespace lk::online {

void OnSuggestClick(Online& o) { RunFeedbackWindow(o, true); }
void OnBugReportItem(Online& o) { RunFeedbackWindow(o, false); }

}  // namespace lk::online
