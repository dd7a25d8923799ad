#include "online/internet.h"

#include <windows.h>
#include <wininet.h>

#include "base/handles.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "online/core/online_settings.h"
#include "online/core/update_check.h"

namespace lk::online {

namespace {

struct InternetCloseFn {
  void operator()(HINTERNET h) const { InternetCloseHandle(h); }
};
using InternetHandle = UniqueOf<HINTERNET, InternetCloseFn>;

// The probe only has to be answered; a dead line should not hold the button for long.
constexpr DWORD kProbeTimeoutMs = 8000;

void SetTimeouts(HINTERNET h, DWORD ms) {
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT})
    InternetSetOptionA(h, option, &ms, sizeof ms);
}

// Host brackets of an IPv6 literal are not part of the name WinINet connects to.
std::string ConnectName(const std::string& host) {
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') return host.substr(1, host.size() - 2);
  return host;
}

// Opens the session, the connection and the GET request of an address.
bool OpenRequest(const std::string& address, DWORD timeoutMs, InternetHandle& session, InternetHandle& connection,
                 InternetHandle& request) {
  HttpTarget t = SplitHttpAddress(address);
  if (!t.ok) return false;
  session.reset(InternetOpenA(std::string(kUserAgent).c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0));
  if (!session) return false;
  SetTimeouts(session.get(), timeoutMs);
  connection.reset(InternetConnectA(session.get(), ConnectName(t.host).c_str(), (INTERNET_PORT)t.port, nullptr,
                                    nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return false;
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | (t.secure ? INTERNET_FLAG_SECURE : 0);
  request.reset(HttpOpenRequestA(connection.get(), "GET", t.path.c_str(), "HTTP/1.1", nullptr, nullptr, flags, 0));
  if (!request) return false;
  SetTimeouts(request.get(), timeoutMs);
  return true;
}

}  // namespace

std::string SettingsFile() { return settings::ExeFolder() + "\\" + std::string(kSettingsFile); }

std::string Setting(std::string_view key, std::string_view fallback) {
  return SettingOr(settings::Read(SettingsFile(), std::string(kSettingsSection), std::string(key)), fallback);
}

bool Connected() {
  DWORD state = 0;
  if (!InternetGetConnectedState(&state, 0)) return false;
  InternetHandle session, connection, request;
  if (!OpenRequest(Setting(kKeyProbeAddress, kDefaultProbeAddress), kProbeTimeoutMs, session, connection, request))
    return false;
  return HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0) != FALSE;
}

std::string FetchPage(const std::string& address) {
  InternetHandle session, connection, request;
  if (!OpenRequest(address, kFetchTimeoutMs, session, connection, request)) return {};
  std::string headers = RequestHeaders(address);
  if (headers.empty()) return {};
  // No status code is looked at: whatever body comes back is the page.
  HttpSendRequestA(request.get(), headers.c_str(), (DWORD)headers.size(), nullptr, 0);
  std::string body;
  char piece[kReadPieceBytes];
  for (;;) {
    PumpPendingMessages();
    DWORD got = 0;
    if (!InternetReadFile(request.get(), piece, sizeof piece, &got) || got == 0) break;
    body.append(piece, got);
  }
  return body;
}

std::string Utf8ToGbkText(const std::string& utf8) {
  if (utf8.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), (int)utf8.size(), w.data(), n);
  int m = WideCharToMultiByte(936, 0, w.data(), n, nullptr, 0, nullptr, nullptr);
  if (m <= 0) return {};
  std::string out(m, '\0');
  WideCharToMultiByte(936, 0, w.data(), n, out.data(), m, nullptr, nullptr);
  return out;
}

}  // namespace lk::online
