/*
 * Answers with the system's local time unless a fixed one is set, which SetClock stores before
 * raising the flag that NowLocal tests.
 */
#include "base/clock.h"

#include <windows.h>

#include <atomic>

namespace lk {

namespace {
LocalTime g_fixed;
std::atomic<bool> g_isFixed{false};
}  // namespace

LocalTime NowLocal() {
  if (g_isFixed) return g_fixed;
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

void SetClock(const LocalTime& t) {
  g_fixed = t;
  g_isFixed = true;
}

void ClearClock() { g_isFixed = false; }

}  // namespace lk
