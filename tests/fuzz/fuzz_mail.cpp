// The feedback mail as it goes on the wire: base64 decodes to the bytes given, header
// words decode to the subject without splitting a character and keep their lines short,
// and nothing the user typed can add a header line or end the headers early.
// Input: subject \0 body \0 from \0 to \0 date.
#include "base/core/gbk.h"
#include "online/core/mime.h"
#include "fuzz_util.h"

namespace {

namespace on = lk::online;

int B64(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Strict decoding: whole groups of four, padding only at the end.
bool Unbase64(std::string_view s, std::string& out) {
  out.clear();
  if (s.size() % 4) return false;
  for (size_t i = 0; i < s.size(); i += 4) {
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      if (s[i + k] == '=') {
        if (i + 4 != s.size() || k < 2) return false;
        ++pad;
        v[k] = 0;
      } else {
        if (pad) return false;
        v[k] = B64(s[i + k]);
        if (v[k] < 0) return false;
      }
    }
    unsigned n = v[0] << 18 | v[1] << 12 | v[2] << 6 | v[3];
    out += static_cast<char>(n >> 16);
    if (pad < 2) out += static_cast<char>(n >> 8 & 0xFF);
    if (pad < 1) out += static_cast<char>(n & 0xFF);
  }
  return true;
}

std::vector<std::string> Lines(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  for (size_t p; (p = s.find("\r\n", i)) != std::string::npos; i = p + 2) out.push_back(s.substr(i, p - i));
  out.push_back(s.substr(i));
  return out;
}

bool NoBareBreak(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n')) return false;
    if (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) return false;
  }
  return true;
}

bool PrintableAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

void CheckHeaderText(const std::string& subject) {
  std::string h = on::EncodeHeaderText(subject);
  if (PrintableAscii(subject)) {
    LK_CHECK(h == subject, subject, h);
    return;
  }
  LK_CHECK(NoBareBreak(h), subject, h);
  std::string charset(on::MailCharset(subject));
  std::vector<bool> boundary(subject.size() + 1, false);
  for (size_t j = 0; j < subject.size(); j += lk::IsGbkLead(subject[j]) && j + 1 < subject.size() ? 2 : 1)
    boundary[j] = true;
  boundary[subject.size()] = true;
  std::string decoded;
  auto lines = Lines(h);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string_view l = lines[i];
    if (i > 0) {
      LK_CHECK(l.starts_with(' '), subject, h);  // a fold, never a new header
      l.remove_prefix(1);
    }
    LK_CHECK(l.size() + (i == 0 ? 9 : 1) <= 76, subject, h);  // "Subject: " before the first
    std::string prefix = "=?" + charset + "?B?";
    LK_CHECK(l.starts_with(prefix) && l.ends_with("?="), subject, h);
    std::string chunk;
    LK_CHECK(Unbase64(l.substr(prefix.size(), l.size() - prefix.size() - 2), chunk), subject, h);
    decoded += chunk;
    // A word never ends inside a double-byte character.
    LK_CHECK(decoded.size() <= subject.size() && boundary[decoded.size()], subject, h);
  }
  LK_CHECK(decoded == subject, subject, decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto f = lk::fuzz::Fields(data, size, 5);
  const std::string &subject = f[0], &body = f[1];

  std::string decoded;
  LK_CHECK(Unbase64(on::Base64(body), decoded) && decoded == body, body);
  std::string lines = on::Base64Lines(body);
  std::string joined;
  for (const std::string& l : Lines(lines)) {
    LK_CHECK(l.size() <= 76, body, lines);
    joined += l;
  }
  LK_CHECK(joined == on::Base64(body) && (body.empty() ? lines.empty() : lines.ends_with("\r\n")), body, lines);
  bool ascii = true;
  for (unsigned char c : body) ascii = ascii && c < 0x80;
  LK_CHECK(on::MailCharset(body) == (ascii ? "us-ascii" : "gb2312"), body);

  CheckHeaderText(subject);

  on::MailMessage m{subject, body, f[2], f[3], f[4]};
  std::string msg = on::BuildMimeMessage(m);
  if (msg.empty()) {
    LK_CHECK(!on::IsMailAddress(m.from) || !on::IsMailAddress(m.to) || !PrintableAscii(m.date), msg);
    return 0;
  }
  LK_CHECK(NoBareBreak(msg), msg);
  size_t end = msg.find("\r\n\r\n");
  LK_CHECK(end != std::string::npos, msg);
  // The headers: each line a known header or a fold of the subject.
  static const char* const kNames[] = {"Date: ",         "From: ",         "To: ",
                                       "Subject: ",      "MIME-Version: ", "Content-Type: ",
                                       "Content-Transfer-Encoding: "};
  size_t headers = 0;
  for (const std::string& l : Lines(msg.substr(0, end))) {
    if (l.starts_with(' ')) continue;
    bool known = false;
    for (const char* n : kNames) known = known || l.starts_with(n);
    LK_CHECK(known, msg, l);
    ++headers;
  }
  LK_CHECK(headers == (m.date.empty() ? 6u : 7u), msg);
  std::string b64;
  for (const std::string& l : Lines(msg.substr(end + 4))) {
    LK_CHECK(l.size() <= 76, msg, l);
    b64 += l;
  }
  LK_CHECK(Unbase64(b64, decoded) && decoded == body, msg);

  // A date of any time the system clock can give.
  if (size >= 8) {
    lk::LocalTime t{1601 + data[0] * 113 % 29000, 1 + data[1] % 12, 1 + data[2] % 31,
                    data[3] % 24, data[4] % 60, data[5] % 60};
    int offset = (static_cast<int>(data[6]) << 8 | data[7]) % 2881 - 1440;
    std::string date = on::MailDate(t, offset);
    LK_CHECK(PrintableAscii(date) && date.size() >= 30 && date.size() <= 32, date);
  }
  return 0;
}
