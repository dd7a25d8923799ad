/*
 * Checks, row by row, how a platform number with a major and minor version maps to a Windows name,
 * or to an empty one.
 */
#include <gtest/gtest.h>

#include "base/core/os_name.h"

namespace lk {
namespace {

// The platform selects too: 5.1 has a name under 2 but none under 0. Names must match exactly,
// including the blank that ends the 4.90 one.
TEST(OsName, FromVersionRecord) {
  struct { unsigned platform, major, minor; const char* name; } cases[] = {
      {1, 4, 0, "Microsoft Windows 95"},
      {1, 4, 10, "Microsoft Windows 98"},
      {1, 4, 90, "Microsoft Windows Millenium Edition "},
      {2, 5, 2, "Microsoft Windows 2003"},
      {2, 5, 1, "Microsoft Windows XP"},
      {2, 5, 0, "Microsoft Windows 2000"},
      {2, 3, 51, "Microsoft Windows NT 3.51"},
      {2, 4, 0, "Microsoft Windows NT 4.0"},
      {2, 6, 0, "Microsoft Windows Vista"},
      {2, 6, 1, "Microsoft Windows 7"},
      {2, 6, 2, ""},   // 8 and later are unknown
      {2, 10, 0, ""},
      {1, 3, 0, ""},
      {0, 5, 1, ""},
  };
  for (auto& c : cases)
    EXPECT_EQ(OsNameFor(c.platform, c.major, c.minor), c.name) << c.platform << " " << c.major << "." << c.minor;
}

}  // namespace
}  // namespace lk
