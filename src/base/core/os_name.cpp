/*
 * Maps a version record to a fixed name, by platform id first, then major and minor number; a
 * combination it does not list gives empty text.
 */
#include "base/core/os_name.h"

namespace lk {

std::string OsNameFor(unsigned platformId, unsigned major, unsigned minor) {
  if (platformId == 1 && major == 4) {
    if (minor == 0) return "Microsoft Windows 95";
    if (minor == 10) return "Microsoft Windows 98";
    if (minor == 90) return "Microsoft Windows Millenium Edition ";
    return "";
  }
  if (platformId != 2) return "";
  switch (major) {
    // Majors 3 and 4 are named without looking at minor, unlike 5 and 6.
    case 3: return "Microsoft Windows NT 3.51";
    case 4: return "Microsoft Windows NT 4.0";
    case 5:
      if (minor == 2) return "Microsoft Windows 2003";
      if (minor == 1) return "Microsoft Windows XP";
      if (minor == 0) return "Microsoft Windows 2000";
      return "";
    case 6:
      if (minor == 0) return "Microsoft Windows Vista";
      if (minor == 1) return "Microsoft Windows 7";
      return "";
  }
  return "";
}

}  // namespace lk
