// The cross-built third-party libraries (zlib, minizip, libpng, libjpeg-turbo) work in the
// Windows build: headers match the libraries, data round-trips, and errors come back cleanly.
#include <windows.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <zlib.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <minizip/iowin32.h>  // needs ioapi.h from the two above
#include <png.h>
#include <jpeglib.h>

#include <gtest/gtest.h>

namespace {

// Compressible but not trivial: text lines with a counter, then noise.
std::vector<unsigned char> SampleBytes(std::size_t n) {
  std::vector<unsigned char> out;
  out.reserve(n);
  std::uint32_t x = 12345;
  // Whole lines are added until half of n is reached, so a small n overshoots: with n = 20 the
  // first line alone is 38 bytes, the noise loop is skipped and the final resize cuts the result
  // back to 20.
  for (int line = 0; out.size() < n / 2; ++line) {
    std::string s = "inventory slot " + std::to_string(line) + " = log, twigs, flint\r\n";
    out.insert(out.end(), s.begin(), s.end());
  }
  while (out.size() < n) {
    // The fixed seed gives the same bytes on every run, and unsigned arithmetic wraps. The top
    // byte is used because the low bits of such a generator repeat quickly.
    x = x * 1103515245u + 12345u;
    out.push_back(static_cast<unsigned char>(x >> 24));
  }
  out.resize(n);
  return out;
}

TEST(Zlib, HeadersMatchLibraryAndChecksumsAreRight) {
  EXPECT_STREQ(zlibVersion(), ZLIB_VERSION);
  const char* nine = "123456789";
  // Each checksum starts from its own initial value, 0 for CRC-32 and 1 for Adler-32. The low half
  // of the Adler value can be checked by hand: the nine letters sum to 919, plus 1 is 920, or
  // 0x398.
  EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(nine), 9), 0xCBF43926u);
  const char* wiki = "Wikipedia";
  EXPECT_EQ(adler32(1, reinterpret_cast<const Bytef*>(wiki), 9), 0x11E60398u);
}

TEST(Zlib, CompressUncompressRoundTripAtSeveralLevels) {
  const auto input = SampleBytes(64 * 1024);
  for (int level : {1, 6, 9}) {
    SCOPED_TRACE(level);
    // compressBound gives the worst-case size, so compress2 cannot run out of room. packed_len
    // goes in as the capacity and comes back as the bytes used, while the vector keeps its full
    // size; uncompress therefore gets packed_len, not packed.size().
    uLongf packed_len = compressBound(input.size());
    std::vector<Bytef> packed(packed_len);
    ASSERT_EQ(compress2(packed.data(), &packed_len, input.data(), input.size(), level), Z_OK);
    EXPECT_LT(packed_len, input.size());  // the text half must shrink

    std::vector<Bytef> back(input.size());
    uLongf back_len = back.size();
    ASSERT_EQ(uncompress(back.data(), &back_len, packed.data(), packed_len), Z_OK);
    ASSERT_EQ(back_len, input.size());
    EXPECT_EQ(back, input);
  }
}

// Written and read through the Win32 wide-path I/O of minizip, as the program does for
// folders with Chinese names.
TEST(Minizip, ZipWrittenWithWidePathReadsBack) {
  // The process id keeps test processes running at the same time from sharing one archive.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      (L"lk_deps_\u5b58\u6863\u5907\u4efd_" + std::to_wstring(GetCurrentProcessId()) + L".zip");
  const std::wstring wpath = path.wstring();

  struct Entry {
    std::string name;
    std::vector<unsigned char> data;
    int method;
  };
  std::vector<unsigned char> all_bytes(256);
  for (int i = 0; i < 256; ++i) all_bytes[i] = static_cast<unsigned char>(i);
  const std::vector<Entry> entries = {
      {"save/session.txt", SampleBytes(20000), Z_DEFLATED},
      {"save/bytes.bin", all_bytes, 0},  // stored
      {"empty.lua", {}, Z_DEFLATED},
  };

  zlib_filefunc64_def io;
  // The W variant makes the open callback read the path argument as wide characters, which is why
  // wpath.c_str() is passed to both open calls. The same table serves writing and reading.
  fill_win32_filefunc64W(&io);

  zipFile zf = zipOpen2_64(wpath.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
  ASSERT_NE(zf, nullptr);
  for (const auto& e : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    e.method, e.method ? Z_BEST_COMPRESSION : 0, 0),
              ZIP_OK);
    // For empty.lua the length is 0 and the data pointer may be null; the entry must still be
    // created and closed properly.
    ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())),
              ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  // Closing writes the central directory, which unzOpen2_64 needs to find the entries.
  ASSERT_EQ(zipClose(zf, "larderkeep"), ZIP_OK);
  ASSERT_TRUE(std::filesystem::exists(path));

  unzFile uf = unzOpen2_64(wpath.c_str(), &io);
  ASSERT_NE(uf, nullptr);
  unz_global_info64 global{};
  ASSERT_EQ(unzGetGlobalInfo64(uf, &global), UNZ_OK);
  EXPECT_EQ(global.number_entry, entries.size());
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    // The last argument, 1, asks for a case-sensitive name match.
    ASSERT_EQ(unzLocateFile(uf, e.name.c_str(), 1), UNZ_OK);
    unz_file_info64 fi{};
    ASSERT_EQ(unzGetCurrentFileInfo64(uf, &fi, nullptr, 0, nullptr, 0, nullptr, 0), UNZ_OK);
    EXPECT_EQ(fi.uncompressed_size, e.data.size());
    EXPECT_EQ(fi.compression_method, static_cast<uLong>(e.method));
    ASSERT_EQ(unzOpenCurrentFile(uf), UNZ_OK);
    std::vector<unsigned char> got;
    unsigned char buf[4096];
    int n;
    while ((n = unzReadCurrentFile(uf, buf, sizeof buf)) > 0) got.insert(got.end(), buf, buf + n);
    // The read returns a byte count, 0 at the end and a negative code on error. The loop stops on
    // both of the last two, so this check tells them apart.
    EXPECT_EQ(n, 0);
    EXPECT_EQ(unzCloseCurrentFile(uf), UNZ_OK);  // also verifies the CRC
    EXPECT_EQ(got, e.data);
  }
  EXPECT_EQ(unzLocateFile(uf, "missing.txt", 1), UNZ_END_OF_LIST_OF_FILE);
  // The archive has to be closed first, since Windows refuses to delete a file that is open
  // without delete sharing.
  EXPECT_EQ(unzClose(uf), UNZ_OK);
  EXPECT_TRUE(DeleteFileW(wpath.c_str()));
}

// Seven RGB pixels make a 21-byte row, which is not a multiple of 4, so a wrongly padded row
// stride would show up as a mismatch.
constexpr int kW = 7, kH = 5;

// Red rises to the right, green downwards and blue along the diagonal. Both w and h must be at
// least 2, or a division by zero follows. In the 7 by 5 image, the pixel at x = 1, y = 4 is 42,
// 255, 127.
std::vector<unsigned char> RgbTestImage(int w, int h) {
  std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
      p[0] = static_cast<unsigned char>(x * 255 / (w - 1));
      p[1] = static_cast<unsigned char>(y * 255 / (h - 1));
      p[2] = static_cast<unsigned char>((x + y) * 255 / (w + h - 2));
    }
  return px;
}

std::vector<unsigned char> EncodePng(const std::vector<unsigned char>& px, int w, int h) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  img.width = w;
  img.height = h;
  img.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With a null buffer this call only computes the size; the second call writes the data. A row
  // stride of 0 means tightly packed rows.
  if (!png_image_write_to_memory(&img, nullptr, &size, 0, px.data(), 0, nullptr)) return {};
  std::vector<unsigned char> out(size);
  if (!png_image_write_to_memory(&img, out.data(), &size, 0, px.data(), 0, nullptr)) return {};
  out.resize(size);
  return out;
}

// Returns the decoding error message, empty on success.
std::string DecodePng(const std::vector<unsigned char>& png, png_image& img,
                      std::vector<unsigned char>& px) {
  img = png_image{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, png.data(), png.size())) return img.message;
  // Reading the header set this to the file's own format. It must be replaced before
  // PNG_IMAGE_SIZE, which derives the buffer size from it.
  img.format = PNG_FORMAT_RGB;
  px.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, px.data(), 0, nullptr)) return img.message;
  return {};
}

TEST(Libpng, RgbImageRoundTripsThroughMemory) {
  EXPECT_EQ(png_access_version_number(), static_cast<png_uint_32>(PNG_LIBPNG_VER));
  const auto px = RgbTestImage(kW, kH);
  const auto png = EncodePng(px, kW, kH);
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png_sig_cmp(png.data(), 0, 8), 0);

  png_image img;
  std::vector<unsigned char> back;
  ASSERT_EQ(DecodePng(png, img, back), "");
  EXPECT_EQ(img.width, static_cast<png_uint_32>(kW));
  EXPECT_EQ(img.height, static_cast<png_uint_32>(kH));
  EXPECT_EQ(back, px);
}

// libpng reports errors with longjmp; this must come back as a failure, not a crash.
TEST(Libpng, CorruptImageDataIsRejected) {
  auto png = EncodePng(RgbTestImage(kW, kH), kW, kH);
  const char tag[] = "IDAT";
  auto it = std::search(png.begin(), png.end(), tag, tag + 4);
  ASSERT_NE(it, png.end());
  // The match starts at the 4-byte chunk type, so offsets 4 and 5 hold the zlib header and 6 is
  // the first byte after it. The chunk's stored CRC no longer fits either.
  it[6] ^= 0x5A;  // inside the compressed data

  png_image img;
  std::vector<unsigned char> back;
  EXPECT_NE(DecodePng(png, img, back), "");
  png_image_free(&img);
}

// mgr must stay the first member: JpegErrorExit casts the library's pointer to it back to the
// whole struct.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns, and its default ends the process. This one saves
// the message and jumps to the setjmp of the running encode or decode.
void JpegErrorExit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

// Returns the JPEG bytes; empty on error.
std::vector<unsigned char> EncodeJpeg(const std::vector<unsigned char>& px, int w, int h,
                                      int quality) {
  jpeg_compress_struct c{};
  JpegError err{};
  c.err = jpeg_std_error(&err.mgr);
  // This must follow jpeg_std_error, which fills in every handler with its default.
  err.mgr.error_exit = JpegErrorExit;
  unsigned char* mem = nullptr;
  unsigned long mem_size = 0;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&c);
    std::free(mem);
    return {};
  }
  jpeg_create_compress(&c);
  // Starting from a null pointer, libjpeg allocates and grows the buffer itself. The caller frees
  // it, and the pointer and size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&c, &mem, &mem_size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first; the quality comes afterwards so
  // that it is not overwritten.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(&px[static_cast<std::size_t>(c.next_scanline) * w * 3]);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<unsigned char> out(mem, mem + mem_size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

// Returns the error message, empty on success.
std::string DecodeJpeg(const std::vector<unsigned char>& jpg, int& w, int& h, int& comps,
                       std::vector<unsigned char>& px) {
  jpeg_decompress_struct d{};
  JpegError err{};
  d.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegErrorExit;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&d);
    // An empty string means success to callers, so an empty message is replaced.
    return err.message[0] ? err.message : "error";
  }
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpg.data(), static_cast<unsigned long>(jpg.size()));
  jpeg_read_header(&d, TRUE);
  // jpeg_read_header chooses a default output colour space, so the override belongs between it and
  // jpeg_start_decompress, which settles the output dimensions read below.
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  w = d.output_width;
  h = d.output_height;
  comps = d.output_components;
  px.assign(static_cast<std::size_t>(w) * h * comps, 0);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &px[static_cast<std::size_t>(d.output_scanline) * w * comps];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return {};
}

TEST(Libjpeg, EncodesAtQuality75AndDecodesToTheSameImage) {
  // With 16x16 blocks the encoder pads this image to 48x32, and the decoder must crop it back to
  // 40x24.
  constexpr int w = 40, h = 24;  // not a multiple of the 16x16 MCU
  const auto px = RgbTestImage(w, h);
  const auto jpg = EncodeJpeg(px, w, h, 75);
  ASSERT_GT(jpg.size(), 4u);
  // A JPEG stream opens with the start marker FF D8 and closes with the end marker FF D9.
  EXPECT_EQ(jpg[0], 0xFF);
  EXPECT_EQ(jpg[1], 0xD8);
  EXPECT_EQ(jpg[jpg.size() - 2], 0xFF);
  EXPECT_EQ(jpg[jpg.size() - 1], 0xD9);

  int dw = 0, dh = 0, comps = 0;
  std::vector<unsigned char> back;
  ASSERT_EQ(DecodeJpeg(jpg, dw, dh, comps, back), "");
  EXPECT_EQ(dw, w);
  EXPECT_EQ(dh, h);
  ASSERT_EQ(comps, 3);
  // Lossy, so compare the average error of the smooth image, not exact bytes.
  long total = 0;
  for (std::size_t i = 0; i < px.size(); ++i) total += std::abs(int(back[i]) - int(px[i]));
  // The image has 40 * 24 * 3 = 2880 samples, so the summed error must stay below 23040.
  EXPECT_LT(double(total) / px.size(), 8.0);
}

TEST(Libjpeg, GarbageIsReportedThroughTheErrorHandler) {
  const std::vector<unsigned char> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'};
  int w = 0, h = 0, comps = 0;
  std::vector<unsigned char> px;
  // The bytes lack the FF D8 start marker, so jpeg_read_header raises an error, JpegErrorExit
  // jumps back, and DecodeJpeg returns the saved message.
  EXPECT_NE(DecodeJpeg(garbage, w, h, comps, px), "");
}

}  // namespace
