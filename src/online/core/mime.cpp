/*
 * Turns a GBK subject and body plus two addresses into one finished mail text. BuildMimeMessage
 * first checks the parts that go into headers unencoded, then writes the headers and the base64
 * body in order. Base64 does the byte work for both the body lines and the encoded header words,
 * while MailDate supplies the date text that callers put into the message beforehand.
 */
#include "online/core/mime.h"

#include <cstdio>

#include "base/core/gbk.h"

namespace lk::online {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsPrintableAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, int m, int d) {
  // Years run from March here, which puts the leap day at the very end; January and February
  // therefore belong to the previous year.
  y -= m <= 2;
  // Subtracting 399 makes the division round down for negative years, so yoe stays within 0..399.
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  // Days before the month, with March as 0: April gives (153 * 1 + 2) / 5 = 31.
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01 the first two terms are 4 * 146097 + 135080 = 719468, so that date is day 0.
  return era * 146097 + doe - 719468;
}

}  // namespace

std::string Base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Without the unsigned casts a GBK byte from 0x80 up could be sign-extended and spoil the bits
    // above it.
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t left = bytes.size() - i;
  // One leftover byte gives two characters and "==", two give three and "=": "M" becomes "TQ==".
  if (left > 0) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (left == 2) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += left == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Lines(std::string_view bytes, size_t width) {
  // A smaller width would round down to 0 below, and the loop would never advance.
  if (width < 4) width = 4;
  width -= width % 4;  // whole groups per line
  std::string flat = Base64(bytes);
  std::string out;
  for (size_t i = 0; i < flat.size(); i += width) {
    out.append(flat, i, width);
    out += "\r\n";
  }
  return out;
}

std::string_view MailCharset(std::string_view gbk) {
  for (unsigned char c : gbk)
    if (c >= 0x80) return "gb2312";
  return "us-ascii";
}

std::string EncodeHeaderText(std::string_view gbk) {
  // ASCII text holding a CR or LF fails this test and gets encoded, so a subject cannot break its
  // header line.
  if (IsPrintableAscii(gbk)) return std::string(gbk);
  const std::string charset(MailCharset(gbk));
  // 36 bytes make 48 base64 characters: a word stays within 61 characters and its line,
  // even the first one after "Subject: ", within 76.
  constexpr size_t kChunk = 36;
  std::string out;
  size_t i = 0;
  while (i < gbk.size()) {
    size_t end = i;
    while (end < gbk.size()) {
      // A lead byte at the very end counts as one byte, which keeps the scan inside the text.
      size_t n = IsGbkLead(static_cast<unsigned char>(gbk[end])) && end + 1 < gbk.size() ? 2 : 1;
      // A character that does not fit starts the next word: after 35 ASCII bytes a double-byte one
      // would make 37. The first character fits in any case, so each word makes progress.
      if (end + n - i > kChunk) break;
      end += n;
    }
    // Mail readers drop the blank between two encoded words, so the pieces join up again without a
    // gap.
    if (!out.empty()) out += "\r\n ";
    out += "=?" + charset + "?B?" + Base64(gbk.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

bool IsMailAddress(std::string_view a) {
  size_t at = a.find('@');
  if (at == std::string_view::npos || at == 0 || at + 1 == a.size()) return false;
  if (a.find('@', at + 1) != std::string_view::npos) return false;
  for (unsigned char c : a) {
    if (c <= 0x20 || c >= 0x7F) return false;
    if (std::string_view("<>()[]\\,;:\"").find(static_cast<char>(c)) != std::string_view::npos) return false;
  }
  return true;
}

std::string MailDate(const LocalTime& t, int utcOffsetMinutes) {
  static const char* const kDays[] = {"Thu", "Fri", "Sat", "Sun", "Mon", "Tue", "Wed"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Keeps the kMonths index in range; an invalid month is written as January.
  int month = t.month >= 1 && t.month <= 12 ? t.month : 1;
  long long days = DaysFromCivil(t.year, month, t.day);
  // The remainder is negative before 1970, so 7 is added: day -1 gives 6, "Wed".
  int wd = static_cast<int>(((days % 7) + 7) % 7);  // 1970-01-01 was a Thursday
  // The sign is printed separately, so hours and minutes are split from the absolute value: -210
  // becomes "-0330".
  int off = utcOffsetMinutes < 0 ? -utcOffsetMinutes : utcOffsetMinutes;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d %c%02d%02d", kDays[wd], t.day, kMonths[month - 1],
                t.year, t.hour, t.minute, t.second, utcOffsetMinutes < 0 ? '-' : '+', off / 60 % 100, off % 60);
  return buf;
}

std::string BuildMimeMessage(const MailMessage& m) {
  // An empty date passes this check and merely leaves out the Date line.
  if (!IsMailAddress(m.from) || !IsMailAddress(m.to) || !IsPrintableAscii(m.date)) return {};
  std::string out;
  if (!m.date.empty()) out += "Date: " + m.date + "\r\n";
  out += "From: \"" + m.from + "\" <" + m.from + ">\r\n";
  out += "To: <" + m.to + ">\r\n";
  out += "Subject: " + EncodeHeaderText(m.subject) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: text/plain; charset=\"" + std::string(MailCharset(m.body)) + "\"\r\n";
  out += "Content-Transfer-Encoding: base64\r\n";
  out += "\r\n";
  out += Base64Lines(m.body);
  return out;
}

}  // namespace lk::online
