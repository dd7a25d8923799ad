/*
 * Decodes skin bytes into a Look. The fixed header is checked first, then colours and metrics are
 * read into a local copy, which reaches the caller only after the last check.
 */
#include "skin_file.h"

namespace skin {

namespace {
uint32_t U16(const unsigned char* p) { return p[0] | (p[1] << 8); }
uint32_t U32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24);
}
}  // namespace

bool ParseLook(const unsigned char* bytes, size_t size, Look& look) {
  // Bytes beyond kFileSize are accepted and ignored.
  if (!bytes || size < kFileSize) return false;
  if (bytes[0] != '.' || bytes[1] != 'S' || bytes[2] != 'H' || bytes[3] != 'E') return false;
  if (U16(bytes + 4) != kVersion || U16(bytes + 6) != kColourCount) return false;
  Look read{};
  const unsigned char* p = bytes + 8;
  for (int i = 0; i < kColourCount; ++i, p += 4) {
    read.colour[i] = U32(p);
    if (read.colour[i] >> 24) return false;  // not a COLORREF
  }
  read.borderWidth = (int)U16(p);
  read.cornerRadius = (int)U16(p + 2);
  read.titleIndent = (int)U16(p + 4);
  // U16 can't give a negative, so only the border needs a lower bound.
  if (read.borderWidth < 1 || read.borderWidth > 4 || read.cornerRadius > 12 || read.titleIndent > 32)
    return false;
  look = read;
  return true;
}

}  // namespace skin
