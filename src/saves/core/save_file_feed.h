#pragma once
// Between the decoder and the parser of the save files (save_file*.cpp only): a text that
// another thread inflates into its buffer front to back while the parser reads behind it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "saves/core/save_file.h"

namespace lk::saves::detail {

class TextFeed {
 public:
  virtual ~TextFeed() = default;
  // Blocks until more than `have` bytes are there or no more will come; how many are there.
  virtual std::size_t Wait(std::size_t have) = 0;
};

// ParseLuaTable (keep null) or ParseLuaTableKeeping of `whole`, whose bytes are there as
// far as feed says (all of them when feed is null).
SaveFileError ParseFed(std::string_view whole, TextFeed* feed, const std::vector<std::vector<std::string>>* keep,
                       LuaValue& out, const LuaLimits& limits, std::size_t* where);

}  // namespace lk::saves::detail
