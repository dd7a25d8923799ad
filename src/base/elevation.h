#pragma once
// Whether this program runs with higher rights than the desktop's shell.

namespace lk {

// True when this program runs elevated (as administrator) and the shell (Explorer) does
// not: the system then keeps the shell's drag and drop away from this program's windows.
// False when either cannot be told, or when there is no shell.
bool ShellDropsRefused();
// Tests: the elevation of this program and of the shell (1 elevated, 0 not, -1 the
// system's answer).
void SetElevationForTests(int self, int shell);

}  // namespace lk
