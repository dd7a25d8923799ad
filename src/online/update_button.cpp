// The update button: its slide, the check against the update page and the answer it shows.
#include "base/core/textconv.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "online/core/online_settings.h"
#include "online/internet.h"
#include "online/online.h"

namespace lk::online {

namespace {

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

}  // namespace

void UpdateStepsAtStart(Online& o) { o.updateSteps = kSlideSteps; }

void OnUpdateClick(Online& o) {
  SetFocus(o.ui->Ctl(mw::按钮6));
  o.ui->SetTimerInterval(kUpdateCheck, 0);
  if (ClickAction(o.updateTag) == UpdateClick::kOpenDownloadPage) {
    OpenDownloadPage(o);
    return;
  }
  // A second check while the button is still moving or fetching would leave it off its
  // place (both slides share one counter) or fetch inside the fetch.
  if (o.fetching || o.ui->TimerRunning(kUpdateStepA) || o.ui->TimerRunning(kUpdateStepB)) return;
  o.ui->SetTimerInterval(kUpdateStepA, 1);
}

void OnCheckTick(Online& o) {
  if (o.updateSteps != 0) {
    --o.updateSteps;
    SlideBy(o, o.updateSteps);
    return;
  }
  o.ui->SetTimerInterval(kUpdateStepA, 0);
  o.updateSteps = kSlideSteps;

  HWND button = Button(o);
  std::string caption;
  if (!Connected()) {
    caption = kCaptionOffline;
  } else if (o.updateTag == kUpdateTag) {
    OpenDownloadPage(o);
    caption = GetText(button);
  } else {
    SetText(button, ShowText(std::string(kCaptionChecking)));
    // The fetch lets window events run: the main window may be gone when it returns.
    HWND main = o.ui->hwnd;
    o.fetching = true;
    std::string body = FetchPage(Setting(kKeyUpdatePage, kDefaultUpdatePage));
    if (!IsWindow(main)) return;
    o.fetching = false;
    UpdateAnswer answer = CheckUpdatePage(o.ownVersion, body, Utf8ToGbkText);
    caption = answer.caption;
    if (answer.setUpdateTag) {
      o.updateTag = kUpdateTag;
      o.downloadAddress = answer.downloadAddress;
    }
    if (answer.startCaptionReset) o.ui->SetTimerInterval(kUpdateCheck, kCaptionResetMs);
  }
  o.ui->SetTimerInterval(kUpdateStepB, 1);
  SetText(button, ShowText(caption));
  PumpPendingMessages();
}

void OnSlideBackTick(Online& o) {
  if (o.updateSteps > 0) {
    --o.updateSteps;
    SlideBy(o, -o.updateSteps);
  }
  if (o.updateSteps == 0) {
    o.ui->SetTimerInterval(kUpdateStepB, 0);
    o.updateSteps = kSlideSteps;
  }
  PumpPendingMessages();
}

void OnCaptionResetTick(Online& o) {
  o.ui->SetTimerInterval(kUpdateCheck, 0);
  HWND button = Button(o);
  std::string caption = GetText(button);
  if (caption != kCaptionIdle) caption = kCaptionIdle;
  SetText(button, ShowText(caption));
}

}  // namespace lk::online
