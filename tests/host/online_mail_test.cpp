// The feedback mail: contact hint, body, and the MIME message read back the way a mail
// program would (base64 body, RFC 2047 subject). Narrow literals are GBK bytes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/core/textconv.h"
#include "online/core/feedback.h"
#include "online/core/mime.h"

namespace lk::online {
namespace {

// Written apart from the encoder under test, so a mistake in the encoder's table can't cancel
// itself out on the way back.
std::string DecodeBase64(std::string_view s) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  // Older bits are shifted out at the top of the unsigned value without harm, as only the lowest
  // `bits` bits are still waiting to be used.
  unsigned acc = 0;
  int bits = 0;
  for (char c : s) {
    // Padding ends the data, and the bits left over are dropped. For "Zg==" the values 25 and 32
    // form 12 bits; the upper 8 give 102, the letter f, and 4 remain.
    if (c == '=') break;
    int v = value(c);
    if (v < 0) {
      ADD_FAILURE() << "not base64: " << static_cast<int>(c);
      continue;
    }
    acc = acc << 6 | v;
    bits += 6;
    // At most 7 bits wait from before, so one new character completes one byte at most.
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// A message split into its header fields (folded lines joined) and its body lines.
struct Parsed {
  // Field names are kept as written, so a lookup has to use the exact spelling.
  std::map<std::string, std::string> headers;
  std::vector<std::string> bodyLines;
};

// Checks the form of the lines while splitting them. Most faults are reported without stopping, so
// the caller still gets what could be read.
Parsed Parse(const std::string& msg) {
  Parsed p;
  std::vector<std::string> lines;
  size_t i = 0;
  while (i < msg.size()) {
    size_t e = msg.find("\r\n", i);
    if (e == std::string::npos) {
      ADD_FAILURE() << "line without CR LF at the end of the message";
      break;
    }
    std::string line = msg.substr(i, e - i);
    // Lines are cut at CR LF pairs only, so a lone CR or LF would still sit inside the line.
    EXPECT_EQ(line.find('\n'), std::string::npos) << "bare LF in: " << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << "bare CR in: " << line;
    // The 76 columns don't count the CR LF.
    EXPECT_LE(line.size(), 76u) << line;
    lines.push_back(line);
    i = e + 2;
  }
  size_t k = 0;
  // The field that a folded line continues; it changes only when a new field name is read.
  std::string last;
  for (; k < lines.size() && !lines[k].empty(); ++k) {
    if (lines[k][0] == ' ' || lines[k][0] == '\t') {
      p.headers[last] += lines[k];  // folding: the CR LF goes, the blank stays
      continue;
    }
    size_t colon = lines[k].find(": ");
    EXPECT_NE(colon, std::string::npos) << lines[k];
    if (colon == std::string::npos) continue;
    last = lines[k].substr(0, colon);
    // A second field of the same name would otherwise overwrite the first without notice.
    EXPECT_EQ(p.headers.count(last), 0u) << "header twice: " << last;
    p.headers[last] = lines[k].substr(colon + 2);
  }
  // If k reached the end, the loop above stopped for want of lines and not at an empty one.
  EXPECT_LT(k, lines.size()) << "no blank line after the headers";
  // The first ++k steps over the blank line.
  for (++k; k < lines.size(); ++k) p.bodyLines.push_back(lines[k]);
  return p;
}

// RFC 2047 "B" words separated by blanks; the charset of every word is collected.
std::string DecodeHeaderText(const std::string& v, std::string* charset) {
  // Text that isn't encoded is returned as it stands and the charset is left alone, so a caller
  // can tell the two cases apart.
  if (v.rfind("=?", 0) != 0) return v;
  std::string out;
  size_t i = 0;
  while (i < v.size()) {
    while (i < v.size() && v[i] == ' ') ++i;
    if (i >= v.size()) break;
    EXPECT_EQ(v.compare(i, 2, "=?"), 0) << v;
    // q1 ends the charset, q2 ends the encoding letter and end closes the word. If one is missing
    // the next search starts near the front again, so all three are tested before any of them is
    // used.
    size_t q1 = v.find('?', i + 2);
    size_t q2 = v.find('?', q1 + 1);
    size_t end = v.find("?=", q2 + 1);
    if (q1 == std::string::npos || q2 == std::string::npos || end == std::string::npos) {
      ADD_FAILURE() << "broken encoded word: " << v;
      break;
    }
    // The length counts both delimiters; RFC 2047 allows 75 characters.
    EXPECT_LE(end + 2 - i, 75u) << "encoded word too long";
    *charset = v.substr(i + 2, q1 - i - 2);
    EXPECT_EQ(v.substr(q1 + 1, q2 - q1 - 1), "B");
    // The blanks between words were only folding, so the decoded parts are joined directly.
    out += DecodeBase64(v.substr(q2 + 1, end - q2 - 1));
    i = end + 2;
  }
  return out;
}

std::string BodyOf(const Parsed& p) {
  std::string b64;
  // The lines are joined first, since the decoder takes a line break for a fault.
  for (const std::string& l : p.bodyLines) b64 += l;
  return DecodeBase64(b64);
}

TEST(Mime, Base64KnownValues) {
  struct {
    // A std::string, because a plain C string would lose the zero byte that ends one of the
    // inputs.
    std::string in;
    const char* out;
  } cases[] = {{"", ""},
               {"f", "Zg=="},
               {"fo", "Zm8="},
               {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="},
               {"fooba", "Zm9vYmE="},
               {"foobar", "Zm9vYmFy"},
               {std::string("\xFF\xFE\x00", 3), "//4A"},
               {"\xFB\xFF", "+/8="}};
  // The last two cases reach the signs past the digits: FB FF splits into 62, 63 and 60, hence
  // "+/8=".
  for (auto& c : cases) EXPECT_EQ(Base64(c.in), c.out) << c.out;
}

TEST(Mime, BodyLinesAreAtMost76Columns) {
  // 57 bytes fill exactly 76 columns, so 56, 57 and 58 stand on both sides of the edge and 114
  // fills two lines with no empty third.
  for (size_t n : {0u, 1u, 56u, 57u, 58u, 114u, 1000u}) {
    std::string bytes;
    for (size_t i = 0; i < n; ++i) bytes += static_cast<char>(i * 37 + 11);
    std::string lines = Base64Lines(bytes);
    std::string joined;
    size_t pos = 0, count = 0;
    while (pos < lines.size()) {
      size_t e = lines.find("\r\n", pos);
      ASSERT_NE(e, std::string::npos);
      std::string line = lines.substr(pos, e - pos);
      EXPECT_LE(line.size(), 76u);
      // Holds for every line that has another one after it.
      if (e + 2 < lines.size()) {
        EXPECT_EQ(line.size(), 76u) << "only the last line may be short";
      }
      joined += line;
      pos = e + 2;
      ++count;
    }
    // Division rounded up: 57 bytes need one line, 58 need two, 1000 need 18 and none need none.
    EXPECT_EQ(count, (n + 56) / 57) << n;
    EXPECT_EQ(DecodeBase64(joined), bytes) << n;
  }
}

TEST(Mime, CharsetFollowsTheText) {
  struct {
    std::string text;
    const char* charset;
  } cases[] = {
      {"", "us-ascii"},
      {"crash on F9\r\n", "us-ascii"},
      {"存档丢了", "gb2312"},
      {"mixed 文字 text", "gb2312"},
      {"郵箱", "gb2312"},         // 郵 is D3 4A, outside GB2312 proper: still labelled gb2312
      {"丂", "gb2312"},           // 81 40
      {"简体 and 繁體", "gb2312"},
      {"\xA1\xA1", "gb2312"},     // full-width blank
  };
  // One byte outside ASCII is enough for gb2312; empty text stays us-ascii.
  for (auto& c : cases) EXPECT_EQ(MailCharset(c.text), c.charset) << c.text;
}

TEST(Mime, HeaderTextEncodedOnlyWhenNeeded) {
  EXPECT_EQ(EncodeHeaderText("LarderkeepDebugMessage"), "LarderkeepDebugMessage");
  struct {
    std::string text;
    const char* charset;
  } cases[] = {
      {"反馈", "gb2312"},
      {"饥荒存档管理器的一个很长很长很长很长很长很长很长很长很长很长很长很长的主题 with ASCII", "gb2312"},
      {"繁體的主題繁體的主題繁體的主題繁體的主題繁體的主題", "gb2312"},
      {"line\r\nBcc: someone@example.com", "us-ascii"},  // control bytes never reach the header raw
  };
  for (auto& c : cases) {
    std::string enc = EncodeHeaderText(c.text);
    // Wrapped into a small message so that Parse checks the folds and the line lengths as well. If
    // the CR LF case weren't encoded, its second line would turn into a field of its own.
    Parsed p = Parse("Subject: " + enc + "\r\n\r\n");
    std::string charset;
    EXPECT_EQ(DecodeHeaderText(p.headers["Subject"], &charset), c.text);
    // The CR LF case is pure ASCII and yet encoded, so being encoded doesn't imply gb2312.
    EXPECT_EQ(charset, c.charset);
    // Every fold starts a new word; no double-byte character is cut between two words.
    size_t start = 0;
    // Goes through the encoded words one by one, as joining them first would hide a character cut
    // in two.
    while ((start = enc.find("?B?", start)) != std::string::npos) {
      size_t end = enc.find("?=", start);
      std::string part = DecodeBase64(enc.substr(start + 3, end - start - 3));
      size_t i = 0;
      while (i < part.size()) i += static_cast<unsigned char>(part[i]) >= 0x81 ? 2 : 1;
      // A lead byte at the end of the part moves i one past the size, for example to 4 with 3
      // bytes.
      EXPECT_EQ(i, part.size()) << "a word ends inside a character";
      // Without this step the search would find the same word again.
      start = end;
    }
  }
}

TEST(Mime, MailAddresses) {
  // A dot in the domain isn't required, as "x@y" shows.
  for (const char* a : {"feedback@quillfen.example", "a.b+c@x.example", "x@y"}) EXPECT_TRUE(IsMailAddress(a)) << a;
  // Besides incomplete addresses these hold characters with a meaning of their own in a header
  // line: blanks, brackets, quotes, commas and line ends.
  for (const char* a : {"", "@x", "x@", "x", "a@b@c", "a b@x", "a@x\r\nBcc: e@x", "<a@x>", "\"a\"@x", "a@x,b@y",
                        "邮件@x.example"})
    EXPECT_FALSE(IsMailAddress(a)) << a;
}

TEST(Mime, DateLine) {
  struct {
    LocalTime t;
    int offset;
    const char* date;
  } cases[] = {
      {{2013, 5, 23, 9, 5, 7}, 480, "Thu, 23 May 2013 09:05:07 +0800"},
      {{2000, 2, 29, 23, 59, 59}, 0, "Tue, 29 Feb 2000 23:59:59 +0000"},
      {{2024, 1, 1, 0, 0, 0}, -330, "Mon, 1 Jan 2024 00:00:00 -0530"},
      {{1999, 12, 31, 12, 0, 0}, 345, "Fri, 31 Dec 1999 12:00:00 +0545"},
  };
  // The time holds no weekday, so it has to be worked out from the date; 29 Feb 2000 covers the
  // leap year of a full century. The offset is in minutes and keeps its sign: -330 is 5 hours 30
  // minutes west, -0530. The day has no leading zero, the clock has.
  for (auto& c : cases) EXPECT_EQ(MailDate(c.t, c.offset), c.date);
}

TEST(Mime, MessageReadsBack) {
  MailMessage m;
  m.subject = "反馈：存档";
  // 321 bytes in all, so the encoded body has to run over several lines.
  m.body = std::string("第一行\r\nsecond line\r\n") + std::string(300, 'x');
  m.from = "feedback@quillfen.example";
  m.to = "feedback@quillfen.example";
  m.date = "Thu, 23 May 2013 09:05:07 +0800";
  Parsed p = Parse(BuildMimeMessage(m));
  EXPECT_EQ(p.headers["Date"], m.date);
  // From repeats the address in quotes as the display name, while To has only the bracketed form.
  EXPECT_EQ(p.headers["From"], "\"feedback@quillfen.example\" <feedback@quillfen.example>");
  EXPECT_EQ(p.headers["To"], "<feedback@quillfen.example>");
  EXPECT_EQ(p.headers["MIME-Version"], "1.0");
  EXPECT_EQ(p.headers["Content-Type"], "text/plain; charset=\"gb2312\"");
  EXPECT_EQ(p.headers["Content-Transfer-Encoding"], "base64");
  std::string charset;
  EXPECT_EQ(DecodeHeaderText(p.headers["Subject"], &charset), m.subject);
  EXPECT_EQ(charset, "gb2312");
  // The line ends inside the text must survive too, because they are encoded with it.
  EXPECT_EQ(BodyOf(p), m.body);
}

TEST(Mime, UnusableAddressesBuildNoMessage) {
  MailMessage m{"s", "b", "a@x.example", "a@x.example", "Thu, 23 May 2013 09:05:07 +0800"};
  // Shows that the unchanged message is good, so each refusal below comes from the one field
  // altered.
  EXPECT_NE(BuildMimeMessage(m), "");
  for (const char* bad : {"", "a@x.example\r\nBcc: victim@y.example", "a@x.example>, <b@y.example"}) {
    // A fresh copy for each side, so a bad sender can't cover for an unchecked recipient.
    MailMessage f = m;
    f.from = bad;
    EXPECT_EQ(BuildMimeMessage(f), "") << bad;
    MailMessage t = m;
    t.to = bad;
    EXPECT_EQ(BuildMimeMessage(t), "") << bad;
  }
  // The date goes into a header line as well, so a line break in it must stop the message too.
  m.date = "Thu\r\nBcc: v@y.example";
  EXPECT_EQ(BuildMimeMessage(m), "");
}

TEST(Feedback, ContactHintInBothScripts) {
  const std::string hint(kContactHint);
  // Spelled out as bytes to pin down the two plain blanks and the full-width blank (A1 A1) at the
  // end, which are easily lost in an editor.
  EXPECT_EQ(hint, " \xD3\xCA\xCF\xE4\xA1\xA2QQ\xCA\xB2\xC3\xB4\xB5\xC4..  \xA1\xA1");
  const std::string trad = ConvertText(hint, kConvToTraditional);
  ASSERT_NE(trad, hint);  // 邮 and 么 have traditional forms, so this really is a second text
  EXPECT_TRUE(IsContactHint(hint));
  EXPECT_TRUE(IsContactHint(trad));
  // Near misses: first blank gone, full-width blank gone, one blank added, one of the two inner
  // blanks missing. None may pass, as the comparison is exact.
  for (std::string other : {std::string(""), std::string("12345"), hint.substr(1), hint.substr(0, hint.size() - 2),
                            hint + " ", std::string(" 邮箱、QQ什么的.. \xA1\xA1")})
    EXPECT_FALSE(IsContactHint(other)) << other;
}

TEST(Feedback, BodyWithAndWithoutContact) {
  const std::string hint(kContactHint);
  struct {
    std::string contact;
    std::string body;
  } cases[] = {
      {hint, "存档丢了"},
      {ConvertText(hint, kConvToTraditional), "存档丢了"},
      {"", "存档丢了"},
      {"12345", "存档丢了\r\n\r\n联系方式:\r\n12345"},
      {"QQ 12345", "存档丢了\r\n\r\n联系方式:\r\nQQ 12345"},
  };
  // A contact that is empty or still the hint, in either script, adds nothing. Any other text
  // follows after a blank line and its caption.
  for (auto& c : cases) EXPECT_EQ(MailBody("存档丢了", c.contact), c.body) << c.contact;
}

TEST(Feedback, ContactBoxAfterLosingFocus) {
  const std::string hint(kContactHint);
  EXPECT_EQ(ContactAfterBlur("", false), hint);
  // The empty box is refilled in the script in use.
  EXPECT_EQ(ContactAfterBlur("", true), ConvertText(hint, kConvToTraditional));
  EXPECT_EQ(ContactAfterBlur("邮箱 a@b", false), "邮箱 a@b");
  // In traditional mode the user's own text is converted too, not just the hint.
  EXPECT_EQ(ContactAfterBlur("邮箱 a@b", true), "郵箱 a@b");
}

TEST(Feedback, SendStartsOnlyOnlineWithAMessage) {
  EXPECT_EQ(StartSend(false, "hi"), SendStart::kOffline);
  // Being offline is reported before the empty message.
  EXPECT_EQ(StartSend(false, ""), SendStart::kOffline);
  EXPECT_EQ(StartSend(true, ""), SendStart::kEmptyMessage);
  // Only a truly empty message is refused; a single blank is sent.
  EXPECT_EQ(StartSend(true, " "), SendStart::kSend);
}

TEST(Feedback, AFailedDeliveryIsNotShownAsSent) {
  SendCaption failed = CaptionAfterSend(SendResult::kFailed);
  EXPECT_NE(failed.caption, kSentCaption);
  EXPECT_EQ(failed.caption, "发送失败");
  EXPECT_EQ(CaptionAfterSend(SendResult::kSent).caption, "发送成功");
  // The success caption stays a second longer than those of the two refusals.
  EXPECT_EQ(CaptionAfterSend(SendResult::kSent).resetAfterMs, 3500);
  EXPECT_EQ(CaptionAfterSend(SendResult::kOffline).resetAfterMs, 2500);
  EXPECT_EQ(CaptionAfterSend(SendResult::kEmptyMessage).resetAfterMs, 2500);
}

TEST(Feedback, WholeMessageForBothScripts) {
  struct {
    const char* name;
    std::string message;
    std::string contact;
    std::string body;
    // Follows the finished body, not the message typed: with a contact, even pure ASCII input
    // becomes gb2312 through the Chinese caption above the contact.
    const char* charset;
  } cases[] = {
      {"ASCII, hint left", "F9 does nothing", std::string(kContactHint), "F9 does nothing", "us-ascii"},
      {"ASCII with contact", "F9 does nothing", "12345", "F9 does nothing\r\n\r\n联系方式:\r\n12345", "gb2312"},
      {"simplified", "存档丢了", "QQ 12345", "存档丢了\r\n\r\n联系方式:\r\nQQ 12345", "gb2312"},
      {"traditional hint left", "存檔丟了", ConvertText(std::string(kContactHint), kConvToTraditional), "存檔丟了",
       "gb2312"},
  };
  for (auto& c : cases) {
    // The one address given serves as sender and as recipient, as the checks of From and To show.
    std::string msg = FeedbackMessage(c.message, c.contact, "fb@quillfen.example", {2013, 5, 23, 9, 5, 7}, 480);
    Parsed p = Parse(msg);
    EXPECT_EQ(p.headers["Subject"], "LarderkeepDebugMessage") << c.name;
    EXPECT_EQ(p.headers["From"], "\"fb@quillfen.example\" <fb@quillfen.example>") << c.name;
    EXPECT_EQ(p.headers["To"], "<fb@quillfen.example>") << c.name;
    EXPECT_EQ(p.headers["Date"], "Thu, 23 May 2013 09:05:07 +0800") << c.name;
    EXPECT_EQ(p.headers["Content-Type"], std::string("text/plain; charset=\"") + c.charset + "\"") << c.name;
    EXPECT_EQ(BodyOf(p), c.body) << c.name;
  }
  // An unusable address ends in an empty string here too, so the caller has to test for that
  // before sending.
  EXPECT_EQ(FeedbackMessage("x", "", "not an address", {2013, 5, 23, 9, 5, 7}, 480), "");
}

}  // namespace
}  // namespace lk::online
