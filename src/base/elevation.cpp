#include "base/elevation.h"

#include <windows.h>

#include "base/handles.h"

namespace lk {

namespace {
int g_self = -1, g_shell = -1;

// -1 when the process's token cannot be read (Windows XP knows no elevation).
int Elevated(HANDLE process) {
  HANDLE raw = nullptr;
  if (!OpenProcessToken(process, TOKEN_QUERY, &raw)) return -1;
  Handle token(raw);
  TOKEN_ELEVATION e{};
  DWORD n = 0;
  if (!GetTokenInformation(token.get(), TokenElevation, &e, sizeof e, &n)) return -1;
  return e.TokenIsElevated ? 1 : 0;
}

int ShellElevated() {
  if (g_shell >= 0) return g_shell;
  HWND shell = GetShellWindow();
  DWORD pid = 0;
  if (!shell || !GetWindowThreadProcessId(shell, &pid) || !pid) return -1;
  // Asking about another process needs no more than this right.
  Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return -1;
  return Elevated(process.get());
}
}  // namespace

bool ShellDropsRefused() {
  int self = g_self >= 0 ? g_self : Elevated(GetCurrentProcess());
  return self == 1 && ShellElevated() == 0;
}

void SetElevationForTests(int self, int shell) {
  g_self = self;
  g_shell = shell;
}

}  // namespace lk
