#include "game/picture.h"

#include <mmsystem.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "base/handles.h"
#include "base/monitors.h"
#include "base/resources.h"

namespace lk::game {

namespace {

constexpr int kShutterSoundResource = 102;  // RCDATA, see resources.rc

// libpng's errors come back through its jump buffer, without a word on stderr.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// libpng writes through this into memory.
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void PngFlush(png_structp) {}

struct PngSource {
  const std::string* file;
  size_t at;
};
void PngRead(png_structp png, png_bytep data, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (src->file->size() - src->at < n) png_error(png, "truncated");
  std::memcpy(data, src->file->data() + src->at, n);
  src->at += n;
}

// libjpeg's default error handler ends the process; this one jumps back instead.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf back;
};
void JpegFail(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->back, 1); }
void JpegQuiet(j_common_ptr, int) {}

}  // namespace

bool CaptureClientArea(HWND window, Image24& out) {
  if (!window || !IsWindow(window) || IsIconic(window)) return false;
  RECT client;
  if (!GetClientRect(window, &client)) return false;
  const int w = client.right - client.left, h = client.bottom - client.top;
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  WindowDc screen(nullptr);
  if (!screen) return false;
  // The screen's device context spans every monitor, in virtual-screen coordinates: a
  // game on a monitor left of or above the primary one lies at negative positions.
  const ScreenRect vs = VirtualScreen();
  CropPlan plan = PlanClientCrop(origin.x, origin.y, w, h, vs.Width(), vs.Height(), vs.left, vs.top);
  if (plan.Empty()) return false;

  // 32 bits per pixel, top-down: the screen's colours are kept whole (16 bits would not).
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  GdiObject dib(CreateDIBSection(screen.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib || !bits) return false;
  bool ok = false;
  {
    MemoryDc mem(screen.get());
    if (!mem) return false;
    SelectedObject selected(mem.get(), dib.get());
    // What lies off the screen stays black. A plain copy, without CAPTUREBLT, leaves the
    // layered windows (the click notice) out of the picture.
    PatBlt(mem.get(), 0, 0, w, h, BLACKNESS);
    ok = plan.copyWidth <= 0 || BitBlt(mem.get(), plan.dstX, plan.dstY, plan.copyWidth, plan.copyHeight,
                                       screen.get(), plan.srcX, plan.srcY, SRCCOPY);
    GdiFlush();
  }
  if (!ok) return false;

  Image24 img;
  img.width = w;
  img.height = h;
  img.bgr.resize((size_t)w * h * 3);
  const auto* src = static_cast<const std::uint8_t*>(bits);
  std::uint8_t* dst = img.bgr.data();
  for (size_t i = 0, n = (size_t)w * h; i < n; ++i, src += 4, dst += 3) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
  out = std::move(img);
  return true;
}

bool EncodePng(const Image24& img, std::string& out) {
  out.clear();
  if (img.width <= 0 || img.height <= 0 || img.bgr.size() != (size_t)img.width * img.height * 3)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    out.clear();
    return false;
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, (png_uint_32)img.width, (png_uint_32)img.height, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A game frame is painted texture: few long repeats for a dictionary search to find,
  // but smooth enough that the best of the five row filters leaves mostly small values
  // and runs. Choosing the filter row by row and coding the result as runs gives a file
  // within a few percent of ImageMagick's default (level 7) in a fraction of its time.
  png_set_filter(png, 0, PNG_ALL_FILTERS);
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_level(png, 6);  // no effect on runs; kept at zlib's default
  png_set_compression_buffer_size(png, 1 << 16);  // fewer, larger IDAT chunks
  png_write_info(png, info);
  png_set_bgr(png);
  const size_t row = (size_t)img.width * 3;
  for (int y = 0; y < img.height; ++y)
    png_write_row(png, const_cast<png_bytep>(img.bgr.data() + row * (size_t)y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool DecodePng(const std::string& file, Image24& out) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  Image24 img;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  PngSource src{&file, 0};
  png_set_read_fn(png, &src, PngRead);
  png_read_info(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGB || png_get_bit_depth(png, info) != 8)
    png_error(png, "not 24-bit");
  img.width = (int)png_get_image_width(png, info);
  img.height = (int)png_get_image_height(png, info);
  png_set_bgr(png);
  png_read_update_info(png, info);
  const size_t row = (size_t)img.width * 3;
  img.bgr.resize(row * (size_t)img.height);
  for (int y = 0; y < img.height; ++y) png_read_row(png, img.bgr.data() + row * (size_t)y, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  out = std::move(img);
  return true;
}

bool EncodeJpeg(const Image24& img, int quality, std::string& out) {
  out.clear();
  if (img.width <= 0 || img.height <= 0 || img.bgr.size() != (size_t)img.width * img.height * 3)
    return false;
  jpeg_compress_struct c{};
  JpegError err{};
  c.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  if (setjmp(err.back)) {
    jpeg_destroy_compress(&c);
    free(buf);
    return false;
  }
  jpeg_create_compress(&c);
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = (JDIMENSION)img.width;
  c.image_height = (JDIMENSION)img.height;
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  c.smoothing_factor = 0;
  jpeg_start_compress(&c, TRUE);
  const size_t row = (size_t)img.width * 3;
  while (c.next_scanline < c.image_height) {
    JSAMPROW r = const_cast<JSAMPROW>(img.bgr.data() + row * c.next_scanline);
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  out.assign(reinterpret_cast<const char*>(buf), size);
  jpeg_destroy_compress(&c);
  free(buf);
  return true;
}

bool DecodeJpeg(const std::string& file, Image24& out) {
  jpeg_decompress_struct d{};
  JpegError err{};
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  Image24* img = new Image24;  // outlives a longjmp without a destructor to skip
  if (setjmp(err.back)) {
    jpeg_destroy_decompress(&d);
    delete img;
    return false;
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, reinterpret_cast<const unsigned char*>(file.data()), (unsigned long)file.size());
  jpeg_read_header(&d, TRUE);
  d.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&d);
  img->width = (int)d.output_width;
  img->height = (int)d.output_height;
  const size_t row = (size_t)img->width * 3;
  img->bgr.resize(row * (size_t)img->height);
  while (d.output_scanline < d.output_height) {
    JSAMPROW r = img->bgr.data() + row * d.output_scanline;
    jpeg_read_scanlines(&d, &r, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  out = std::move(*img);
  delete img;
  return true;
}

bool EncodePicture(const Image24& img, PictureFormat f, std::string& out) {
  switch (f) {
    case PictureFormat::Png: return EncodePng(img, out);
    case PictureFormat::Jpg: return EncodeJpeg(img, kJpegQuality, out);
    case PictureFormat::Bmp:
      out = BmpFileOf(img);
      return !out.empty();
    case PictureFormat::None: break;
  }
  out.clear();
  return false;
}

std::string_view ShutterSound() { return ResourceData(kShutterSoundResource); }

void PlayShutterSoundNow() {
  // The resource stays mapped for the whole run, as an asynchronous play needs.
  std::string_view wav = ShutterSound();
  if (!wav.empty()) PlaySoundW(reinterpret_cast<LPCWSTR>(wav.data()), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}

}  // namespace lk::game
