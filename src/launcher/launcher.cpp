// Larderkeep_DSLauncher: starts dontstarve_steam.exe from the launcher's own
// folder, so the game always runs with the game's bin folder as its working
// directory, then ends. No arguments, no files, no messages.
//
// Kept free of the C++ runtime (no exceptions, no std containers) so the
// image that travels inside Larderkeep.exe stays small. Everything is wide:
// the module path may hold characters that a narrow code page cannot carry,
// and GBK trail bytes may equal '\\'.

#include <windows.h>

namespace {

constexpr wchar_t kWindowClass[] = L"Larderkeep_DSLauncher";
constexpr wchar_t kWindowTitle[] = L"Larderkeep_DSLauncher";
constexpr wchar_t kGameExe[] = L"\\dontstarve_steam.exe";

size_t WideLen(const wchar_t* s) {
  size_t n = 0;
  while (s[n]) ++n;
  return n;
}

wchar_t* Alloc(size_t chars) {
  return static_cast<wchar_t*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY,
                                         chars * sizeof(wchar_t)));
}

void Free(void* p) {
  if (p) HeapFree(GetProcessHeap(), 0, p);
}

// The folder of this executable, without a trailing backslash; nullptr on
// failure. The buffer grows until the whole path fits (long paths included).
wchar_t* OwnFolder() {
  DWORD size = MAX_PATH;
  for (;;) {
    wchar_t* buf = Alloc(size);
    if (!buf) return nullptr;
    DWORD n = GetModuleFileNameW(nullptr, buf, size);
    if (n == 0) {
      Free(buf);
      return nullptr;
    }
    if (n < size) {
      wchar_t* last = nullptr;
      for (wchar_t* p = buf; *p; ++p)
        if (*p == L'\\') last = p;
      if (!last) {
        Free(buf);
        return nullptr;
      }
      *last = L'\0';
      return buf;
    }
    Free(buf);
    if (size >= 32768) return nullptr;
    size *= 2;
  }
}

// A folder too long for CreateProcess and for the current directory (the game root may
// be deeper than the old path limit) is taken in its short (8.3) form, which fits.
wchar_t* Startable(wchar_t* folder) {
  size_t len = WideLen(folder);
  if (len + WideLen(kGameExe) < MAX_PATH || len < 3 || folder[1] != L':') return folder;
  wchar_t* prefixed = Alloc(len + 5);
  if (!prefixed) return folder;
  CopyMemory(prefixed, L"\\\\?\\", 4 * sizeof(wchar_t));
  CopyMemory(prefixed + 4, folder, len * sizeof(wchar_t));
  DWORD n = GetShortPathNameW(prefixed, nullptr, 0);
  wchar_t* out = n ? Alloc(n + 1) : nullptr;
  if (out && GetShortPathNameW(prefixed, out, n + 1) && out[0] == L'\\' && out[1] == L'\\' && out[2] == L'?') {
    size_t outLen = WideLen(out);
    MoveMemory(out, out + 4, (outLen - 4 + 1) * sizeof(wchar_t));  // without the prefix
    Free(prefixed);
    Free(folder);
    return out;
  }
  Free(out);
  Free(prefixed);
  return folder;
}

// Starts <folder>\dontstarve_steam.exe with no working directory of its own,
// so it inherits ours. Failure is silent by design.
void StartGame(const wchar_t* folder) {
  size_t folderLen = WideLen(folder);
  size_t exeLen = WideLen(kGameExe);
  wchar_t* path = Alloc(folderLen + exeLen + 1);
  wchar_t* cmd = Alloc(folderLen + exeLen + 3);
  if (path && cmd) {
    CopyMemory(path, folder, folderLen * sizeof(wchar_t));
    CopyMemory(path + folderLen, kGameExe, exeLen * sizeof(wchar_t));
    cmd[0] = L'"';
    CopyMemory(cmd + 1, path, (folderLen + exeLen) * sizeof(wchar_t));
    cmd[folderLen + exeLen + 1] = L'"';

    STARTUPINFOW si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    // The application name is given as well, so nothing is searched for on
    // PATH or in the current directory when the game is missing.
    // A long folder's short form may still be refused as a full path (Wine does); the
    // bare name is taken relative to our current directory, which is that folder.
    bool started = CreateProcessW(path, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) ||
                   CreateProcessW(kGameExe + 1, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    if (started) {
      WaitForInputIdle(pi.hProcess, 1000);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
  }
  Free(cmd);
  Free(path);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lp);
      StartGame(static_cast<const wchar_t*>(cs->lpCreateParams));
      PostMessageW(hwnd, WM_CLOSE, 0, 0);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  wchar_t* folder = OwnFolder();
  if (!folder) return 0;
  folder = Startable(folder);
  SetCurrentDirectoryW(folder);

  WNDCLASSW wc;
  ZeroMemory(&wc, sizeof wc);
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassW(&wc)) {
    Free(folder);
    return 0;
  }

  // Never shown: it lives only for its creation handler.
  HWND hwnd = CreateWindowExW(0, kWindowClass, kWindowTitle, WS_OVERLAPPEDWINDOW, 50, 50, 218,
                              187, nullptr, nullptr, instance, folder);
  if (hwnd) {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  Free(folder);
  return 0;
}
