/*
 * Makes the decisions around a feedback send as functions that keep no state: whether a press may
 * send, what the mail contains and which caption reports the outcome. The contact hint ties them
 * together, since ContactAfterBlur puts it into the box as ordinary text and MailBody has to
 * recognise it again to keep it out of the mail.
 */
#include "online/core/feedback.h"

#include "base/core/textconv.h"
#include "online/core/mime.h"

namespace lk::online {

std::string_view GroupCaption(bool suggestionMode) { return suggestionMode ? kGroupSuggestion : kGroupReport; }

bool IsContactHint(std::string_view text) {
  const std::string hint(kContactHint);
  // The match is exact, blanks included, so a hint with even one character added counts as a
  // contact.
  return text == hint || text == ConvertText(hint, kConvToTraditional);
}

std::string ContactAfterBlur(const std::string& text, bool traditional) {
  std::string shown = text.empty() ? std::string(kContactHint) : text;
  // Typed text is converted too, not just the hint.
  return traditional ? ConvertText(shown, kConvToTraditional) : shown;
}

std::string MailBody(const std::string& message, const std::string& contact) {
  // An emptied box (the send button pressed before the hint came back) is no contact either.
  if (contact.empty() || IsContactHint(contact)) return message;
  return message + std::string(kContactSeparator) + contact;
}

SendStart StartSend(bool online, std::string_view message) {
  // Offline is tested first, so an empty message without a connection reports kOffline.
  if (!online) return SendStart::kOffline;
  if (message.empty()) return SendStart::kEmptyMessage;
  return SendStart::kSend;
}

SendCaption CaptionAfterSend(SendResult result) {
  switch (result) {
    case SendResult::kOffline:
      return {kOfflineCaption, 2500};
    case SendResult::kEmptyMessage:
      return {kEmptyMessageCaption, 2500};
    case SendResult::kSent:
      return {kSentCaption, 3500};
    case SendResult::kFailed:
      break;
  }
  return {kSendFailedCaption, 3500};
}

std::string FeedbackMessage(const std::string& message, const std::string& contact,
                            std::string_view feedbackAddress, const LocalTime& now, int utcOffsetMinutes) {
  MailMessage m;
  m.subject = kMailSubject;
  m.body = MailBody(message, contact);
  m.from = feedbackAddress;
  m.to = feedbackAddress;
  m.date = MailDate(now, utcOffsetMinutes);
  return BuildMimeMessage(m);
}

}  // namespace lk::online
