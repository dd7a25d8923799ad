// The online settings: mail server text and the built-in addresses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/core/mime.h"
#include "online/core/online_settings.h"
#include "online/core/smtp_tls.h"
#include "online/core/update_check.h"

namespace lk::online {
namespace {

// An accepted row pins two parts: the host without surrounding blanks, and the port, 25 when none
// is written. IPv6 brackets stay in the host, so "[::1]:2525" gives "[::1]" and 2525, while
// "[::1]25" fails for lack of a colon. Ports 0 and 65536 lie just outside the two ends of the
// accepted range.
TEST(OnlineSettings, MailServerWithOptionalPort) {
  struct {
    const char* text;
    bool ok;
    const char* host = "";
    int port = 0;
  } cases[] = {
      {"smtp.quillfen.example", true, "smtp.quillfen.example", 25},
      {"smtp.quillfen.example:587", true, "smtp.quillfen.example", 587},
      {"  127.0.0.1:2525 ", true, "127.0.0.1", 2525},
      {"[::1]", true, "[::1]", 25},
      {"[::1]:2525", true, "[::1]", 2525},
      {"", false},
      {"   ", false},
      {":25", false},
      {"smtp.example:", false},
      {"smtp.example:0", false},
      {"smtp.example:65536", false},
      {"smtp.example:-1", false},
      {"smtp.example:25x", false},
      {"smtp.example:25:26", false},
      {"smtp://smtp.example", false},
      {"smtp example", false},
      {"smtp.example/x", false},
      {"[::1", false},
      {"[::1]25", false},
  };
  for (auto& c : cases) {
    MailServer m = ParseMailServer(c.text);
    EXPECT_EQ(m.ok, c.ok) << c.text;
    // A rejected row states no host or port, and a row wrongly rejected has already failed above,
    // so neither goes on to the part checks.
    if (!c.ok || !m.ok) continue;
    EXPECT_EQ(m.host, c.host) << c.text;
    EXPECT_EQ(m.port, c.port) << c.text;
  }
}

TEST(OnlineSettings, OnlyZeroTurnsTheCertificateCheckOff) {
  // The zero is compared as text once blanks and tabs around it are gone; read as numbers, "00"
  // and "-0" below would also switch the check off.
  for (const char* off : {"0", " 0", "0 ", "\t0\t"}) EXPECT_FALSE(VerifyMailCertificate(off)) << off;
  // Missing (read as empty) and every other value keep the check.
  for (const char* on : {"", "1", "00", "0x", "false", "no", "off", "-0", "O"})
    EXPECT_TRUE(VerifyMailCertificate(on)) << on;
}

// A plain login needs something heard from the server, no reply line with STARTTLS right behind
// its 250 code, and no STARTTLS sent by the client. The "asked for it" row shows that the client's
// command alone is enough to forbid it.
TEST(MailTls, PlainLoginOnlyForAServerThatNeverOfferedStartTls) {
  struct {
    const char* name;
    std::vector<std::string> in;   // reply lines as received
    std::vector<std::string> out;  // commands as sent
    bool plainAllowed;
  } cases[] = {
      {"no STARTTLS offered", {"220 mail.example ESMTP\r\n", "250-mail.example\r\n", "250-AUTH LOGIN PLAIN\r\n",
                               "250 8BITMIME\r\n"}, {"EHLO me\r\n"}, true},
      {"offered in the middle", {"220 x\r\n", "250-x\r\n", "250-STARTTLS\r\n", "250 AUTH LOGIN\r\n"}, {}, false},
      {"offered last", {"220 x\r\n", "250-x\r\n", "250 STARTTLS\r\n"}, {}, false},
      {"offered in lower case", {"220 x\r\n", "250-starttls\r\n"}, {}, false},
      {"several lines in one piece", {"220 x\r\n250-x\r\n250-STARTTLS\r\n250 OK\r\n"}, {}, false},
      {"offered, then refused", {"220 x\r\n", "250 STARTTLS\r\n", "454 TLS not available\r\n"}, {"STARTTLS\r\n"},
       false},
      {"asked for it", {"220 x\r\n", "250 OK\r\n"}, {"STARTTLS\r\n"}, false},
      {"nothing heard", {}, {}, false},
      {"the word elsewhere", {"220 x STARTTLS welcome\r\n", "250-x\r\n", "250 HELP STARTTLS\r\n"}, {}, true},
      {"no reply code", {"220 x\r\n", "STARTTLS\r\n"}, {}, true},
  };
  for (auto& c : cases) {
    // The watch gathers what it sees across calls, so each row gets a fresh one; an offer kept
    // from an earlier row would forbid the plain login in a later one.
    StartTlsWatch w;
    for (auto& line : c.in) w.ServerLines(line);
    for (auto& line : c.out) w.ClientLine(line);
    EXPECT_EQ(w.PlainRetryAllowed(), c.plainAllowed) << c.name;
  }
}

TEST(OnlineSettings, MissingValuesFallBackToTheBuiltInOnes) {
  EXPECT_EQ(SettingOr("", kDefaultUpdatePage), kDefaultUpdatePage);
  EXPECT_EQ(SettingOr("http://127.0.0.1:8080/v.html", kDefaultUpdatePage), "http://127.0.0.1:8080/v.html");
  EXPECT_EQ(SettingOr("", ""), "");  // account and password: nothing to fall back to
}

TEST(OnlineSettings, BuiltInValuesAreUsable) {
  for (std::string_view page : {kDefaultUpdatePage, kDefaultProbeAddress, kDefaultForumPage}) {
    EXPECT_TRUE(SplitHttpAddress(page).ok) << page;
    EXPECT_TRUE(IsWebAddress(page)) << page;
  }
  EXPECT_TRUE(ParseMailServer(kDefaultMailServer).ok);
  // Holds whether the constant writes ":25" or leaves the port out, since both parse to 25.
  EXPECT_EQ(ParseMailServer(kDefaultMailServer).port, 25);
  EXPECT_TRUE(IsMailAddress(kDefaultFeedbackAddress));
}

}  // namespace
}  // namespace lk::online
