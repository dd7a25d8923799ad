/*
 * Talks to the loopback servers for the tests. Server addresses and the mail login come from
 * environment variables; everything else goes through one blocking HTTP exchange, whose plain-text
 * answers are split into request heads, mails or login attempts. Tokens, recipients and login
 * names are escaped into the request path, so tests that use different ones read separate records.
 * A failed exchange shows up as an empty result.
 */
#include "common/loopback.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <atomic>
#include <cstdlib>

namespace lk::testutil {

namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// One HTTP/1.0 exchange with the loopback web server; the body of a 2xx answer, else empty.
std::string Exchange(const std::string& method, const std::string& path, const std::string& body = "",
                     int* status = nullptr) {
  // Winsock is started once, at the first exchange. The outcome is remembered, so after a failure
  // every later exchange returns empty as well.
  static bool started = [] {
    WSADATA d;
    return WSAStartup(MAKEWORD(2, 2), &d) == 0;
  }();
  if (!started) return {};
  std::string hostPort = LoopbackHttp();
  size_t colon = hostPort.find(':');
  if (colon == std::string::npos) return {};
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return {};
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // Only the port is taken from the variable; the connection itself always goes to 127.0.0.1.
  a.sin_port = htons((u_short)std::atoi(hostPort.c_str() + colon + 1));
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  std::string answer;
  if (connect(s, (sockaddr*)&a, sizeof a) == 0) {
    std::string req = method + " " + path + " HTTP/1.0\r\nHost: " + hostPort +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    // With HTTP/1.0 the server closes the connection after its answer, so reading until recv
    // returns 0 or an error collects the whole of it.
    send(s, req.data(), (int)req.size(), 0);
    char buf[4096];
    int n;
    while ((n = recv(s, buf, sizeof buf, 0)) > 0) answer.append(buf, n);
  }
  closesocket(s);
  size_t end = answer.find("\r\n\r\n");
  if (end == std::string::npos) return {};
  // In "HTTP/1.0 204 No Content" the number after the first space is 204, and 204 / 100 is 2. The
  // status is handed out for other codes too, but stays untouched when no full head came back.
  int code = std::atoi(answer.c_str() + answer.find(' ') + 1);
  if (status) *status = code;
  return code / 100 == 2 ? answer.substr(end + 4) : std::string();
}

std::string Escape(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: byte 0xE4 must give the table indexes 14 and 4 for "%E4", where a
  // signed char would go negative.
  for (unsigned char c : s) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.') {
      out += (char)c;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Blank lines inside the text are kept as empty strings, but a final line break adds none: "a",
// blank, "b" gives three entries, and "a" with its line break gives one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t e = text.find("\r\n", i);
    if (e == std::string::npos) e = text.size();
    out.push_back(text.substr(i, e - i));
    i = e + 2;
  }
  return out;
}

}  // namespace

std::string LoopbackHttp() { return Env("LK_TEST_HTTP"); }
std::string LoopbackSmtp() { return Env("LK_TEST_SMTP"); }
std::string LoopbackSmtpTls() { return Env("LK_TEST_SMTP_TLS"); }
std::string LoopbackSmtpTlsRefused() { return Env("LK_TEST_SMTP_TLS_REFUSED"); }
std::string LoopbackSmtpCertificate() { return Exchange("GET", "/smtp-cert"); }
std::string LoopbackMailAccount() { return Env("LK_TEST_MAIL_ACCOUNT"); }
std::string LoopbackMailPassword() { return Env("LK_TEST_MAIL_PASSWORD"); }

std::string UniqueToken(const std::string& hint) {
  static std::atomic<int> counter{0};
  // The process id separates test programs running side by side, and the counter separates calls
  // within the same clock tick.
  return hint + "-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(GetTickCount()) + "-" +
         std::to_string(counter++);
}

std::string PageAddress(const std::string& token) { return "http://" + LoopbackHttp() + "/page/" + Escape(token); }

std::string ServePage(const std::string& token, const std::string& page) {
  int status = 0;
  Exchange("PUT", "/page/" + Escape(token), page, &status);
  return status == 204 ? PageAddress(token) : std::string();
}

std::string ProbeAddress() { return "http://" + LoopbackHttp() + "/probe"; }

std::vector<RequestHead> RecordedRequests(const std::string& token) {
  std::string all = Exchange("GET", "/requests/" + Escape(token));
  std::vector<RequestHead> heads;
  size_t i = 0;
  while (i < all.size()) {
    size_t end = all.find("\r\n\r\n", i);
    if (end == std::string::npos) break;
    RequestHead h;
    std::vector<std::string> lines = Lines(all.substr(i, end - i));
    if (!lines.empty()) h.requestLine = lines[0];
    for (size_t k = 1; k < lines.size(); ++k) {
      size_t colon = lines[k].find(": ");
      if (colon == std::string::npos) continue;
      h.headers.emplace_back(lines[k].substr(0, colon), lines[k].substr(colon + 2));
    }
    i = end + 4;
    // A body has no end mark, so its length must come from the header. With Content-Length 5 the
    // position moves 5 bytes on, to the next request line; otherwise the body would be read as
    // part of the next head.
    for (auto& [name, value] : h.headers)
      if (_stricmp(name.c_str(), "Content-Length") == 0) {
        size_t n = std::strtoul(value.c_str(), nullptr, 10);
        h.body = all.substr(i, n);
        i += n;
      }
    heads.push_back(std::move(h));
  }
  return heads;
}

std::string ReceivedMail::Header(const std::string& name) const {
  for (const std::string& line : Lines(message)) {
    if (line.empty()) break;
    // The size test makes sure a character follows the colon, so a bare "Subject:" is passed over.
    // For "Subject: hi" the colon is at 7 and the space at 8, and the value starts at 9.
    if (line.size() > name.size() + 1 && _strnicmp(line.c_str(), name.c_str(), name.size()) == 0 &&
        line[name.size()] == ':')
      return line.substr(name.size() + 1 + (line[name.size() + 1] == ' ' ? 1 : 0));
  }
  return {};
}

std::string ReceivedMail::Body() const {
  auto it = info.find("body-hex");
  if (it == info.end()) return {};
  std::string out;
  // Two hex digits make one byte, so "4869" gives "Hi"; an odd last digit is ignored.
  for (size_t i = 0; i + 1 < it->second.size(); i += 2)
    out += (char)std::strtoul(it->second.substr(i, 2).c_str(), nullptr, 16);
  return out;
}

std::vector<std::string> LoginAttempts(const std::string& login) {
  std::vector<std::string> out;
  for (std::string& line : Lines(Exchange("GET", "/auth/" + Escape(login))))
    if (!line.empty()) out.push_back(std::move(line));
  return out;
}

ReceivedMail LastMail(const std::string& recipient) {
  ReceivedMail m;
  std::string all = Exchange("GET", "/mail/" + Escape(recipient));
  size_t end = all.find("\r\n\r\n");
  if (end == std::string::npos) return m;
  // The notes end at the first blank line, and the rest is the message with its own headers. A
  // note with nothing after its colon is kept with an empty value.
  for (const std::string& line : Lines(all.substr(0, end))) {
    size_t colon = line.find(": ");
    if (colon != std::string::npos) m.info[line.substr(0, colon)] = line.substr(colon + 2);
    else if (!line.empty() && line.back() == ':') m.info[line.substr(0, line.size() - 1)] = "";
  }
  m.message = all.substr(end + 4);
  m.found = true;
  return m;
}

}  // namespace lk::testutil
