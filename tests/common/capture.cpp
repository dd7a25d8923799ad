/*
 * Copies pixels out of windows by drawing into an off-screen bitmap whose memory can be read
 * directly. Screen captures blit from the desktop and drop the row padding; PrintClient has the
 * window paint itself into the bitmap. A canvas that cannot be made, for instance for an empty
 * rectangle, yields an empty result.
 */
#include "common/capture.h"

#include <optional>

#include "base/handles.h"

namespace lk::testutil {

namespace {

// A top-down DIB of w x h pixels selected into its own memory DC for as long as it lives.
class Canvas {
 public:
  Canvas(HDC compatibleWith, int w, int h, int bitCount) : dc_(compatibleWith) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = (WORD)bitCount;
    bi.bmiHeader.biCompression = BI_RGB;
    if (w > 0 && h > 0 && dc_) bitmap_.reset(CreateDIBSection(dc_.get(), &bi, DIB_RGB_COLORS, &bits_, nullptr, 0));
    if (!bitmap_) bits_ = nullptr;
    selected_.emplace(dc_.get(), bitmap_.get());
  }
  HDC dc() const { return dc_.get(); }
  // The pixels, once drawing has been flushed; null when the canvas could not be made.
  const std::uint8_t* Bits() const {
    // GDI may batch drawing calls, so the memory is current only after a flush.
    GdiFlush();
    return static_cast<const std::uint8_t*>(bits_);
  }

 private:
  MemoryDc dc_;
  GdiObject bitmap_;
  void* bits_ = nullptr;
  // Declared last so that it is destroyed first, while the bitmap and the DC it refers to still
  // exist.
  std::optional<SelectedObject> selected_;
};

}  // namespace

game::Image24 CaptureScreen(const RECT& r) {
  game::Image24 img;
  const int w = r.right - r.left, h = r.bottom - r.top;
  WindowDc screen(nullptr);
  Canvas canvas(screen.get(), w, h, 24);
  if (!canvas.Bits()) return img;
  PatBlt(canvas.dc(), 0, 0, w, h, BLACKNESS);
  BitBlt(canvas.dc(), 0, 0, w, h, screen.get(), r.left, r.top, SRCCOPY);
  const std::uint8_t* bits = canvas.Bits();
  // Rows of a 24-bit DIB are padded to 4 bytes: 5 pixels take 15 bytes in a stride of 16, and only
  // the 15 are copied.
  const int stride = (w * 3 + 3) & ~3;
  img.width = w;
  img.height = h;
  img.bgr.reserve((size_t)w * h * 3);
  for (int y = 0; y < h; ++y) img.bgr.insert(img.bgr.end(), bits + y * stride, bits + y * stride + w * 3);
  return img;
}

game::Image24 CaptureWindow(HWND window) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return {};
  return CaptureScreen(r);
}

std::vector<std::uint32_t> PrintClient(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  Canvas canvas(nullptr, r.right, r.bottom, 32);
  if (!canvas.Bits()) return {};
  SendMessageW(window, WM_PRINTCLIENT, (WPARAM)canvas.dc(), PRF_CLIENT);
  const auto* bits = reinterpret_cast<const std::uint32_t*>(canvas.Bits());
  return std::vector<std::uint32_t>(bits, bits + (size_t)r.right * r.bottom);
}

}  // namespace lk::testutil
