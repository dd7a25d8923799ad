/*
 * Interprets raw setting texts: fallbacks for empty values, the certificate switch and the mail
 * server address. ParseMailServer fills in its result only as parts prove valid and sets ok last,
 * so any early return hands back a result that is not ok.
 */
#include "online/core/online_settings.h"

#include <charconv>

namespace lk::online {

namespace {

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

bool IsV6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string SettingOr(std::string_view stored, std::string_view fallback) {
  return std::string(stored.empty() ? fallback : stored);
}

bool VerifyMailCertificate(std::string_view stored) { return Trim(stored) != "0"; }

MailServer ParseMailServer(std::string_view text) {
  MailServer m;
  text = Trim(text);
  std::string_view host = text, port;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    // A position below 2 means "[]", with nothing between the brackets.
    if (close == std::string_view::npos || close < 2) return m;
    for (char c : text.substr(1, close - 1))
      if (!IsV6Char(c)) return m;
    // The brackets stay in the host: "[::1]:587" gives host "[::1]" and port 587.
    host = text.substr(0, close + 1);
    std::string_view after = text.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':' || after.size() == 1) return m;
      port = after.substr(1);
    }
  } else {
    // An IPv6 address without brackets fails here: "fe80::1" splits into host "fe80" and port
    // ":1", which is no number.
    size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return m;
    }
    if (host.empty()) return m;
    for (char c : host)
      if (!IsHostChar(c)) return m;
  }
  if (!port.empty()) {
    int p = 0;
    auto r = std::from_chars(port.data(), port.data() + port.size(), p);
    // The end pointer check refuses trailing characters, as in "25x", which from_chars alone would
    // read as 25.
    if (r.ec != std::errc() || r.ptr != port.data() + port.size() || p < 1 || p > 65535) return m;
    m.port = p;
  }
  m.host = host;
  m.ok = true;
  return m;
}

}  // namespace lk::online
