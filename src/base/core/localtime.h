/*
 * A calendar date and time of day, all zero until filled.
 */
#pragma once

namespace lk {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

}  // namespace lk
