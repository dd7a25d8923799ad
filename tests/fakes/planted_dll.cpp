// A DLL named like a system one (winmm.dll), as someone might leave it in Downloads beside
// the program: when loaded it leaves planted.marker beside itself.
#include <windows.h>

#include <string>

extern "C" __declspec(dllexport) DWORD WINAPI timeGetTime() { return 12345; }

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, void*) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring marker = path;
  marker = marker.substr(0, marker.find_last_of(L'\\') + 1) + L"planted.marker";
  HANDLE h = CreateFileW(marker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return TRUE;
}
