#pragma once
// The feedback mail's transport: one message over SMTP with login authentication, through
// libcurl. Runs on a worker thread; touches no window.
#include <string>

namespace lk::online {

struct MailJob {
  std::string host;
  int port = 25;
  std::string account;
  std::string password;  // never shown or logged
  std::string from;
  std::string to;
  std::string message;  // the whole MIME message, lines ended by CR LF
};

// The job for a feedback text from the settings in online.ini; false when the mail server,
// the login or the feedback address is missing or unusable.
bool FeedbackMailJob(const std::string& text, const std::string& contact, MailJob& job);

// Greeting with the local host name, login authentication, STARTTLS when the server offers
// it, one sender, one recipient, the message, quit. True only when the server took it.
bool SendMail(const MailJob& job);

}  // namespace lk::online
