#pragma once
// The skin file: little-endian binary.
//   0  4 bytes  ".SHE"
//   4  u16      format version (1)
//   6  u16      number of colours (kColourCount)
//   8  u32 × kColourCount   colours as 0x00BBGGRR, in the order of enum Colour
//   …  u16 × 4  metrics: border width, corner radius, group title indent, reserved (0)
// tools/gen_skin.py writes the skin the program carries.
#include <cstddef>
#include <cstdint>

namespace skin {

enum Colour {
  kBackground,
  kText,
  kButtonFace,
  kButtonHover,
  kButtonPressed,
  kButtonDisabled,
  kButtonBorder,
  kButtonText,
  kDisabledText,
  kGroupFrame,
  kGroupTitle,
  kEditBackground,
  kEditText,
  kAccent,
  kColourCount
};

struct Look {
  uint32_t colour[kColourCount];
  int borderWidth;   // 1..4
  int cornerRadius;  // 0..12, 0 = square corners
  int titleIndent;   // 0..32, left offset of a group box's title
};

inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kFileSize = 8 + 4 * kColourCount + 2 * 4;

// False for anything that is not a complete, sane skin of this version; look is then
// left as it was.
bool ParseLook(const unsigned char* bytes, size_t size, Look& look);

}  // namespace skin
