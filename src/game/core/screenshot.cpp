/*
 * Maps stored settings to picture formats, builds names and paths for screenshots, plans which
 * part of a client rectangle can be copied from the screen, and converts 24-bit images to and from
 * BMP bytes. It works on values alone: random numbers and the test for a taken path come in as
 * callbacks, and BMP files are strings in memory. Failure shows as empty text, PictureFormat::None
 * or false. The BMP writer and reader share the little-endian helpers and the row stride, so a
 * change of layout must be made on both sides.
 */
#include "game/core/screenshot.h"

#include <algorithm>

#include "base/core/gbk.h"

namespace lk::game {

PictureFormat FormatOfSetting(std::string_view quality) {
  for (const auto& row : kPictureFormats)
    if (quality == row.setting) return row.format;
  return PictureFormat::None;
}

std::string ExtensionOf(PictureFormat f) {
  for (const auto& row : kPictureFormats)
    if (row.format == f) return row.extension;
  return {};
}

bool SoundOnAtStart(std::string_view se) { return se.empty() || se == "1"; }

// Numbers are not zero-padded: month 3 gives "3", not "03", so names do not sort by time. A format
// without an extension gives an empty name.
std::string PictureName(const LocalTime& t, int r, PictureFormat f) {
  std::string ext = ExtensionOf(f);
  if (ext.empty()) return {};
  auto n = [](int v) { return std::to_string(v); };
  return n(t.year) + "-" + n(t.month) + "-" + n(t.day) + " " + n(t.hour) + "-" + n(t.minute) + "-" +
         n(t.second) + "@" + n(r) + ext;
}

// The folder is joined as it is, so it must already end with its separator. Empty text comes back
// for no format, or when all 1000 numbers of that second are taken.
std::string NewPicturePath(std::string_view folder, const LocalTime& t, PictureFormat f,
                           const std::function<int()>& draw,
                           const std::function<bool(const std::string&)>& taken) {
  if (f == PictureFormat::None) return {};
  auto pathFor = [&](int r) { return std::string(folder) + PictureName(t, r, f); };
  // Random draws keep names of one second apart; once many are taken, walking the free
  // numbers in order ends the search for sure.
  constexpr int kDraws = 100;
  for (int i = 0; i < kDraws; ++i) {
    // The remainder of a negative draw is negative: -7 becomes 993, so r stays within 0..999.
    int r = ((draw() % 1000) + 1000) % 1000;
    std::string p = pathFor(r);
    if (!taken(p)) return p;
  }
  for (int r = 0; r < 1000; ++r) {
    std::string p = pathFor(r);
    if (!taken(p)) return p;
  }
  return {};
}

std::string TempPicturePath(std::string_view folder) { return std::string(folder) + "temp.pic"; }

// The second name is numbered 2: attempt 0 gives "temp.pic", attempt 1 "temp2.pic".
std::string TempPicturePath(std::string_view folder, int attempt) {
  if (attempt <= 0) return TempPicturePath(folder);
  return std::string(folder) + "temp" + std::to_string(attempt + 1) + ".pic";
}

std::string ScreenshotFolderOfChoice(std::string_view chosen) {
  if (chosen.empty()) return {};
  // A drive root already ends with its backslash ("C:\").
  return WithBackslash(std::string(chosen));
}

CropPlan PlanClientCrop(int originX, int originY, int w, int h, int screenW, int screenH, int screenLeft,
                        int screenTop) {
  CropPlan p;
  if (w <= 0 || h <= 0) return p;
  // Set before the overlap test, so a window wholly off the screen still gets its full picture
  // size.
  p.width = w;
  p.height = h;
  // Intersection of the client rectangle with the screen, in 64 bits: positions come
  // from the window system and may lie far off the screen.
  long long left = std::max<long long>(originX, screenLeft);
  long long top = std::max<long long>(originY, screenTop);
  long long right = std::min<long long>((long long)originX + w, (long long)screenLeft + std::max(screenW, 0));
  long long bottom = std::min<long long>((long long)originY + h, (long long)screenTop + std::max(screenH, 0));
  if (right <= left || bottom <= top) return p;
  p.srcX = (int)left;
  p.srcY = (int)top;
  // Where the visible part lands in the picture: with originX -100, w 800 and a screen from 0 to
  // 1920, srcX is 0, dstX 100 and copyWidth 700.
  p.dstX = (int)(left - originX);
  p.dstY = (int)(top - originY);
  p.copyWidth = (int)(right - left);
  p.copyHeight = (int)(bottom - top);
  return p;
}

namespace {

// At this limit the pixels take 32768 * 3 * 32768 = 3221225472 bytes, so the file size still fits
// the header's 32-bit field.
constexpr int kMaxSide = 32768;
constexpr size_t kFileHeader = 14, kInfoHeader = 40;

// BMP rows are padded to a multiple of four bytes: width 5 needs 15 and takes 16.
size_t RowStride(int width) { return ((size_t)width * 3 + 3) & ~(size_t)3; }

void Put16(std::string& s, size_t at, unsigned v) {
  s[at] = (char)(v & 0xFF);
  s[at + 1] = (char)((v >> 8) & 0xFF);
}
void Put32(std::string& s, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = (char)((v >> (8 * i)) & 0xFF);
}
std::uint32_t Get32(std::string_view s, size_t at) {
  std::uint32_t v = 0;
  // Without the unsigned cast a byte of 0x80 or more could be sign-extended and spoil the higher
  // bits.
  for (int i = 3; i >= 0; --i) v = (v << 8) | (unsigned char)s[at + i];
  return v;
}
unsigned Get16(std::string_view s, size_t at) {
  return (unsigned char)s[at] | ((unsigned)(unsigned char)s[at + 1] << 8);
}

}  // namespace

std::string BmpFileOf(const Image24& img) {
  if (img.width <= 0 || img.height <= 0 || img.width > kMaxSide || img.height > kMaxSide) return {};
  const size_t row = (size_t)img.width * 3;
  if (img.bgr.size() != row * (size_t)img.height) return {};
  const size_t stride = RowStride(img.width);
  const size_t pixels = stride * (size_t)img.height;
  const size_t offset = kFileHeader + kInfoHeader;
  // Zero-filled, so row padding and the header fields not written below are already 0.
  std::string f(offset + pixels, '\0');
  f[0] = 'B';
  f[1] = 'M';
  Put32(f, 2, (std::uint32_t)f.size());
  Put32(f, 10, (std::uint32_t)offset);
  Put32(f, 14, (std::uint32_t)kInfoHeader);
  Put32(f, 18, (std::uint32_t)img.width);
  Put32(f, 22, (std::uint32_t)img.height);  // positive: bottom-up
  Put16(f, 26, 1);                          // planes
  Put16(f, 28, 24);                         // bits per pixel
  Put32(f, 34, (std::uint32_t)pixels);      // compression 0 (BI_RGB) stays 0
  for (int y = 0; y < img.height; ++y) {
    // Image24 holds its rows top first and unpadded, so the file's first row is the image's last.
    const std::uint8_t* src = img.bgr.data() + (size_t)(img.height - 1 - y) * row;
    std::copy(src, src + row, f.begin() + (std::ptrdiff_t)(offset + (size_t)y * stride));
  }
  return f;
}

bool ReadBmpFile(std::string_view file, Image24& out) {
  if (file.size() < kFileHeader + kInfoHeader || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t offset = Get32(file, 10);
  const std::uint32_t infoSize = Get32(file, 14);
  if (infoSize < kInfoHeader || kFileHeader + (size_t)infoSize > file.size()) return false;
  const std::int32_t width = (std::int32_t)Get32(file, 18);
  const std::int32_t rawHeight = (std::int32_t)Get32(file, 22);
  if (Get16(file, 26) != 1 || Get16(file, 28) != 24 || Get32(file, 30) != 0) return false;
  // The range is checked before the height is negated below, as the lowest 32-bit value has no
  // positive counterpart.
  if (width <= 0 || width > kMaxSide || rawHeight == 0 || rawHeight < -kMaxSide || rawHeight > kMaxSide)
    return false;
  const bool bottomUp = rawHeight > 0;
  const int height = bottomUp ? rawHeight : -rawHeight;
  const size_t stride = RowStride(width);
  // The offset is compared with the size before the subtraction, which would otherwise wrap.
  // Dividing avoids an overflowing product; the last row needs its padding too: at stride 16, 31
  // bytes hold one row.
  if (offset < kFileHeader + infoSize || offset > file.size() ||
      (file.size() - offset) / stride < (size_t)height)
    return false;
  Image24 img;
  img.width = width;
  img.height = height;
  const size_t row = (size_t)width * 3;
  img.bgr.resize(row * (size_t)height);
  for (int y = 0; y < height; ++y) {
    const size_t srcRow = bottomUp ? (size_t)(height - 1 - y) : (size_t)y;
    const char* src = file.data() + offset + srcRow * stride;
    std::copy(src, src + row, img.bgr.begin() + (std::ptrdiff_t)((size_t)y * row));
  }
  // Assigned only after every check has passed, so a refused file leaves the caller's image
  // untouched.
  out = std::move(img);
  return true;
}

}  // namespace lk::game
