#include "online/internet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>

#include "base/settings.h"
#include "online/core/online_settings.h"
#include "online/core/update_check.h"

namespace lk::online {

namespace {

// The probe only has to be answered; a dead line should not hold the button for long.
constexpr DWORD kProbeTimeoutMs = 8000;

// One Internet handle. With a cancel it is closed through it, so the fetch and Cancel
// never both close it.
class NetHandle {
 public:
  explicit NetHandle(InternetCancel* cancel) : cancel_(cancel) {}
  ~NetHandle() { reset(); }
  NetHandle(const NetHandle&) = delete;
  NetHandle& operator=(const NetHandle&) = delete;

  bool set(HINTERNET h) {
    reset();
    if (!h) return false;
    if (cancel_ && !cancel_->Keep(h)) return false;
    h_ = h;
    return true;
  }
  HINTERNET get() const { return h_; }
  void reset() {
    if (!h_) return;
    if (cancel_)
      cancel_->Close(h_);
    else
      InternetCloseHandle(h_);
    h_ = nullptr;
  }

 private:
  InternetCancel* cancel_;
  HINTERNET h_ = nullptr;
};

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
bool OpenRequest(const std::string& address, DWORD timeoutMs, NetHandle& session, NetHandle& connection,
                 NetHandle& request) {
  HttpTarget t = SplitHttpAddress(address);
  if (!t.ok) return false;
  if (!session.set(InternetOpenA(std::string(kUserAgent).c_str(), INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0)))
    return false;
  SetTimeouts(session.get(), timeoutMs);
  if (!connection.set(InternetConnectA(session.get(), ConnectName(t.host).c_str(), (INTERNET_PORT)t.port, nullptr,
                                       nullptr, INTERNET_SERVICE_HTTP, 0, 0)))
    return false;
  DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | (t.secure ? INTERNET_FLAG_SECURE : 0);
  if (!request.set(HttpOpenRequestA(connection.get(), "GET", t.path.c_str(), "HTTP/1.1", nullptr, nullptr, flags, 0)))
    return false;
  SetTimeouts(request.get(), timeoutMs);
  return true;
}

bool WasCancelled(const InternetCancel* cancel) { return cancel && cancel->Cancelled(); }

}  // namespace

void InternetCancel::Cancel() {
  std::vector<void*> open;
  {
    std::lock_guard<std::mutex> hold(lock_);
    cancelled_ = true;
    open.swap(open_);
  }
  // The request first, the session last.
  for (auto it = open.rbegin(); it != open.rend(); ++it) InternetCloseHandle(*it);
}

bool InternetCancel::Cancelled() const {
  std::lock_guard<std::mutex> hold(lock_);
  return cancelled_;
}

bool InternetCancel::Keep(void* handle) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (!cancelled_) {
      open_.push_back(handle);
      return true;
    }
  }
  InternetCloseHandle(handle);
  return false;
}

void InternetCancel::Close(void* handle) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = std::find(open_.begin(), open_.end(), handle);
    if (it == open_.end()) return;  // Cancel closed it
    open_.erase(it);
  }
  InternetCloseHandle(handle);
}

std::string SettingsFile() { return settings::ExeFolder() + "\\" + std::string(kSettingsFile); }

std::string Setting(std::string_view key, std::string_view fallback) {
  return SettingOr(settings::Read(SettingsFile(), std::string(kSettingsSection), std::string(key)), fallback);
}

bool Connected(InternetCancel* cancel) {
  DWORD state = 0;
  if (!InternetGetConnectedState(&state, 0)) return false;
  NetHandle session(cancel), connection(cancel), request(cancel);
  if (!OpenRequest(Setting(kKeyProbeAddress, kDefaultProbeAddress), kProbeTimeoutMs, session, connection, request))
    return false;
  if (WasCancelled(cancel)) return false;
  bool answered = HttpSendRequestA(request.get(), nullptr, 0, nullptr, 0) != FALSE;
  return answered && !WasCancelled(cancel);
}

std::string FetchPage(const std::string& address, InternetCancel* cancel) {
  NetHandle session(cancel), connection(cancel), request(cancel);
  if (!OpenRequest(address, kFetchTimeoutMs, session, connection, request)) return {};
  std::string headers = RequestHeaders(address);
  if (headers.empty()) return {};
  // No status code is looked at: whatever body comes back is the page.
  if (WasCancelled(cancel)) return {};
  HttpSendRequestA(request.get(), headers.c_str(), (DWORD)headers.size(), nullptr, 0);
  std::string body;
  char piece[kReadPieceBytes];
  for (;;) {
    // After a cancel the handle is closed: no call may use it again.
    if (WasCancelled(cancel)) break;
    // Waits for what the server has sent, then reads no more than that: a read of a whole
    // piece from a server that sends a byte a second would not come back for minutes, and
    // not every WinINet ends a blocked read when its handle is closed.
    DWORD ready = 0;
    if (!InternetQueryDataAvailable(request.get(), &ready, 0, 0)) break;
    if (WasCancelled(cancel)) break;
    DWORD want = ready > 0 && ready < sizeof piece ? ready : (DWORD)sizeof piece;
    DWORD got = 0;
    if (!InternetReadFile(request.get(), piece, want, &got) || got == 0) break;
    body.append(piece, got);
  }
  // A page cut short by a cancel is no page.
  if (WasCancelled(cancel)) return {};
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
