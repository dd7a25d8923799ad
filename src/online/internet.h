#pragma once
// The online services' settings file and their use of the Internet through WinINet: the
// connectivity test and the update page fetch. Both block; they run on worker threads.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lk::online {

// online.ini beside the executable.
std::string SettingsFile();
// A value of its section Online, read at each use; `fallback` when missing or empty.
std::string Setting(std::string_view key, std::string_view fallback = "");

// Ends a fetch from another thread at once: Cancel closes every Internet handle the fetch
// holds, so a blocked connect, send or read returns, and a handle opened afterwards is
// closed as soon as it is handed over. The time-outs alone cannot do it: a server that
// sends a byte a second never lets one run out.
class InternetCancel {
 public:
  void Cancel();
  bool Cancelled() const;
  // For the fetch: keeps an open handle so Cancel can close it. False when cancelled
  // already; the handle is then closed.
  bool Keep(void* handle);
  // For the fetch: closes a kept handle, unless Cancel did.
  void Close(void* handle);

 private:
  mutable std::mutex lock_;
  bool cancelled_ = false;
  std::vector<void*> open_;
};

// True when the system reports a connection and the probe address answers.
bool Connected(InternetCancel* cancel = nullptr);

// The page's body as the server sent it; empty when the Internet handle, the connection or
// the request cannot be opened, or when the fetch was cancelled.
std::string FetchPage(const std::string& address, InternetCancel* cancel = nullptr);

// UTF-8 bytes to GBK text (through UTF-16), for the fetched page.
std::string Utf8ToGbkText(const std::string& utf8);

}  // namespace lk::online
