/*
 * Recognises unpacking folders by name alone, without touching the disk: the path is taken apart
 * from its end and each component is tested, the last one included.
 */
#include "base/core/temp_folder.h"

#include <string>

#include "base/core/gbk.h"

namespace lk {

namespace {
bool StartsNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}
}  // namespace

bool IsExtractionFolderName(std::string_view name) {
  if (StartsNoCase(name, "Temp")) {
    // Temp<n>_<archive name>: Explorer's "run from inside the zip".
    size_t i = 4;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
    // Needs a digit, the underscore and something after it: "Temp1_x.zip" stops at i = 5 and
    // passes, while "Temp", "Temp_x" and "Temp1_" fail.
    return i > 4 && i + 1 < name.size() && name[i] == '_';
  }
  return (StartsNoCase(name, "7zO") && name.size() > 3) || StartsNoCase(name, "Rar$EX") ||
         StartsNoCase(name, "Rar$DI") || (StartsNoCase(name, "BNZ.") && name.size() > 4);
}

bool LiesInExtractionFolder(std::string_view path) {
  std::string rest(path);
  while (!rest.empty()) {
    std::string parent, name;
    SplitLast(rest, parent, name);
    if (IsExtractionFolderName(name)) return true;
    // Ends the loop should a split not shorten the text, which would otherwise repeat for ever.
    if (parent.size() >= rest.size()) break;
    rest = parent;
  }
  return false;
}

}  // namespace lk
