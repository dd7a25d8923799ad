#pragma once
// The program's own embedded files (RCDATA resources).
#include <string_view>

namespace lk {

// The bytes of the program's RCDATA resource id, mapped for the whole run; empty when the
// resource is missing.
std::string_view ResourceData(int id);

}  // namespace lk
