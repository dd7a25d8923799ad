// Peers of the start-up benchmark: the smallest Win32 program that shows one window and,
// built with LK_PEER_SAME_DLLS, the same empty window from a program that imports the same
// DLLs as Larderkeep.exe (and carries its manifest, so the same comctl32 is loaded): what
// Larderkeep takes beyond that one is its own work, not Wine's loading of those DLLs.
#include <windows.h>

#ifdef LK_PEER_SAME_DLLS
#include <commctrl.h>
#include <shellapi.h>

// One function of each DLL, referenced so that the linker keeps every import; none is
// called. The list follows `objdump -p Larderkeep.exe` (the DLLs it loads at its first
// call into them are not among its imports, and not here either).
static const void* const volatile kImports[] = {
    reinterpret_cast<const void*>(&RegOpenKeyExW),         // ADVAPI32
    reinterpret_cast<const void*>(&InitCommonControlsEx),  // COMCTL32
    reinterpret_cast<const void*>(&GetStockObject),        // GDI32
    reinterpret_cast<const void*>(&ShellExecuteW),         // SHELL32
};
static const wchar_t kClass[] = L"PeerDllsWindow";
#else
static const wchar_t kClass[] = L"PeerWindow";
#endif

// WM_CLOSE falls through to DefWindowProcW, which destroys the window; the WM_DESTROY that follows
// posts the quit message that ends main's loop.
static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

int main() {
#ifdef LK_PEER_SAME_DLLS
  // Read once, so the table cannot be dropped as unused.
  if (!kImports[0]) return 1;
#endif
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kClass;
  RegisterClassW(&wc);
  HWND h = CreateWindowW(kClass, L"peer", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 302, 364, nullptr,
                         nullptr, wc.hInstance, nullptr);
  ShowWindow(h, SW_SHOW);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
