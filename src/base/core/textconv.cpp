#include "base/core/textconv.h"

#include <atomic>

namespace lk {

namespace {

// Hotkey worker threads show texts too, so the state is atomic.
std::atomic<int> g_direction{kConvNone};
std::atomic<bool> g_traditional{false};

// Column of a trail byte in a table row, or -1 when the byte cannot follow a
// lead byte (0x7F, 0xFF and everything below 0x40).
inline int TrailColumn(unsigned char t) {
  if (t >= 0x40 && t <= 0x7E) return t - 0x40;
  if (t >= 0x80 && t <= 0xFE) return t - 0x41;
  return -1;
}

}  // namespace

std::string ConvertText(const std::string& gbk, int direction) {
  const unsigned char(*table)[380] = nullptr;
  if (direction == kConvToTraditional) {
    table = kToTraditional;
  } else if (direction == kConvToSimplified) {
    table = kToSimplified;
  }
  std::string out(gbk);
  if (table == nullptr) return out;

  const size_t n = out.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(out[i]);
    if (lead >= 0x81 && lead <= 0xFE && i + 1 < n) {
      const int col = TrailColumn(static_cast<unsigned char>(out[i + 1]));
      if (col >= 0) {
        const unsigned char* entry = &table[lead - 0x81][col * 2];
        out[i] = static_cast<char>(entry[0]);
        out[i + 1] = static_cast<char>(entry[1]);
        i += 2;
        continue;
      }
    }
    ++i;  // ASCII, a stray byte, or a lead byte without a valid trail
  }
  return out;
}

int CurrentDirection() { return g_direction.load(std::memory_order_relaxed); }

void SetCurrentDirection(int dir) {
  if (dir == kConvNone || dir == kConvToSimplified || dir == kConvToTraditional) {
    g_direction.store(dir, std::memory_order_relaxed);
  }
}

bool TraditionalInterfaceOn() { return g_traditional.load(std::memory_order_relaxed); }

void SetTraditionalInterface(bool on) { g_traditional.store(on, std::memory_order_relaxed); }

std::string Convert(const std::string& gbk) { return ConvertText(gbk, CurrentDirection()); }

std::string ShowText(const std::string& gbk) {
  return TraditionalInterfaceOn() ? Convert(gbk) : gbk;
}

}  // namespace lk
