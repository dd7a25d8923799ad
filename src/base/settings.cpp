#include "base/settings.h"

#include <windows.h>
#include <shlobj.h>

#include <mutex>

#include "base/core/gbk.h"
#include "base/core/ini.h"
#include "base/core/temp_folder.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/wintext.h"

namespace lk::settings {

namespace {
std::mutex g_overrideLock;
std::string g_specialOverride;
std::string g_exeOverride;
std::string g_appDataOverride;
std::function<bool(const std::string&)> g_writeRefused;
bool g_tempOverridden = false;
std::vector<std::string> g_tempOverride;

// The data folder chosen for this run; made once, never changed afterwards, so the
// settings, Tuning.bak and the keep-save backup never end up in two places.
struct Choice {
  bool made = false;
  DataPlace place = DataPlace::ProgramFiles;
  std::string folder;  // trailing backslash
  bool usable = true;  // false: no folder took files; nothing will be kept
};
std::mutex g_choiceLock;
Choice g_choice;

void Forget() {
  std::lock_guard<std::mutex> l(g_choiceLock);
  g_choice = Choice{};
}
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
    wchar_t buf[MAX_PATH] = {};
    // Its path straight away (no item list to free through COM, whose DLL nothing else
    // needs before the window shows). A path GBK cannot hold is no folder to us: the data
    // folder then goes portable.
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, buf)) && buf[0] &&
        !ToGbk(buf, f))
      f.clear();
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

std::string UserDataFolder() {
  std::string base;
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    base = g_appDataOverride;
  }
  if (base.empty()) {
    wchar_t buf[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, buf)))
      return "";
    base = A(buf);
    // A folder GBK cannot name (a Korean user name) would lead somewhere else.
    if (base.empty() || W(base) != buf) return "";
  }
  return WithBackslash(base) + "Quillfen\\Larderkeep\\";
}

namespace {

bool Writable(const std::string& folder) {
  std::function<bool(const std::string&)> refused;
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    refused = g_writeRefused;
  }
  if (refused && refused(folder)) return false;
  Handle h(CreateFileW(W(folder + "Larderkeep.test").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  return (bool)h;
}

// Creates the folder and its parent (…\Quillfen) when missing; true when it is there.
bool MakeWithParent(const std::string& folder) {
  std::string own = folder.substr(0, folder.size() - 1), parent, name;
  SplitLast(own, parent, name);
  if (!IsDir(parent) && !CreateDir(parent)) return false;
  return IsDir(own) || CreateDir(own);
}

std::wstring LongForm(const std::wstring& path) {
  std::wstring out(32768, L'\0');
  DWORD n = GetLongPathNameW(path.c_str(), out.data(), (DWORD)out.size());
  if (!n || n >= out.size()) return path;
  out.resize(n);
  return out;
}

std::wstring Env(const wchar_t* name) {
  wchar_t buf[MAX_PATH] = {};
  DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
  return n && n < MAX_PATH ? buf : L"";
}

// Where Windows and archive viewers put what is deleted again: the temporary folders
// (often given in their short 8.3 form) and the extraction folders of zip viewers.
std::vector<std::wstring> TempRoots() {
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    if (g_tempOverridden) {
      std::vector<std::wstring> roots;
      for (const std::string& f : g_tempOverride) roots.push_back(W(f));
      return roots;
    }
  }
  std::vector<std::wstring> roots;
  wchar_t buf[MAX_PATH + 1] = {};
  if (GetTempPathW(MAX_PATH + 1, buf)) roots.push_back(buf);
  roots.push_back(Env(L"TEMP"));
  roots.push_back(Env(L"TMP"));
  if (std::wstring local = Env(L"LOCALAPPDATA"); !local.empty()) roots.push_back(local + L"\\Temp");
  if (GetWindowsDirectoryW(buf, MAX_PATH)) roots.push_back(std::wstring(buf) + L"\\Temp");
  return roots;
}

bool Temporary(const std::string& folder) {
  if (LiesInExtractionFolder(WithoutBackslash(folder))) return true;
  std::wstring f = LongForm(W(WithoutBackslash(folder)));
  for (const std::wstring& root : TempRoots())
    if (!root.empty() && IsSameOrInside(f, LongForm(root))) return true;
  return false;
}

Choice Choose() {
  const std::string own = ExeFolder() + "\\";
  // A program started from inside a zip runs from a folder that is deleted afterwards:
  // what it kept there would be gone at the next start.
  const bool ownTemporary = ExeFolder().empty() || Temporary(own);
  // (A Program Files or application-data folder GBK cannot hold is no folder to us.)
  const std::string programFiles = SpecialFolder().empty() ? "" : SpecialFolder() + "Quillfen\\Larderkeep\\";
  const std::string user = UserDataFolder();
  // An existing data folder wins, so a new version unpacked elsewhere, a moved program or
  // one started from its zip finds the settings, Tuning.bak and CancelEraseFile.bak of the
  // last run: first a portable copy the player made on purpose (config.ini beside it).
  if (!ownTemporary && FileExists(own + "config.ini") && Writable(own)) return {true, DataPlace::ExeFolder, own};
  if (!programFiles.empty() && IsDir(programFiles) && Writable(programFiles))
    return {true, DataPlace::ProgramFiles, programFiles};
  if (!user.empty() && IsDir(user) && Writable(user)) return {true, DataPlace::UserData, user};
  // A new one: Program Files for an administrator, else the player's application data,
  // and only last beside the program.
  if (!programFiles.empty() && MakeWithParent(programFiles) && Writable(programFiles))
    return {true, DataPlace::ProgramFiles, programFiles};
  if (!user.empty() && MakeWithParent(user) && Writable(user)) return {true, DataPlace::UserData, user};
  if (!ownTemporary && Writable(own)) return {true, DataPlace::ExeFolder, own};
  // Nothing takes files (start-up says so); never a temporary folder.
  if (!user.empty()) return {true, DataPlace::UserData, user, false};
  if (!programFiles.empty()) return {true, DataPlace::ProgramFiles, programFiles, false};
  return {true, DataPlace::ExeFolder, own, false};
}

Choice Chosen() {
  std::lock_guard<std::mutex> l(g_choiceLock);
  if (!g_choice.made) g_choice = Choose();
  return g_choice;
}

}  // namespace

DataPlace Place() { return Chosen().place; }
bool Portable() { return Place() == DataPlace::ExeFolder; }

void SetPortable(bool on) {
  Choice c;
  c.made = true;
  c.place = on ? DataPlace::ExeFolder : DataPlace::ProgramFiles;
  c.folder = on ? ExeFolder() + "\\" : SpecialFolder() + "Quillfen\\Larderkeep\\";
  std::lock_guard<std::mutex> l(g_choiceLock);
  g_choice = c;
}

std::string DataFolder() { return Chosen().folder; }
bool DataFolderUsable() { return Chosen().usable; }
bool RunsFromTemporaryFolder() { return ExeFolder().empty() || Temporary(ExeFolder() + "\\"); }

std::string DefaultFile() { return DataFolder() + "config.ini"; }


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
    if (got < sizeof buf) break;  // a file gives less than asked only at its end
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
bool ChangeLoaded(const std::string& file, Loaded state, const std::string& text, bool converted, Edit edit) {
  if (state == Loaded::Unreadable) return false;
  std::string out = edit(text);
  if (out == text && !converted) return true;
  return WriteFileAtomic(file, out);
}

template <typename Edit>
bool Change(const std::string& file, Edit edit) {
  std::lock_guard<std::mutex> l(g_writeLock);
  std::string text;
  bool converted = false;
  Loaded state = Load(file, text, &converted);
  return ChangeLoaded(file, state, text, converted, edit);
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

namespace {
// The settings file, resolved afresh through the default file's iniPath; the default
// file's text is left in defaultText (and its state in *state), and true returned when it
// is the settings file too.
bool ResolveFile(std::string& file, std::string& defaultText, Loaded* state = nullptr, bool* converted = nullptr) {
  file = DefaultFile();
  Loaded loaded = Load(file, defaultText, converted);
  if (state) *state = loaded;
  std::string redirect = ValueIn(defaultText, kSection, "iniPath", "");
  if (redirect.empty()) return true;
  file = redirect + "\\config.ini";
  return false;
}

// The redirected settings file. A redirect to a folder that is not there (a drive
// taken away, a folder renamed) holds settings out of reach, not a first run: it reads
// as unreadable, so nothing is written over them and the start says so.
Loaded LoadRedirected(const std::string& file, std::string& text, bool* converted = nullptr) {
  constexpr std::string_view kName = "\\config.ini";
  std::string folder = file.substr(0, file.size() - kName.size());
  DWORD a = GetFileAttributesW(W(folder).c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_DIRECTORY)) {
    text.clear();
    if (converted) *converted = false;
    return Loaded::Unreadable;
  }
  return Load(file, text, converted);
}

// The text of the settings file in force: one reading when the default file holds no
// redirect.
Loaded LoadInForce(std::string& file, std::string& text, bool* converted = nullptr) {
  Loaded state;
  if (ResolveFile(file, text, &state, converted)) return state;
  return LoadRedirected(file, text, converted);
}

template <typename Edit>
bool ChangeInForce(Edit edit) {
  std::lock_guard<std::mutex> l(g_writeLock);
  std::string file, text;
  bool converted = false;
  Loaded state = LoadInForce(file, text, &converted);
  return ChangeLoaded(file, state, text, converted, edit);
}
}  // namespace

std::string File() {
  std::string file, text;
  ResolveFile(file, text);
  return file;
}

bool FilesReadable() {
  std::string file, text;
  Loaded state;
  if (ResolveFile(file, text, &state)) return state != Loaded::Unreadable;
  return state != Loaded::Unreadable && LoadRedirected(file, text) != Loaded::Unreadable;
}

std::string Get(const std::string& key, const std::string& def) {
  std::string file, text;
  LoadInForce(file, text);
  return ValueIn(text, kSection, key, def);
}
bool Set(const std::string& key, const std::string& value) {
  return ChangeInForce([&](const std::string& t) { return ini::Set(t, kSection, key, value); });
}
bool Del(const std::string& key) {
  return ChangeInForce([&](const std::string& t) { return ini::Remove(t, kSection, key); });
}

std::string GetOrStore(const std::string& key, const std::string& def) {
  std::lock_guard<std::mutex> l(g_writeLock);
  std::string file, text;
  bool converted = false;
  Loaded state = LoadInForce(file, text, &converted);
  std::string value = ValueIn(text, kSection, key, "");
  if (!value.empty()) return value;
  auto store = [&](const std::string& t) { return ini::Set(t, kSection, key, def); };
  return ChangeLoaded(file, state, text, converted, store) ? def : "";
}

std::vector<std::string> GetSeveral(const std::vector<std::string>& keys) {
  std::string file, text;
  LoadInForce(file, text);
  std::vector<std::string> values;
  for (const std::string& k : keys) values.push_back(ValueIn(text, kSection, k, ""));
  return values;
}

void PrepareDataFolder() { Chosen(); }

void SetSpecialFolderForTests(const std::string& folder) {
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    g_specialOverride = folder;
  }
  Forget();
}

void SetExePathForTests(const std::string& path) {
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    g_exeOverride = path;
  }
  Forget();
}

void SetAppDataFolderForTests(const std::string& folder) {
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    g_appDataOverride = folder;
  }
  Forget();
}

void SetTempFoldersForTests(const std::vector<std::string>* folders) {
  {
    std::lock_guard<std::mutex> l(g_overrideLock);
    g_tempOverridden = folders != nullptr;
    g_tempOverride = folders ? *folders : std::vector<std::string>{};
  }
  Forget();
}

void SetWriteRefusedForTests(std::function<bool(const std::string& folder)> refused) {
  std::lock_guard<std::mutex> l(g_overrideLock);
  g_writeRefused = std::move(refused);
}

}  // namespace lk::settings
