#pragma once
// What the save-file reader's own files share (save_file*.cpp, and its tests): a text that
// another thread inflates into its buffer front to back while the parser reads behind it,
// the threads that work side by side, and the conversion of numerals.
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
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

// A numeral token as Lua's lexer cuts it (digits, dots, an exponent and its sign, letters)
// converted as Lua 5.1 does: decimal, or 0x and hexadecimal digits. False when it is not
// a number; out (when given) gets its value, infinity or zero beyond a double's range.
bool Numeral(std::string_view token, double* out);

// Runs job on a thread kept for the reader's side-by-side work (one more is started when
// none is waiting: starting a thread costs about a millisecond under Wine, waking a kept
// one a small part of that; at most 32 are kept). False, and job not run, when no thread
// can be had: the caller then does the work itself.
bool RunBeside(std::function<void()> job);

// The end of a job run beside: Set by the job last, Wait by the caller.
class Latch {
 public:
  void Set() {
    std::lock_guard<std::mutex> lock(mutex_);
    set_ = true;
    changed_.notify_all();
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return set_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool set_ = false;
};

}  // namespace lk::saves::detail
