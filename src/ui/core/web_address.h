#pragma once
#include <string_view>

namespace lk::ui {

// An http or https address with no blanks, quotes or line breaks: what " 关于 " →
// "查看贴吧" may hand to the shell. Anything else could name a program to run.
bool IsWebAddress(std::string_view s);

}  // namespace lk::ui
