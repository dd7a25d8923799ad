#pragma once
// What the feedback mail learns about STARTTLS from its SMTP exchange, fed with the lines
// the client logs: it decides whether a try that demanded TLS and failed may be repeated
// without TLS. Only a server that never offered STARTTLS gets the plain login.
#include <string_view>

namespace lk::online {

struct StartTlsWatch {
  bool heard = false;      // the server said anything
  bool offered = false;    // a reply line listed the STARTTLS capability
  bool requested = false;  // the client sent STARTTLS

  // Reply lines as received ("250-STARTTLS\r\n"; one or several lines).
  void ServerLines(std::string_view text);
  // A command as sent ("STARTTLS\r\n").
  void ClientLine(std::string_view text);
  // The server answered, never offered STARTTLS and was never asked for it.
  bool PlainRetryAllowed() const { return heard && !offered && !requested; }
};

}  // namespace lk::online
