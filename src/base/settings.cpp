#include "base/settings.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <mutex>

#include "base/core/gbk.h"
#include "base/core/ini.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/wintext.h"

namespace lk::settings {

namespace {
std::atomic<bool> g_portable{false};
std::mutex g_overrideLock;
std::string g_specialOverride;
std::string g_exeOverride;
}  // namespace

std::string SpecialFolder() {
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    if (!g_specialOverride.empty()) return WithBackslash(g_specialOverride);
  }
  // Asked of the shell once: the settings file is resolved at every access, and the
  // Program Files folder does not move while the program runs.
  static const std::string folder = [] {
    std::string f;
    PIDLIST_ABSOLUTE pidl = nullptr;
    if (SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_PROGRAM_FILES, &pidl)) && pidl) {
      wchar_t buf[MAX_PATH] = {};
      // A path GBK cannot hold is no folder to us: the data folder then goes portable.
      if (SHGetPathFromIDListW(pidl, buf) && !ToGbk(buf, f)) f.clear();
      CoTaskMemFree(pidl);
    }
    return f.empty() ? f : WithBackslash(f);
  }();
  return folder;
}

std::string ExePath() {
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    if (!g_exeOverride.empty()) return g_exeOverride;
  }
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), (DWORD)buf.size());
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  std::string path;
  return ToGbk(buf, path) ? path : std::string();
}

std::string ExeFolder() {
  std::string parent, name;
  SplitLast(ExePath(), parent, name);
  return parent;
}

bool Portable() { return g_portable; }
void SetPortable(bool on) { g_portable = on; }

std::string DataFolder() {
  if (Portable() || SpecialFolder().empty()) return ExeFolder() + "\\";
  return SpecialFolder() + "Quillfen\\Larderkeep\\";
}

std::string DefaultFile() { return DataFolder() + "config.ini"; }

std::string File() {
  std::string redirect = Read(DefaultFile(), kSection, "iniPath");
  if (!redirect.empty()) return redirect + "\\config.ini";
  return DefaultFile();
}

std::string PresetFile() { return DataFolder() + "config2.ini"; }

namespace {

// Serialises this process's read-modify-write of a settings file (the hotkey threads
// read settings too; a write replaces the whole file).
std::mutex g_writeLock;

enum class Loaded { Missing, Read, Unreadable };

// The file's text as GBK. A file that a text editor saved as UTF-8 is converted, and
// *converted says so (the next write then stores GBK again).
Loaded Load(const std::string& file, std::string& text, bool* converted = nullptr) {
  text.clear();
  if (converted) *converted = false;
  // Shared for delete too, so a write of another thread can replace the file meanwhile.
  Handle h(CreateFileW(W(file).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) {
    DWORD e = GetLastError();
    bool missing = e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND || e == ERROR_INVALID_NAME ||
                   e == ERROR_BAD_NETPATH || file.empty();
    return missing ? Loaded::Missing : Loaded::Unreadable;
  }
  char buf[16384];
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h.get(), buf, sizeof buf, &got, nullptr)) {
      text.clear();
      return Loaded::Unreadable;
    }
    if (!got) break;
    text.append(buf, got);
  }
  if (ini::LooksUtf8(text)) {
    std::string body = ini::WithoutBom(text);
    int n = MultiByteToWideChar(CP_UTF8, 0, body.data(), (int)body.size(), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, body.data(), (int)body.size(), w.data(), n);
    text = A(w);
    if (converted) *converted = true;
  }
  return Loaded::Read;
}

// Stores new text unless nothing changed; a file that cannot be read is never written
// over (its other settings would be lost).
template <typename Edit>
bool Change(const std::string& file, Edit edit) {
  std::lock_guard<std::mutex> l(g_writeLock);
  std::string text;
  bool converted = false;
  Loaded state = Load(file, text, &converted);
  if (state == Loaded::Unreadable) return false;
  std::string out = edit(text);
  if (out == text && !converted) return true;
  return WriteFileAtomic(file, out);
}

}  // namespace

bool Readable(const std::string& file) {
  std::string text;
  return Load(file, text) != Loaded::Unreadable;
}

namespace {
std::string ValueIn(const std::string& text, const std::string& section, const std::string& key,
                    const std::string& def) {
  constexpr size_t kMax = 10239;  // what a 10240-byte profile buffer returns
  auto v = ini::Get(text, section, key);
  // Stored empty reads like missing: the caller's default applies.
  std::string value = v && !v->empty() ? *v : def;
  if (value.size() > kMax) value.resize(kMax);
  return value;
}
}  // namespace

std::string Read(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& def) {
  std::string text;
  Load(file, text);
  return ValueIn(text, section, key, def);
}

bool Write(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value) {
  return Change(file, [&](const std::string& t) { return ini::Set(t, section, key, value); });
}

bool Remove(const std::string& file, const std::string& section, const std::string& key) {
  return Change(file, [&](const std::string& t) { return ini::Remove(t, section, key); });
}

std::string Get(const std::string& key, const std::string& def) {
  return Read(File(), kSection, key, def);
}
void Set(const std::string& key, const std::string& value) { Write(File(), kSection, key, value); }
void Del(const std::string& key) { Remove(File(), kSection, key); }

std::vector<std::string> GetSeveral(const std::vector<std::string>& keys) {
  std::string text;
  Load(File(), text);
  std::vector<std::string> values;
  for (const std::string& k : keys) values.push_back(ValueIn(text, kSection, k, ""));
  return values;
}

void PrepareDataFolder() {
  if (SpecialFolder().empty()) {
    SetPortable(true);
    return;
  }
  std::string company = SpecialFolder() + "Quillfen";
  if (!IsDir(company) && !CreateDir(company)) SetPortable(true);
  std::string own = company + "\\Larderkeep";
  if (!IsDir(own)) CreateDir(own);
  Handle h(CreateFileW(W(own + "\\Larderkeep.test").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) SetPortable(true);
}

void SetSpecialFolderForTests(const std::string& folder) {
  std::lock_guard<std::mutex> l(g_overrideLock);
  g_specialOverride = folder;
  g_portable = false;
}

void SetExePathForTests(const std::string& path) {
  std::lock_guard<std::mutex> l(g_overrideLock);
  g_exeOverride = path;
}

}  // namespace lk::settings
