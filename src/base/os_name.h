#pragma once
#include <string>

namespace lk {

// Name of the running operating system as the version table gives it (empty when
// unknown). Tests may pretend to run on another system.
std::string OsName();
void SetOsNameForTests(const std::string* name);

}  // namespace lk
