#pragma once
// The feedback window: a message, an optional way to reach the user and a send button.
// The mail goes out on a worker thread that reports back with a posted message.
#include <windows.h>

#include "online/online.h"

namespace lk::online {

inline constexpr UINT_PTR kFeedbackCaptionTimer = 1;  // 时钟1: the send button's caption back to "送信"

// Creates the window owned by the main window, not yet shown, in suggestion mode ("我要提议")
// or report mode ("BUG反馈&&提议").
HWND CreateFeedbackWindow(Online& o, bool suggestion);
// Opens it modally: the main window is disabled until it closes.
void RunFeedbackWindow(Online& o, bool suggestion);

}  // namespace lk::online
