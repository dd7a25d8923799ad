#include "online/mail.h"

#include <windows.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/clock.h"
#include "online/core/feedback.h"
#include "online/core/mime.h"
#include "online/core/online_settings.h"
#include "online/internet.h"

namespace lk::online {

namespace {

constexpr long kConnectTimeoutS = 18;
constexpr long kMailTimeoutS = 60;

struct Upload {
  const std::string& data;
  size_t sent = 0;
};

size_t ReadPiece(char* buffer, size_t size, size_t count, void* userdata) {
  auto* u = static_cast<Upload*>(userdata);
  size_t n = std::min(size * count, u->data.size() - u->sent);
  std::memcpy(buffer, u->data.data() + u->sent, n);
  u->sent += n;
  return n;
}

// The name the greeting carries: this machine's DNS host name, when it is a plain one.
std::string LocalHostName() {
  char name[256] = {};
  DWORD size = sizeof name;
  if (!GetComputerNameExA(ComputerNameDnsHostname, name, &size) || size == 0) return "localhost";
  for (DWORD i = 0; i < size; ++i) {
    char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
      return "localhost";
  }
  return std::string(name, size);
}

int UtcOffsetMinutes() {
  TIME_ZONE_INFORMATION tz{};
  DWORD which = GetTimeZoneInformation(&tz);
  long bias = tz.Bias;
  if (which == TIME_ZONE_ID_DAYLIGHT) bias += tz.DaylightBias;
  if (which == TIME_ZONE_ID_STANDARD) bias += tz.StandardBias;
  return (int)-bias;
}

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

bool FeedbackMailJob(const std::string& text, const std::string& contact, MailJob& job) {
  MailServer server = ParseMailServer(Setting(kKeyMailServer, kDefaultMailServer));
  job.account = Setting(kKeyMailAccount);
  job.password = Setting(kKeyMailPassword);
  std::string address = Setting(kKeyFeedbackAddress, kDefaultFeedbackAddress);
  if (!server.ok || job.account.empty() || job.password.empty() || !IsMailAddress(address)) return false;
  job.host = server.host;
  job.port = server.port;
  job.from = address;
  job.to = address;
  job.message = FeedbackMessage(text, contact, address, NowLocal(), UtcOffsetMinutes());
  return !job.message.empty();
}

bool SendMail(const MailJob& job) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return false;
  CURL* c = curl.get();
  std::string url = "smtp://" + job.host + ":" + std::to_string(job.port) + "/" + LocalHostName();
  std::string from = "<" + job.from + ">";
  Upload upload{job.message};
  curl_slist* rcpt = curl_slist_append(nullptr, ("<" + job.to + ">").c_str());
  if (!rcpt) return false;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERNAME, job.account.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, job.password.c_str());
  curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  curl_easy_setopt(c, CURLOPT_USE_SSL, (long)CURLUSESSL_TRY);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadPiece);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, (curl_off_t)job.message.size());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kMailTimeoutS);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(c);
  curl_slist_free_all(rcpt);
  return rc == CURLE_OK;
}

}  // namespace lk::online
