// The update button: its slide, the check against the update page and the answer it shows.
// The probe and the page fetch run on a worker thread, which reports each step to a
// message-only window of the button; the window keeps answering and can always be closed.
#include <mutex>
#include <thread>

#include "base/core/textconv.h"
#include "base/shell.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "online/core/online_settings.h"
#include "online/internet.h"
#include "online/online.h"

namespace lk::online {

// Shared by the UI thread and the worker; the worker touches nothing else.
struct UpdateCheckJob {
  unsigned serial = 0;
  InternetCancel cancel;
  bool pageStarted = false;  // UI thread only: the probe answered, the page is being fetched
  std::mutex lock;
  std::string body;  // set by the worker before it reports kFetched
};

namespace {

constexpr wchar_t kCheckWindowClass[] = L"LarderkeepUpdateCheck";
// WM_APP_CHECK_STEP from the worker: wParam is the job's serial, lParam the step.
enum : LPARAM { kStepOffline, kStepOpenDownload, kStepChecking, kStepFetched };
constexpr UINT_PTR kDeadlineTimer = 1;

HWND Button(Online& o) { return o.ui->Ctl(mw::按钮_CHK); }

void SlideBy(Online& o, int dx) { MoveControlsBy(o.ui->hwnd, {mw::按钮_CHK}, dx, 0); }

// The address was checked when the block offered it: only web addresses get here.
void OpenDownloadPage(Online& o) {
  if (!IsWebAddress(o.downloadAddress)) return;
  if (o.openInBrowser)
    o.openInBrowser(o.downloadAddress);
  else
    ShellOpen(o.downloadAddress);
}

// The end of a check: the answer on the button and the slide back.
void FinishCheck(Online& o, const std::string& caption) {
  if (o.checkWindow) KillTimer(o.checkWindow, kDeadlineTimer);
  o.check.reset();
  o.fetching = false;
  o.ui->SetTimerInterval(kUpdateSlideBack, 1);
  SetText(Button(o), ShowText(caption));
}

void ApplyAnswer(Online& o, const UpdateAnswer& answer) {
  if (answer.setUpdateTag) {
    o.updateTag = kUpdateTag;
    o.downloadAddress = answer.downloadAddress;
  }
  if (answer.startCaptionReset) o.ui->SetTimerInterval(kUpdateCaptionReset, kCaptionResetMs);
  FinishCheck(o, answer.caption);
}

void OnCheckStep(Online& o, LPARAM step) {
  switch (step) {
    case kStepOffline:
      FinishCheck(o, std::string(kCaptionOffline));
      return;
    case kStepOpenDownload:
      OpenDownloadPage(o);
      FinishCheck(o, GetText(Button(o)));
      return;
    case kStepChecking:
      o.check->pageStarted = true;
      SetText(Button(o), ShowText(std::string(kCaptionChecking)));
      return;
    case kStepFetched: {
      std::string body;
      {
        std::lock_guard<std::mutex> hold(o.check->lock);
        body.swap(o.check->body);
      }
      ApplyAnswer(o, CheckUpdatePage(o.ownVersion, body, Utf8ToGbkText));
      return;
    }
  }
}

// The deadline passed: the worker's handles are closed and whatever it reports later is
// dropped. A probe that did not answer in time is no connection; a page that did not
// arrive in time is a failed check.
void OnDeadline(Online& o) {
  o.check->cancel.Cancel();
  if (o.check->pageStarted)
    ApplyAnswer(o, CheckUpdatePage(o.ownVersion, "", Utf8ToGbkText));
  else
    FinishCheck(o, std::string(kCaptionOffline));
}

LRESULT CALLBACK CheckWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
  auto* o = reinterpret_cast<Online*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (o) {
    if (msg == WM_APP_CHECK_STEP) {
      // Reports of a check that already ended (its deadline passed) are stale.
      if (o->check && o->check->serial == (unsigned)wp) OnCheckStep(*o, lp);
      return 0;
    }
    if (msg == WM_TIMER && wp == kDeadlineTimer) {
      KillTimer(hwnd, kDeadlineTimer);
      if (o->check) OnDeadline(*o);
      return 0;
    }
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

HWND CheckWindow(Online& o) {
  if (!o.checkWindow) {
    HINSTANCE inst = GetModuleHandleW(nullptr);
    RegisterWindowClass(inst, kCheckWindowClass, CheckWindowProc);
    o.checkWindow = CreateWindowExW(0, kCheckWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, &o);
  }
  return o.checkWindow;
}

// Starts the probe and, unless offline or the download page is due, the page fetch on a
// worker. False when no thread or report window could be had.
bool StartCheck(Online& o) {
  HWND reply = CheckWindow(o);
  if (!reply) return false;
  static unsigned serials = 0;
  auto job = std::make_shared<UpdateCheckJob>();
  job->serial = ++serials;
  bool openDownload = o.updateTag == kUpdateTag;
  std::string page = Setting(kKeyUpdatePage, kDefaultUpdatePage);
  try {
    // The thread owns its copies and the job; it only posts to the report window, which
    // may be gone by then. It is detached: closing the program does not wait for it.
    std::thread([job, reply, openDownload, page] {
      auto report = [&](LPARAM step) { PostMessageW(reply, WM_APP_CHECK_STEP, job->serial, step); };
      bool online = Connected(&job->cancel);
      if (job->cancel.Cancelled()) return;
      if (!online) return report(kStepOffline);
      if (openDownload) return report(kStepOpenDownload);
      report(kStepChecking);
      std::string body = FetchPage(page, &job->cancel);
      if (job->cancel.Cancelled()) return;
      {
        std::lock_guard<std::mutex> hold(job->lock);
        job->body = std::move(body);
      }
      report(kStepFetched);
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  o.check = std::move(job);
  o.fetching = true;
  SetTimer(reply, kDeadlineTimer, o.checkDeadlineMs, nullptr);
  return true;
}

}  // namespace

Online::~Online() {
  if (check) check->cancel.Cancel();
  if (checkWindow) DestroyWindow(checkWindow);
}

void UpdateStepsAtStart(Online& o) { o.updateSteps = kSlideSteps; }

void OnUpdateClick(Online& o) {
  SetFocus(o.ui->Ctl(mw::按钮6));
  o.ui->SetTimerInterval(kUpdateCaptionReset, 0);
  if (ClickAction(o.updateTag) == UpdateClick::kOpenDownloadPage) {
    OpenDownloadPage(o);
    return;
  }
  // A second check while the button is still moving or fetching would leave it off its
  // place (both slides share one counter) or run two checks at once.
  if (o.fetching || o.ui->TimerRunning(kUpdateSlideOut) || o.ui->TimerRunning(kUpdateSlideBack)) return;
  o.ui->SetTimerInterval(kUpdateSlideOut, 1);
}

void OnCheckTick(Online& o) {
  if (o.updateSteps != 0) {
    --o.updateSteps;
    SlideBy(o, o.updateSteps);
    return;
  }
  o.ui->SetTimerInterval(kUpdateSlideOut, 0);
  o.updateSteps = kSlideSteps;
  if (!StartCheck(o)) ApplyAnswer(o, CheckUpdatePage(o.ownVersion, "", Utf8ToGbkText));
}

void OnSlideBackTick(Online& o) {
  if (o.updateSteps > 0) {
    --o.updateSteps;
    SlideBy(o, -o.updateSteps);
  }
  if (o.updateSteps == 0) {
    o.ui->SetTimerInterval(kUpdateSlideBack, 0);
    o.updateSteps = kSlideSteps;
  }
}

void OnCaptionResetTick(Online& o) {
  o.ui->SetTimerInterval(kUpdateCaptionReset, 0);
  SetText(Button(o), ShowText(std::string(kCaptionIdle)));
}

}  // namespace lk::online
