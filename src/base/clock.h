#pragma once
// The local clock, which tests can set.
#include "base/core/localtime.h"

namespace lk {

LocalTime NowLocal();
// Tests: a fixed time returned by NowLocal until cleared.
void SetClock(const LocalTime& t);
void ClearClock();

}  // namespace lk
