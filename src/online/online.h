#pragma once
// The online subsystem: the update button on the main window and the feedback window.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "base/main_surface.h"
#include "online/core/update_check.h"

namespace lk::online {

struct UpdateCheckJob;  // a check's state, shared with its worker jobs

struct Online {
  Online() = default;
  ~Online();  // ends a running check
  Online(const Online&) = delete;
  Online& operator=(const Online&) = delete;

  MainSurface* ui = nullptr;

  // The update button.
  std::string ownVersion = kVersionTag;  // "Special" in special builds
  int updateSteps = kSlideSteps;         // shared by the slide and the slide back
  std::string updateTag;                 // "Update" once a newer version was seen; never cleared
  std::string downloadAddress;           // of the last version block that offered one
  bool fetching = false;                 // a check's jobs run
  // The whole check (probe and page) ends by then, whatever the server does; tests shorten it.
  unsigned checkDeadlineMs = kCheckDeadlineMs;
  std::shared_ptr<UpdateCheckJob> check;  // the running check
  // Hands a web address to the browser; tests replace it.
  std::function<void(const std::string&)> openInBrowser;

  // The feedback window: suggestion mode ("我要提议") or report mode ("BUG反馈&&提议").
  bool suggestionMode = false;
  HWND feedback = nullptr;
};

// The feedback window: "我要提议" opens it in suggestion mode, "BUG反馈&&提议" in report mode.
void OnSuggestClick(Online& o);
void OnBugReportItem(Online& o);

// Start-up step: the update button's step counter.
void UpdateStepsAtStart(Online& o);

// Update button handlers, one a control event.
void OnUpdateClick(Online& o);
void OnCheckTick(Online& o);      // 时钟16
void OnSlideBackTick(Online& o);  // 时钟17
void OnCaptionResetTick(Online& o);  // 时钟7

}  // namespace lk::online
