#pragma once
// The feedback mail as it goes to the SMTP client: a MIME 1.0 plain-text message with a
// base64 body, built here so the transport only has to carry bytes.
#include <string>
#include <string_view>

#include "base/core/localtime.h"

namespace lk::online {

// Standard base64 with padding, on one line.
std::string Base64(std::string_view bytes);

// Base64 in lines of at most `width` characters, each ended by CR LF; empty input gives
// empty output.
std::string Base64Lines(std::string_view bytes, size_t width = 76);

// The charset a GBK text is labelled with: "us-ascii" when every byte is ASCII, otherwise
// "gb2312", the label mail readers have always decoded as GBK.
std::string_view MailCharset(std::string_view gbk);

// A header value: the text itself when it is printable ASCII, otherwise RFC 2047 "B"
// words in the text's charset, never splitting a double-byte character, folded with
// CR LF and a blank so that no line grows past 76 characters.
std::string EncodeHeaderText(std::string_view gbk);

// A plain mail address: one "@" with text on both sides, printable ASCII, none of the
// characters that would break the address out of its header.
bool IsMailAddress(std::string_view address);

// "Thu, 23 May 2013 09:05:07 +0800" for a local time that is utcOffsetMinutes ahead of UTC.
std::string MailDate(const LocalTime& t, int utcOffsetMinutes);

struct MailMessage {
  std::string subject;  // GBK
  std::string body;     // GBK, lines ended by CR LF
  std::string from;     // address; also the display name
  std::string to;
  std::string date;     // MailDate text
};

// The whole message: Date, From ("address" <address>), To, Subject, MIME-Version,
// Content-Type with the body's charset, Content-Transfer-Encoding base64, a blank line
// and the body in 76-column base64 lines. Lines end with CR LF. Empty when an address is
// not IsMailAddress or the date holds a control byte.
std::string BuildMimeMessage(const MailMessage& m);

}  // namespace lk::online
