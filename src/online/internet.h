#pragma once
// The online services' settings file and their use of the Internet through WinINet: the
// connectivity test and the update page fetch.
#include <string>
#include <string_view>

namespace lk::online {

// online.ini beside the executable.
std::string SettingsFile();
// A value of its section Online, read at each use; `fallback` when missing or empty.
std::string Setting(std::string_view key, std::string_view fallback = "");

// True when the system reports a connection and the probe address answers.
bool Connected();

// The page's body as the server sent it; empty when the Internet handle, the connection or
// the request cannot be opened. Window events run before each read of 512 bytes.
std::string FetchPage(const std::string& address);

// UTF-8 bytes to GBK text (through UTF-16), for the fetched page.
std::string Utf8ToGbkText(const std::string& utf8);

}  // namespace lk::online
