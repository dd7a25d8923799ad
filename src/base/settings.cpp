#include "base/settings.h"

#include <windows.h>
#include <shlobj.h>

#include <atomic>
#include <mutex>

#include "base/core/gbk.h"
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
      if (SHGetPathFromIDListW(pidl, buf)) f = A(buf);
      CoTaskMemFree(pidl);
    }
    return WithBackslash(f);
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
  return A(buf);
}

std::string ExeFolder() {
  std::string parent, name;
  SplitLast(ExePath(), parent, name);
  return parent;
}

bool Portable() { return g_portable; }
void SetPortable(bool on) { g_portable = on; }

std::string DataFolder() {
  if (Portable()) return ExeFolder() + "\\";
  return SpecialFolder() + "Quillfen\\Larderkeep\\";
}

std::string DefaultFile() { return DataFolder() + "config.ini"; }

std::string File() {
  std::string redirect = Read(DefaultFile(), kSection, "iniPath");
  if (!redirect.empty()) return redirect + "\\config.ini";
  return DefaultFile();
}

std::string PresetFile() { return DataFolder() + "config2.ini"; }

std::string Read(const std::string& file, const std::string& section, const std::string& key,
                 const std::string& def) {
  constexpr DWORD kBuf = 10240;
  std::wstring buf(kBuf, L'\0');
  DWORD n = GetPrivateProfileStringW(W(section).c_str(), W(key).c_str(), W(def).c_str(),
                                     buf.data(), kBuf, W(file).c_str());
  buf.resize(n);
  std::string value = A(buf);
  if (value.size() > kBuf - 1) value.resize(kBuf - 1);
  return value;
}

void Write(const std::string& file, const std::string& section, const std::string& key,
           const std::string& value) {
  WritePrivateProfileStringW(W(section).c_str(), W(key).c_str(), W(value).c_str(),
                             W(file).c_str());
}

void Remove(const std::string& file, const std::string& section, const std::string& key) {
  WritePrivateProfileStringW(W(section).c_str(), W(key).c_str(), nullptr, W(file).c_str());
}

std::string Get(const std::string& key, const std::string& def) {
  return Read(File(), kSection, key, def);
}
void Set(const std::string& key, const std::string& value) { Write(File(), kSection, key, value); }
void Del(const std::string& key) { Remove(File(), kSection, key); }

void PrepareDataFolder() {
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
