#include "base/dll_search.h"

#include <delayimp.h>

namespace lk {

namespace {

bool g_asWindows7 = false;

// Windows 7 without KB2533623 has neither the search flags nor this function.
bool SearchFlagsKnown() {
  static const bool known =
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories") != nullptr;
  return known && !g_asWindows7;
}

std::wstring SystemFolder() {
  wchar_t buf[MAX_PATH] = {};
  UINT n = GetSystemDirectoryW(buf, MAX_PATH);
  return n && n < MAX_PATH ? std::wstring(buf, n) : L"";
}

// The delay-load helper asks this before it loads a DLL; what it returns is used instead
// of its own LoadLibrary, which would look beside the program first.
FARPROC WINAPI BeforeDelayLoad(unsigned note, PDelayLoadInfo info) {
  if (note != dliNotePreLoadLibrary || !info || !info->szDll) return nullptr;
  HMODULE dll = LoadSystemDll(info->szDll);
  if (!dll) {
    // Never the helper's own search: fail as it fails for a DLL that is not there.
    ULONG_PTR arg = (ULONG_PTR)info;
    RaiseException(VcppException(ERROR_SEVERITY_ERROR, ERROR_MOD_NOT_FOUND), 0, 1, &arg);
  }
  return reinterpret_cast<FARPROC>(dll);
}

}  // namespace

void LoadAsOnWindows7ForTests() { g_asWindows7 = true; }

void UseSystemDllsOnly() {
  if (!SearchFlagsKnown()) return;
  using SetDirsFn = BOOL(WINAPI*)(DWORD);
  auto set = reinterpret_cast<SetDirsFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories")));
  if (set) set(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

HMODULE LoadSystemDll(const char* name) {
  if (!name || !*name) return nullptr;
  for (const char* p = name; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') return nullptr;  // a bare file name only
  if (SearchFlagsKnown())
    if (HMODULE h = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return h;
  std::wstring folder = SystemFolder();
  if (folder.empty()) return nullptr;
  std::wstring path = folder + L"\\";
  for (const char* p = name; *p; ++p) path += (wchar_t)(unsigned char)*p;  // DLL names are ASCII
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE LoadDllAt(const std::wstring& path) {
  if (SearchFlagsKnown())
    if (HMODULE h = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32 |
                                                               LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR))
      return h;
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace lk

// Read by MinGW's delay-load helper (delayimp).
extern "C" PfnDliHook __pfnDliNotifyHook2 = lk::BeforeDelayLoad;
