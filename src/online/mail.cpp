#include "online/mail.h"

#include <windows.h>
#include <wincrypt.h>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/clock.h"
#include "online/core/feedback.h"
#include "online/core/mime.h"
#include "online/core/online_settings.h"
#include "online/core/smtp_tls.h"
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

// The root certificates the system trusts (the current user's view, which takes in the
// machine's), as PEM. Given them, curl builds and checks the server's chain with the
// system's chain engine and then checks the host name itself; left without, it hands the
// check to Schannel, and not every Schannel makes it (Wine's accepts any certificate).
std::string SystemRootsPem() {
  std::string pem;
  HCERTSTORE store = CertOpenSystemStoreW(0, L"ROOT");
  if (!store) return pem;
  PCCERT_CONTEXT cert = nullptr;
  while ((cert = CertEnumCertificatesInStore(store, cert))) {
    DWORD n = 0;
    const DWORD how = CRYPT_STRING_BASE64HEADER;
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, how, nullptr, &n) || n == 0) continue;
    std::string one(n, '\0');
    if (!CryptBinaryToStringA(cert->pbCertEncoded, cert->cbCertEncoded, how, one.data(), &n)) continue;
    one.resize(n);
    pem += one;
  }
  CertCloseStore(store, 0);
  return pem;
}

// Sees the server's replies and our commands go by; the login lines are not looked at.
int Watch(CURL*, curl_infotype type, char* data, size_t size, void* userdata) {
  auto* watch = static_cast<StartTlsWatch*>(userdata);
  if (type == CURLINFO_HEADER_IN) watch->ServerLines(std::string_view(data, size));
  if (type == CURLINFO_HEADER_OUT) watch->ClientLine(std::string_view(data, size));
  return 0;
}

// One SMTP session. requireTls: STARTTLS or nothing (curl then never logs in without it).
CURLcode SendOnce(const MailJob& job, bool requireTls, StartTlsWatch& watch) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return CURLE_FAILED_INIT;
  CURL* c = curl.get();
  std::string url = "smtp://" + job.host + ":" + std::to_string(job.port) + "/" + LocalHostName();
  std::string from = "<" + job.from + ">";
  Upload upload{job.message};
  curl_slist* rcpt = curl_slist_append(nullptr, ("<" + job.to + ">").c_str());
  if (!rcpt) return CURLE_OUT_OF_MEMORY;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_USERNAME, job.account.c_str());
  curl_easy_setopt(c, CURLOPT_PASSWORD, job.password.c_str());
  curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
  curl_easy_setopt(c, CURLOPT_USE_SSL, (long)(requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
  // The certificate must lead to a root of the system's store and name the host. An
  // unreachable revocation list does not block the mail; a revoked certificate does.
  std::string roots;
  if (job.verifyCertificate) {
    roots = SystemRootsPem();
    curl_blob blob{roots.data(), roots.size(), CURL_BLOB_COPY};
    curl_easy_setopt(c, CURLOPT_CAINFO_BLOB, &blob);
  }
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, job.verifyCertificate ? 1L : 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, job.verifyCertificate ? 2L : 0L);
  curl_easy_setopt(c, CURLOPT_SSL_OPTIONS, (long)CURLSSLOPT_REVOKE_BEST_EFFORT);
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadPiece);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, (curl_off_t)job.message.size());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, kMailTimeoutS);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, Watch);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &watch);
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  CURLcode rc = curl_easy_perform(c);
  curl_slist_free_all(rcpt);
  return rc;
}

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
  job.verifyCertificate = VerifyMailCertificate(Setting(kKeyMailVerifyCertificate));
  job.message = FeedbackMessage(text, contact, address, NowLocal(), UtcOffsetMinutes());
  return !job.message.empty();
}

bool SendMail(const MailJob& job) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // TLS first. A server that offered STARTTLS and then refused it, or whose handshake or
  // certificate failed, gets no second try: the password never goes out in the clear to
  // it. One that answered without offering STARTTLS gets the plain login.
  StartTlsWatch watch;
  CURLcode rc = SendOnce(job, true, watch);
  if (rc == CURLE_OK) return true;
  if ((rc == CURLE_USE_SSL_FAILED || rc == CURLE_REMOTE_ACCESS_DENIED) && watch.PlainRetryAllowed()) {
    StartTlsWatch plain;
    return SendOnce(job, false, plain) == CURLE_OK;
  }
  return false;
}

}  // namespace lk::online
