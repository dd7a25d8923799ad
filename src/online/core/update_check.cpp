/*
 * Finds out from a downloaded page whether a newer version exists, and prepares the address and
 * headers for requesting it. CheckUpdatePage drives the check: DecodePage undoes the escapes and
 * converts to GBK, ParseVersionBlock cuts out the fields between "@" and "@@", and DecideUpdate
 * compares the first field with the program's own version. The outcome travels as an UpdateAnswer,
 * and each kind of failure ends in the same Failed answer. Page text is walked by whole GBK
 * characters, never by single bytes.
 */
#include "online/core/update_check.h"

#include <charconv>
#include <cmath>

#include "base/core/gbk.h"

namespace lk::online {

namespace {

size_t CharLen(std::string_view s, size_t i) {
  // A lead byte with nothing after it counts as one byte, so callers never step past the end.
  return IsGbkLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// First position at a character boundary where `what` starts, or npos.
size_t FindGbk(std::string_view s, std::string_view what) {
  // Stepping by characters matters because the second byte of a GBK character may be 0x40, the
  // code of "@"; a plain find could match inside a character.
  for (size_t i = 0; i < s.size(); i += CharLen(s, i))
    if (s.substr(i, what.size()) == what) return i;
  return std::string_view::npos;
}

std::string RemoveAllGbk(std::string_view s, std::string_view what) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    // The text to remove must not be empty, or this branch would match without advancing. Text
    // that only comes together through a removal is not examined again.
    if (s.substr(i, what.size()) == what) {
      i += what.size();
      continue;
    }
    size_t n = CharLen(s, i);
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

std::vector<std::string> SplitGbk(std::string_view s, char sep) {
  // Starting with one part means empty text yields one empty field, and "1.8##x" yields "1.8", ""
  // and "x".
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < s.size();) {
    size_t n = CharLen(s, i);
    if (n == 1 && s[i] == sep)
      parts.emplace_back();
    else
      parts.back().append(s.substr(i, n));
    i += n;
  }
  return parts;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

bool HasControlByte(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool HasBlankOrControl(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7F) return true;
  return false;
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A version text as a 32-bit number: digits with at most one decimal point, blanks around
// allowed. Anything else ("1.8beta", "v1.8", "-1", "1e3", "inf", "0x10") is no version.
bool VersionNumber(std::string_view s, float& out) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  // The characters are checked before from_chars runs, since that would accept a minus sign, "inf"
  // and "nan".
  int digits = 0, points = 0;
  for (char c : s) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.')
      ++points;
    else
      return false;
  }
  if (digits == 0 || points > 1) return false;
  float v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::fixed);
  // A number too large for a float is reported through ec and is no version either.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

UpdateAnswer Failed() {
  UpdateAnswer a;
  a.verdict = UpdateVerdict::kCheckFailed;
  a.caption = kCaptionCheckFailed;
  a.startCaptionReset = true;
  return a;
}

}  // namespace

// Scheme, port and path may already be filled in when a later part proves malformed, so callers
// must look at ok, which is set last, before using the rest.
HttpTarget SplitHttpAddress(std::string_view address) {
  HttpTarget t;
  if (HasBlankOrControl(address)) return t;
  std::string_view rest = address;
  // An address without a scheme is still accepted: the whole text is then split into host and
  // path, and t keeps its initial port.
  if (StartsWithNoCase(rest, "https://")) {
    t.secure = true;
    t.port = 443;
    rest.remove_prefix(8);
  } else if (StartsWithNoCase(rest, "http://")) {
    rest.remove_prefix(7);
  }
  size_t slash = rest.find('/');
  // Without a slash this takes everything. A query directly after the host, as in "host?x", is
  // then refused because "?" is no host character.
  std::string_view hostPart = rest.substr(0, slash);
  t.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));

  std::string_view host = hostPart, port;
  if (!hostPart.empty() && hostPart[0] == '[') {  // IPv6 literal
    size_t close = hostPart.find(']');
    // Refuses a missing closing bracket as well as the empty "[]".
    if (close == std::string_view::npos || close < 2) return t;
    for (char c : hostPart.substr(1, close - 1))
      if (!(HexValue(c) >= 0 || c == ':' || c == '.')) return t;
    host = hostPart.substr(0, close + 1);
    std::string_view after = hostPart.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return t;
      port = after.substr(1);
      if (port.empty()) return t;
    }
  } else {
    size_t colon = hostPart.find(':');
    if (colon != std::string_view::npos) {
      host = hostPart.substr(0, colon);
      port = hostPart.substr(colon + 1);
      if (port.empty()) return t;
    }
    if (host.empty()) return t;
    for (char c : host)
      if (!IsHostChar(c)) return t;
  }
  if (!port.empty()) {
    int p = 0;
    auto r = std::from_chars(port.data(), port.data() + port.size(), p);
    // All of the port text must be one number in range, so "80a", "0" and "70000" are refused.
    if (r.ec != std::errc() || r.ptr != port.data() + port.size() || p < 1 || p > 65535) return t;
    t.port = p;
  }
  t.host = host;
  t.ok = true;
  return t;
}

std::string RequestHeaders(std::string_view address) {
  // A CR LF inside the address would end the Referer line and start a header of its own.
  if (HasControlByte(address)) return {};
  std::string h(kAcceptHeader);
  h += "Referer: ";
  h += address;
  h += "\r\n";
  h += kAcceptLanguageHeader;
  return h;
}

std::string DecodePage(std::string_view body, const Utf8ToGbk& toGbk) {
  std::string bytes;
  bytes.reserve(body.size());
  for (size_t i = 0; i < body.size(); ++i) {
    // An incomplete or non-hex escape is kept as it stands. Decoded output is not scanned again,
    // so "%2541" becomes "%41" and not "A".
    if (body[i] == '%' && i + 2 < body.size()) {
      int hi = HexValue(body[i + 1]), lo = HexValue(body[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += body[i];
  }
  // Conversion comes after unescaping because one UTF-8 character may be spread over several
  // escapes. With no converter the bytes are returned unchanged.
  return toGbk ? toGbk(bytes) : bytes;
}

VersionBlock ParseVersionBlock(std::string_view page) {
  VersionBlock b;
  size_t at = FindGbk(page, "@");
  size_t end = FindGbk(page, "@@");
  if (at == std::string_view::npos || end == std::string_view::npos) return b;
  // The first "@@" starts at or after the first "@", which it contains.
  std::string text(page.substr(at + 1, end > at ? end - at - 1 : 0));
  text = RemoveAllGbk(text, "<span>");
  text = RemoveAllGbk(text, "</span>");
  b.found = true;
  b.fields = SplitGbk(text, '#');
  return b;
}

std::string DownloadAddressOf(const VersionBlock& block) {
  if (!block.found || block.fields.size() < 2) return {};
  // Turns the HTML form "&amp;" back into a plain "&".
  return RemoveAllGbk(block.fields[1], "amp;");
}

bool IsWebAddress(std::string_view address) {
  std::string_view rest;
  if (StartsWithNoCase(address, "http://"))
    rest = address.substr(7);
  else if (StartsWithNoCase(address, "https://"))
    rest = address.substr(8);
  else
    return false;
  // A slash right after the scheme means that there is no host.
  if (rest.empty() || rest[0] == '/' || HasBlankOrControl(address)) return false;
  return true;
}

UpdateAnswer DecideUpdate(std::string_view own, const VersionBlock& block) {
  if (!block.found || block.fields.empty()) return Failed();
  const std::string& latest = block.fields[0];
  const std::string versions = "v" + std::string(own) + " / v" + latest;
  UpdateAnswer a;
  // Equality is tested on the text before any number is read, so a tag that is no number can match
  // as well.
  if (latest == own) {
    a.verdict = UpdateVerdict::kUpToDate;
    a.caption = versions + "\r\n已是最新版本";
    a.startCaptionReset = true;
    return a;
  }
  // A block whose first field is no number is not a version block (an "@" of a mail
  // address earlier on the page, say).
  float latestNumber = 0;
  // This precedes the special edition test, so that edition also reports a failed check when the
  // page is unusable.
  if (!VersionNumber(latest, latestNumber)) return Failed();
  if (own == kSpecialTag) {
    a.verdict = UpdateVerdict::kSpecialEdition;
    a.caption = "vSP / v" + latest + "\r\n您在使用特别版";
    return a;
  }
  float ownNumber = 0;
  VersionNumber(own, ownNumber);  // our own tag; no number reads as 0
  // Versions rank as decimal numbers: "1.10" reads as 1.1 and is below "1.9". Equal numbers
  // written differently, such as "1.80" and "1.8", go on to the download branch.
  if (ownNumber > latestNumber) {
    a.verdict = UpdateVerdict::kOwnIsNewer;
    a.caption = versions + "\r\n您的版本\r\n比最新版还新!?";
    return a;
  }
  std::string download = DownloadAddressOf(block);
  // The caption below promises a download page on the next click, so a newer version without a
  // usable address counts as a failed check.
  if (!IsWebAddress(download)) return Failed();
  a.verdict = UpdateVerdict::kNewerExists;
  a.caption = versions + "\r\n再次点击\r\n以进入下载页";
  a.setUpdateTag = true;
  a.downloadAddress = std::move(download);
  return a;
}

UpdateAnswer CheckUpdatePage(std::string_view own, std::string_view body, const Utf8ToGbk& toGbk) {
  // An empty body is treated like a page without a version block.
  if (body.empty()) return Failed();
  return DecideUpdate(own, ParseVersionBlock(DecodePage(body, toGbk)));
}

UpdateClick ClickAction(std::string_view tag) {
  return tag == kUpdateTag ? UpdateClick::kOpenDownloadPage : UpdateClick::kStartCheck;
}

}  // namespace lk::online
