#include "online/core/smtp_tls.h"

#include "base/core/gbk.h"

namespace lk::online {

namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void StartTlsWatch::ServerLines(std::string_view text) {
  if (text.empty()) return;
  heard = true;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // "250-STARTTLS" or "250 STARTTLS": a capability of an EHLO reply. Any letter case
    // counts, so a server that offers TLS in lower case never gets the password in clear.
    if (line.size() >= 4 && IsDigit(line[0]) && IsDigit(line[1]) && IsDigit(line[2]) &&
        (line[3] == '-' || line[3] == ' ') && StartsWithNoCase(line.substr(4), "STARTTLS"))
      offered = true;
  }
}

void StartTlsWatch::ClientLine(std::string_view text) {
  if (StartsWithNoCase(text, "STARTTLS")) requested = true;
}

}  // namespace lk::online
