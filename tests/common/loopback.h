#pragma once
// The loopback web and mail servers the test scripts start (tests/fakes/loopback_servers.py):
// pages to serve, the request heads they saw, the mail they took.
#include <map>
#include <string>
#include <vector>

namespace lk::testutil {

// "127.0.0.1:<port>" of each server, and the mail login the SMTP server accepts. Empty when
// the servers were not started (the tests then fail, saying so).
std::string LoopbackHttp();
std::string LoopbackSmtp();
// Mail servers that offer STARTTLS: with a self-signed certificate for the name
// "localhost" (LoopbackSmtpCertificate, PEM), and one that answers 454 to it. Both take the login before TLS too, so a client that sends its
// password in the clear is caught doing it.
std::string LoopbackSmtpTls();
std::string LoopbackSmtpTlsRefused();
std::string LoopbackSmtpCertificate();
std::string LoopbackMailAccount();
std::string LoopbackMailPassword();

// A token no other test of this run uses: pages and mail boxes are kept apart by it.
std::string UniqueToken(const std::string& hint);

// Serves `page` (bytes as sent, UTF-8 for text) under the token; returns its address.
std::string ServePage(const std::string& token, const std::string& page);
// The address of a page that was never served: the server answers 404 with no body.
std::string PageAddress(const std::string& token);
std::string ProbeAddress();

// One request head as the server received it: the request line and the header lines in
// order, and the body.
struct RequestHead {
  std::string requestLine;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};
std::vector<RequestHead> RecordedRequests(const std::string& token);

// The last mail delivered to an address: the server's notes (count, mail-from, rcpt, helo,
// auth, charset, body-hex) and the message as received. found is false when none came.
struct ReceivedMail {
  bool found = false;
  std::map<std::string, std::string> info;
  std::string message;
  std::string Header(const std::string& name) const;  // first header line of that name
  std::string Body() const;                           // the decoded body (from body-hex)
};
ReceivedMail LastMail(const std::string& recipient);

// Every login attempt the mail servers saw with that login name, in order:
// "<server> <mechanism> tls=yes|no password=right|wrong". The servers take the mail
// account + "+" + any text, so a test can use a login name of its own.
std::vector<std::string> LoginAttempts(const std::string& login);

}  // namespace lk::testutil
