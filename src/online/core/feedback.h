#pragma once
// The feedback window without the window: its texts, the contact hint, what a send
// button press leads to, and the mail it sends. Texts are GBK byte strings.
#include <string>
#include <string_view>

#include "base/core/localtime.h"

namespace lk::online {

inline constexpr std::string_view kFeedbackTitle = "感谢反馈 (/;ω;)/";
inline constexpr std::string_view kGroupReport = "您遇到的问题是..";
inline constexpr std::string_view kGroupSuggestion = "您的建议是..";
inline constexpr std::string_view kContactLabel = "(可选)您的联系方式:";
// Leading blank, two blanks and a full-width blank at the end: all part of the hint.
inline constexpr std::string_view kContactHint = " 邮箱、QQ什么的..  　";
inline constexpr std::string_view kSendCaption = "送信";
inline constexpr std::string_view kSendingCaption = "发送中";
inline constexpr std::string_view kSentCaption = "发送成功";
inline constexpr std::string_view kSendFailedCaption = "发送失败";
inline constexpr std::string_view kEmptyMessageCaption = "请填点什么";
inline constexpr std::string_view kOfflineCaption = "未联网";

inline constexpr std::string_view kMailSubject = "LarderkeepDebugMessage";
inline constexpr std::string_view kContactSeparator = "\r\n\r\n联系方式:\r\n";

// Contact box text colours: typed text and the grey hint.
inline constexpr unsigned char kContactTextGrey = 96;
inline constexpr unsigned char kContactHintGrey = 192;

// The group box caption: the suggestion text when opened by "我要提议", else the report one.
std::string_view GroupCaption(bool suggestionMode);

// True for the contact hint as shown, in simplified or traditional script.
bool IsContactHint(std::string_view text);

// Contact box text after it lost the focus: the hint when empty, converted to traditional
// script while that interface is on.
std::string ContactAfterBlur(const std::string& text, bool traditional);

// The mail body: the message alone when the contact box holds the hint or nothing,
// otherwise message + "\r\n\r\n联系方式:\r\n" + contact. The same in both modes.
std::string MailBody(const std::string& message, const std::string& contact);

// What a press of the send button does before any mail is built.
enum class SendStart { kOffline, kEmptyMessage, kSend };
SendStart StartSend(bool online, std::string_view message);

// How a send ended, as far as the button shows it.
enum class SendResult { kOffline, kEmptyMessage, kSent, kFailed };
struct SendCaption {
  std::string_view caption;  // before the traditional-script conversion
  int resetAfterMs;          // then back to "送信"
};
// Offline and empty message: 2500 ms; sent or failed: 3500 ms. A failed delivery says so.
SendCaption CaptionAfterSend(SendResult result);

// The complete message for the SMTP client: fixed subject, the body above, the feedback
// address as recipient, sender and sender name. Empty when the address is unusable.
std::string FeedbackMessage(const std::string& message, const std::string& contact,
                            std::string_view feedbackAddress, const LocalTime& now, int utcOffsetMinutes);

}  // namespace lk::online
