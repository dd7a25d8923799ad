// The update button: its slide, the check against the update page and the answer it shows.
// The probe and the page fetch run as worker jobs; their continuations show each step, so
// the window keeps answering and can always be closed.
#include "base/core/textconv.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "online/core/online_settings.h"
#include "online/internet.h"
#include "online/online.h"

namespace lk::online {

// Shared by the UI thread and the check's jobs, which touch nothing else.
struct UpdateCheckJob {
  InternetCancel cancel;
  bool pageStarted = false;  // UI thread only: the probe answered, the page is being fetched
};

namespace {

// The deadline of the running check: a timer of the main window beyond its own ids, with
// its own callback. One check runs at a time.
constexpr UINT_PTR kDeadlineTimer = 0x4C4B55;
Online* g_deadlineOf = nullptr;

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
  if (o.ui->hwnd) KillTimer(o.ui->hwnd, kDeadlineTimer);
  if (g_deadlineOf == &o) g_deadlineOf = nullptr;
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

// What a failed or missing page shows.
void NoPage(Online& o) { ApplyAnswer(o, CheckUpdatePage(o.ownVersion, "", Utf8ToGbkText)); }

// The deadline passed: the jobs' handles are closed and whatever they find later is
// dropped. A probe that did not answer in time is no connection; a page that did not
// arrive in time is a failed check.
void OnDeadline(Online& o) {
  o.check->cancel.Cancel();
  if (o.check->pageStarted)
    NoPage(o);
  else
    FinishCheck(o, std::string(kCaptionOffline));
}

VOID CALLBACK DeadlineProc(HWND hwnd, UINT, UINT_PTR id, DWORD) {
  KillTimer(hwnd, id);
  if (g_deadlineOf && g_deadlineOf->check) OnDeadline(*g_deadlineOf);
}

void OnPage(Online& o, const std::shared_ptr<UpdateCheckJob>& job, const std::string& body) {
  if (o.check != job) return;  // its deadline passed
  ApplyAnswer(o, CheckUpdatePage(o.ownVersion, body, Utf8ToGbkText));
}

void OnProbed(Online& o, const std::shared_ptr<UpdateCheckJob>& job, bool online, bool openDownload,
              const std::string& page) {
  if (o.check != job) return;  // its deadline passed
  if (!online) {
    FinishCheck(o, std::string(kCaptionOffline));
    return;
  }
  if (openDownload) {
    OpenDownloadPage(o);
    FinishCheck(o, GetText(Button(o)));
    return;
  }
  job->pageStarted = true;
  SetText(Button(o), ShowText(std::string(kCaptionChecking)));
  Online* op = &o;
  auto body = std::make_shared<std::string>();
  if (!RunOnWorker([job, body, page] { *body = FetchPage(page, &job->cancel); },
                   [op, job, body] { OnPage(*op, job, *body); }))
    NoPage(o);
}

// Starts the probe and, unless offline or the download page is due, then the page fetch.
// False when no worker could be started.
bool StartCheck(Online& o) {
  auto job = std::make_shared<UpdateCheckJob>();
  bool openDownload = o.updateTag == kUpdateTag;
  std::string page = Setting(kKeyUpdatePage, kDefaultUpdatePage);
  Online* op = &o;
  auto online = std::make_shared<bool>(false);
  if (!RunOnWorker([job, online] { *online = Connected(&job->cancel); },
                   [op, job, online, openDownload, page] { OnProbed(*op, job, *online, openDownload, page); }))
    return false;
  o.check = std::move(job);
  o.fetching = true;
  g_deadlineOf = &o;
  SetTimer(o.ui->hwnd, kDeadlineTimer, o.checkDeadlineMs, DeadlineProc);
  return true;
}

}  // namespace

Online::~Online() {
  if (check) check->cancel.Cancel();
  if (g_deadlineOf == this) g_deadlineOf = nullptr;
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
  if (!StartCheck(o)) NoPage(o);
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
