#pragma once
// Where the online services find their addresses and the mail login. They live in
// online.ini beside the program, supplied with the build; the interface never shows them
// and the password is never displayed or logged.
#include <string>
#include <string_view>

namespace lk::online {

inline constexpr std::string_view kSettingsFile = "online.ini";
inline constexpr std::string_view kSettingsSection = "Online";

inline constexpr std::string_view kKeyUpdatePage = "UpdatePage";
inline constexpr std::string_view kKeyProbeAddress = "ProbeAddress";
inline constexpr std::string_view kKeyForumPage = "ForumPage";
inline constexpr std::string_view kKeyMailServer = "MailServer";  // host, optional ":port"
inline constexpr std::string_view kKeyMailAccount = "MailAccount";
inline constexpr std::string_view kKeyMailPassword = "MailPassword";
inline constexpr std::string_view kKeyFeedbackAddress = "FeedbackAddress";
// "0" for a mail server whose certificate no store vouches for (its own); anything else,
// missing included, verifies it.
inline constexpr std::string_view kKeyMailVerifyCertificate = "MailVerifyCertificate";

// Built-in values for a missing or empty key. The maker's own addresses sit under the
// reserved .example domain, so a build without online.ini reaches no stranger's server;
// the account and the password have no default.
inline constexpr std::string_view kDefaultUpdatePage = "http://larderkeep.quillfen.example/update.html";
inline constexpr std::string_view kDefaultProbeAddress = "http://www.msftconnecttest.com/connecttest.txt";
inline constexpr std::string_view kDefaultForumPage =
    "https://tieba.baidu.com/f?kw=%E9%A5%A5%E8%8D%92&ie=utf-8";
inline constexpr std::string_view kDefaultMailServer = "smtp.quillfen.example";
inline constexpr std::string_view kDefaultFeedbackAddress = "feedback@quillfen.example";

inline constexpr int kDefaultSmtpPort = 25;

// The stored value, or `fallback` when the key is missing (read as empty).
std::string SettingOr(std::string_view stored, std::string_view fallback);

// True unless the stored MailVerifyCertificate value is "0" (blanks around it ignored).
bool VerifyMailCertificate(std::string_view stored);

struct MailServer {
  bool ok = false;
  std::string host;
  int port = kDefaultSmtpPort;
};

// "host" or "host:port" (blanks around it ignored; "[v6 address]:port" too). Not ok for
// an empty or malformed host or a port outside 1..65535.
MailServer ParseMailServer(std::string_view text);

}  // namespace lk::online
