// Stand-in for the game's dontstarve_steam.exe, used by tests and the demo.
//
// It records what a test needs to see, in files beside its own executable
// (never in the working directory, which is one of the things under test):
//   fake_cwd.txt        working directory at start, UTF-8, written once
//   fake_pid.txt        process id, decimal
//   fake_heartbeat.txt  a counter rewritten about every 50 ms by a worker
//                       thread; it stops while the process is suspended.
//                       Fixed width (10 digits + CR LF), rewritten in place.
//   fake_input.log      "start <pid>" at start, then one line per mouse or
//                       key message the window receives, appended and
//                       written through per message:
//                       WM_LBUTTONDOWN x y, WM_LBUTTONUP x y, WM_RBUTTONDOWN x y,
//                       WM_RBUTTONUP x y, WM_MBUTTONDOWN x y, WM_MBUTTONUP x y,
//                       WM_KEYDOWN vk, WM_KEYUP vk, WM_SYSKEYDOWN vk,
//                       WM_SYSKEYUP vk, WM_CHAR code (all decimal)
// fake_pid.txt and fake_cwd.txt appear whole (written aside, then renamed),
// and only after the window exists, so a test that sees fake_cwd.txt can look
// for the window at once.
//
// Options:
//   --no-window        the window is created but never shown
//   --show-after MS    the window is created hidden and shown MS ms later
//   --title TEXT       window title (default "Don't Starve")

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Fake {
  std::wstring folder;  // own folder, with trailing backslash
  HANDLE inputLog = INVALID_HANDLE_VALUE;
  HANDLE heartbeat = INVALID_HANDLE_VALUE;
  HFONT font = nullptr;
};

Fake g_fake;  // one per process; the window procedure and the worker read it

constexpr UINT_PTR kShowTimer = 1;

std::wstring OwnFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return L".\\";
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  size_t slash = buf.find_last_of(L'\\');
  return slash == std::wstring::npos ? L".\\" : buf.substr(0, slash + 1);
}

std::wstring CurrentDir() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  std::wstring buf(n, L'\0');
  n = GetCurrentDirectoryW(n, buf.data());
  buf.resize(n);
  return buf;
}

std::string ToUtf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

void WriteAll(HANDLE h, const std::string& s) {
  DWORD done = 0;
  WriteFile(h, s.data(), static_cast<DWORD>(s.size()), &done, nullptr);
}

// Written aside and renamed, so a reader never sees a half-written file.
void WriteWholeFile(const std::wstring& name, const std::string& content) {
  std::wstring final_path = g_fake.folder + name;
  std::wstring tmp = final_path + L".tmp";
  HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  WriteAll(h, content);
  CloseHandle(h);
  MoveFileExW(tmp.c_str(), final_path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

HANDLE OpenShared(const std::wstring& name, DWORD access, DWORD disposition) {
  return CreateFileW((g_fake.folder + name).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void LogLine(const char* what, long a, long b, bool two) {
  if (g_fake.inputLog == INVALID_HANDLE_VALUE) return;
  char line[96];
  int n = two ? std::snprintf(line, sizeof line, "%s %ld %ld\r\n", what, a, b)
              : std::snprintf(line, sizeof line, "%s %ld\r\n", what, a);
  WriteAll(g_fake.inputLog, std::string(line, n));
}

DWORD WINAPI HeartbeatThread(void*) {
  for (unsigned long count = 1;; ++count) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "%010lu\r\n", count);
    OVERLAPPED at{};  // offset 0: same width every time, so rewrite in place
    DWORD done = 0;
    WriteFile(g_fake.heartbeat, text, static_cast<DWORD>(n), &done, &at);
    Sleep(50);
  }
}

void LogMouse(const char* what, LPARAM lp) {
  LogLine(what, static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp)), true);
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  HBRUSH bg = CreateSolidBrush(RGB(58, 46, 30));
  FillRect(dc, &rc, bg);
  DeleteObject(bg);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(236, 220, 180));
  rc.top += rc.bottom / 4;
  HGDIOBJ old = SelectObject(dc, g_fake.font ? g_fake.font : GetStockObject(DEFAULT_GUI_FONT));
  DrawTextW(dc, L"Don't Starve\n\nstand-in game for Larderkeep tests\n(dontstarve_steam.exe)",
            -1, &rc, DT_CENTER | DT_WORDBREAK);
  SelectObject(dc, old);
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_LBUTTONDOWN: LogMouse("WM_LBUTTONDOWN", lp); return 0;
    case WM_LBUTTONUP: LogMouse("WM_LBUTTONUP", lp); return 0;
    case WM_RBUTTONDOWN: LogMouse("WM_RBUTTONDOWN", lp); return 0;
    case WM_RBUTTONUP: LogMouse("WM_RBUTTONUP", lp); return 0;
    case WM_MBUTTONDOWN: LogMouse("WM_MBUTTONDOWN", lp); return 0;
    case WM_MBUTTONUP: LogMouse("WM_MBUTTONUP", lp); return 0;
    case WM_KEYDOWN: LogLine("WM_KEYDOWN", static_cast<long>(wp), 0, false); return 0;
    case WM_KEYUP: LogLine("WM_KEYUP", static_cast<long>(wp), 0, false); return 0;
    case WM_CHAR: LogLine("WM_CHAR", static_cast<long>(wp), 0, false); return 0;
    case WM_SYSKEYDOWN:
      LogLine("WM_SYSKEYDOWN", static_cast<long>(wp), 0, false);
      break;  // keep Alt+F4 and friends working
    case WM_SYSKEYUP:
      LogLine("WM_SYSKEYUP", static_cast<long>(wp), 0, false);
      break;
    case WM_TIMER:
      if (wp == kShowTimer) {
        KillTimer(hwnd, kShowTimer);
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
      }
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills everything
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // First thing: the working directory as the parent handed it over.
  const std::wstring cwd = CurrentDir();
  g_fake.folder = OwnFolder();
  const DWORD pid = GetCurrentProcessId();

  bool noWindow = false;
  int showAfterMs = -1;
  std::wstring title = L"Don't Starve";
  int argc = 0;
  if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
    for (int i = 1; i < argc; ++i) {
      std::wstring a = argv[i];
      if (a == L"--no-window") {
        noWindow = true;
      } else if (a == L"--title" && i + 1 < argc) {
        title = argv[++i];
      } else if (a == L"--show-after" && i + 1 < argc) {
        showAfterMs = _wtoi(argv[++i]);
      }
    }
    LocalFree(argv);
  }

  g_fake.inputLog = OpenShared(L"fake_input.log", FILE_APPEND_DATA, OPEN_ALWAYS);
  LogLine("start", static_cast<long>(pid), 0, false);
  g_fake.heartbeat = OpenShared(L"fake_heartbeat.txt", GENERIC_WRITE, CREATE_ALWAYS);

  WNDCLASSW wc{};
  wc.lpfnWndProc = WndProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = L"LarderkeepFakeGame";
  RegisterClassW(&wc);
  g_fake.font = CreateFontW(-22, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                            DEFAULT_PITCH, L"Tahoma");
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW,
                              120, 90, 640, 400, nullptr, nullptr, instance, nullptr);
  if (!hwnd) return 1;
  if (showAfterMs >= 0) {
    SetTimer(hwnd, kShowTimer, static_cast<UINT>(showAfterMs), nullptr);
  } else if (!noWindow) {
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
  }

  // The working directory first: a test that sees the process id may read it at once.
  WriteWholeFile(L"fake_cwd.txt", ToUtf8(cwd));
  WriteWholeFile(L"fake_pid.txt", std::to_string(pid));
  if (g_fake.heartbeat != INVALID_HANDLE_VALUE)
    CloseHandle(CreateThread(nullptr, 0, HeartbeatThread, nullptr, 0, nullptr));

  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  return 0;
}
