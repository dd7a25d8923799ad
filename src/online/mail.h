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
  // The server's certificate must be vouched for by the system's store and name the host.
  bool verifyCertificate = true;
};

// The job for a feedback text from the settings in online.ini; false when the mail server,
// the login or the feedback address is missing or unusable.
bool FeedbackMailJob(const std::string& text, const std::string& contact, MailJob& job);

// Greeting with the local host name, STARTTLS when the server offers it, login
// authentication, one sender, one recipient, the message, quit. True only when the server
// took it. A server that offers STARTTLS gets the login only over TLS with a certificate
// that passed the check (unless the job skips it); when TLS cannot be had the mail is not
// sent. Only a server that does not offer STARTTLS gets the login in the clear.
bool SendMail(const MailJob& job);

}  // namespace lk::online
