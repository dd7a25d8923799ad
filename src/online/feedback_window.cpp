/*
 * Runs the modal feedback dialog: it builds the controls, keeps a hint in the empty contact box,
 * mails from a detached thread and shows the outcome on the button. CreateFeedbackWindow hands a
 * new Feedback to the window, and FeedbackMessage passes it to the handlers. A press leads to
 * OnSend, whose thread posts WM_APP_SEND_STATE back; OnSendState then sets the caption and, once
 * done, starts the timer that OnCaptionReset ends. The thread never touches Feedback, so that
 * state needs no lock.
 */
#include "online/feedback_window.h"

#include <thread>

#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/dpi.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "online/core/feedback.h"
#include "online/internet.h"
#include "online/mail.h"

namespace lk::online {

using enum Ctl;

namespace {

// WM_APP_SEND_STATE from the sending thread: wParam says which step, lParam carries the SendResult.
enum : WPARAM { kStateSending, kStateDone };

// The message box has 分组框1 as its parent and fits inside it: 8 + 272 leaves 8 of 288 across, 24 +
// 176 leaves 8 of 208 down. Captions go in as bare pointers, so the constants behind data() must
// end in a zero byte.
const ControlRow kFeedbackControls[] = {
    {fw::分组框1, Group, 0, kGroupReport.data(), 8, 8, 288, 208},
    {fw::编辑框1, MultiEdit, fw::分组框1, "", 8, 24, 272, 176},
    {fw::透明标签1, Label, 0, kContactLabel.data(), 8, 224, 120, 16},
    {fw::编辑框2, Edit, 0, kContactHint.data(), 128, 221, 168, 24},
    {fw::按钮1, Button, 0, kSendCaption.data(), 108, 256, 88, 28},
};
constexpr size_t kFeedbackControlCount = sizeof kFeedbackControls / sizeof kFeedbackControls[0];

constexpr COLORREF kHintColor = RGB(kContactHintGrey, kContactHintGrey, kContactHintGrey);
constexpr COLORREF kTypedColor = RGB(kContactTextGrey, kContactTextGrey, kContactTextGrey);

// The window's own state, kept on the window.
struct Feedback {
  Online* online = nullptr;
  bool sending = false;
  COLORREF contactColor = kHintColor;
};

void SetButtonCaption(HWND window, std::string_view caption) {
  SetText(GetDlgItem(window, fw::按钮1), ShowText(std::string(caption)));
}

void OnCreated(HWND window, Feedback& fb) {
  BuildControls(window, kFeedbackControls, kFeedbackControlCount);
  // Replaces the table's group caption, so suggestionMode must be set before the window is
  // created.
  SetText(GetDlgItem(window, fw::分组框1), std::string(GroupCaption(fb.online->suggestionMode)));
  if (TraditionalInterfaceOn()) ConvertCaptions(window, kFeedbackControls, kFeedbackControlCount);
}

void OnContactFocus(HWND window, Feedback& fb) {
  HWND box = GetDlgItem(window, fw::编辑框2);
  if (!IsContactHint(GetText(box))) return;
  // Set before the text changes, so the repaint that follows already uses the typed colour.
  fb.contactColor = kTypedColor;
  SetText(box, "");
}

void OnContactBlur(HWND window, Feedback& fb) {
  HWND box = GetDlgItem(window, fw::编辑框2);
  std::string text = GetText(box);
  if (text.empty()) fb.contactColor = kHintColor;
  std::string shown = ContactAfterBlur(text, TraditionalInterfaceOn());
  if (shown != text) SetText(box, shown);
  // Needed even when the text stays the same: a new colour shows only once the box is drawn again.
  InvalidateRect(box, nullptr, TRUE);
}

void OnSend(HWND window, Feedback& fb) {
  // One mail at a time: a press while one is on its way does nothing.
  if (fb.sending) return;
  // Only kStateDone clears this, so every path through the thread must end by posting it, or the
  // button stays dead.
  fb.sending = true;
  // A reset left from the previous result would otherwise bring back the send caption while this
  // mail is under way.
  KillTimer(window, kFeedbackCaptionTimer);
  std::string text = GetText(GetDlgItem(window, fw::编辑框1));
  std::string contact = GetText(GetDlgItem(window, fw::编辑框2));
  // The thread owns copies of the texts and only posts to the window, which may be gone
  // by the time it finishes.
  std::thread([window, text = std::move(text), contact = std::move(contact)] {
    SendResult result = SendResult::kFailed;
    // Connected blocks on its probe before StartSend sees the text, so even an empty message waits
    // for it, here rather than in the window's thread.
    switch (StartSend(Connected(), text)) {
      case SendStart::kOffline: result = SendResult::kOffline; break;
      case SendStart::kEmptyMessage: result = SendResult::kEmptyMessage; break;
      case SendStart::kSend: {
        PostMessageW(window, WM_APP_SEND_STATE, kStateSending, 0);
        MailJob job;
        // When no job can be built, SendMail is skipped and the result is kFailed, just as for a
        // mail that did not go out.
        result = FeedbackMailJob(text, contact, job) && SendMail(job) ? SendResult::kSent : SendResult::kFailed;
        break;
      }
    }
    PostMessageW(window, WM_APP_SEND_STATE, kStateDone, (LPARAM)result);
  }).detach();
}

void OnSendState(HWND window, Feedback& fb, WPARAM step, LPARAM result) {
  // Comes only when a mail is really tried, and ahead of kStateDone, as one thread posts both in
  // that order.
  if (step == kStateSending) {
    SetButtonCaption(window, kSendingCaption);
    return;
  }
  fb.sending = false;
  SendCaption shown = CaptionAfterSend(static_cast<SendResult>(result));
  SetButtonCaption(window, shown.caption);
  SetTimer(window, kFeedbackCaptionTimer, shown.resetAfterMs, nullptr);
}

void OnCaptionReset(HWND window) {
  // A window timer repeats until killed, and one tick is enough.
  KillTimer(window, kFeedbackCaptionTimer);
  SetButtonCaption(window, kSendCaption);
}

LRESULT FeedbackMessage(Feedback& state, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Feedback* fb = &state;
  switch (msg) {
    case WM_CREATE:
      OnCreated(hwnd, *fb);
      return 0;
    case WM_COMMAND:
      if (LOWORD(wp) == fw::按钮1 && HIWORD(wp) == BN_CLICKED) OnSend(hwnd, *fb);
      if (LOWORD(wp) == fw::编辑框2 && HIWORD(wp) == EN_SETFOCUS) OnContactFocus(hwnd, *fb);
      if (LOWORD(wp) == fw::编辑框2 && HIWORD(wp) == EN_KILLFOCUS) OnContactBlur(hwnd, *fb);
      if (LOWORD(wp) == IDCANCEL) CloseModal(hwnd);
      return 0;
    case WM_APP_SEND_STATE:
      OnSendState(hwnd, *fb, wp, lp);
      return 0;
    case WM_TIMER:
      if (wp == kFeedbackCaptionTimer) OnCaptionReset(hwnd);
      return 0;
    case WM_CTLCOLOREDIT:
      // The message box keeps the default colours. The brush belongs to the system and must not be
      // deleted.
      if ((HWND)lp == GetDlgItem(hwnd, fw::编辑框2)) {
        SetTextColor((HDC)wp, fb->contactColor);
        SetBkColor((HDC)wp, GetSysColor(COLOR_WINDOW));
        return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
      }
      break;
    case WM_DESTROY:
      fb->online->suggestionMode = false;
      // RunFeedbackWindow refuses to open while this is set, so it has to be cleared here.
      if (fb->online->feedback == hwnd) fb->online->feedback = nullptr;
      return 0;
  }
  return OwnedWindowDefault(hwnd, msg, wp, lp, Closing::kModal);
}

}  // namespace

HWND CreateFeedbackWindow(Online& o, bool suggestion) {
  o.suggestionMode = suggestion;
  RECT r{};
  GetWindowRect(o.ui->hwnd, &r);
  int w = 311, h = 326;
  POINT at = CentredOn(r, w, h, DpiForNewWindow(o.ui->hwnd));
  HWND window = CreateOwnedWindow(o.ui->hwnd,
                                  {kFeedbackClass, StateWindowProc<Feedback, FeedbackMessage>, kFeedbackTitle.data(),
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, at.x, at.y,
                                   w, h},
                                  new Feedback{&o});  // the window owns it from its first message on
  if (!window) {
    o.suggestionMode = false;
    return nullptr;
  }
  o.feedback = window;
  return window;
}

void RunFeedbackWindow(Online& o, bool suggestion) {
  if (o.feedback) return;
  HWND window = CreateFeedbackWindow(o, suggestion);
  if (!window) return;
  RunModal(o.ui->hwnd, window, GetDlgItem(window, fw::编辑框1));
}

}  // namespace lk::online
