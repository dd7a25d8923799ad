/*
 * Asks Windows for its platform id and version numbers and lets OsNameFor turn them into a name,
 * unless a test has set one.
 */
#include "base/os_name.h"

#include <windows.h>

#include <optional>

#include "base/core/os_name.h"

namespace lk {

namespace {
std::optional<std::string> g_osNameForTests;
}

std::string OsName() {
  // Empty text counts as set too, so a test can play an unknown system.
  if (g_osNameForTests) return *g_osNameForTests;
  OSVERSIONINFOA vi{};
  vi.dwOSVersionInfoSize = sizeof vi;  // 148 bytes
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  GetVersionExA(&vi);
#pragma GCC diagnostic pop
  return OsNameFor(vi.dwPlatformId, vi.dwMajorVersion, vi.dwMinorVersion);
}

void SetOsNameForTests(const std::string* name) {
  if (name)
    g_osNameForTests = *name;
  else
    g_osNameForTests.reset();
}

}  // namespace lk
