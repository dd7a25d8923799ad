#pragma once
#include <string>

namespace lk {

// Name of the operating system from its version record; empty for unknown systems.
std::string OsNameFor(unsigned platformId, unsigned major, unsigned minor);

}  // namespace lk
