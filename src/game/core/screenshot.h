#pragma once
// Screenshots without Windows: formats and their settings, picture names that never
// replace an existing picture, the crop of the game's client area out of the screen
// image, and the 24-bit BMP file that carries the capture to the encoders.
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/core/localtime.h"

namespace lk::game {

enum class PictureFormat { None, Png, Bmp, Jpg };

// One format: its ScreenshotQuality value, file extension and menu item under "截图格式".
struct PictureFormatRow {
  PictureFormat format;
  const char* setting;
  const char* extension;
  const char* menuItem;
};
inline constexpr std::array<PictureFormatRow, 3> kPictureFormats = {{
    {PictureFormat::Png, "PNG", ".png", "PNG (高品质)"},
    {PictureFormat::Bmp, "BMP", ".bmp", "BMP (高品质)"},
    {PictureFormat::Jpg, "JPG", ".jpg", "JPG (低品质)"},
}};

// Every picture is saved with 24 bits per pixel; JPEG in colour, quality 75 (1..100),
// smoothing 0.
inline constexpr int kPictureBitsPerPixel = 24;
inline constexpr int kJpegQuality = 75;
inline constexpr int kJpegSmoothing = 0;

inline constexpr const char* kScreenshotPathKey = "ScreenshotPath";
inline constexpr const char* kScreenshotQualityKey = "ScreenshotQuality";
inline constexpr const char* kScreenshotQualityDefault = "PNG";  // written at start when empty
inline constexpr const char* kScreenshotSoundKey = "ScreenshotSE";

inline constexpr const char* kAskFolderText = "请设置截图存放路径。";  // OK/Cancel, exclamation
inline constexpr const char* kChooseFolderPrompt = "请选择截图存放路径。";
inline constexpr const char* kFolderSetText = "设置成功。";
inline constexpr const char* kFolderNotSetText = "设置失败。";

// The format whose setting is exactly this text; None (nothing is encoded) otherwise.
PictureFormat FormatOfSetting(std::string_view quality);
// ".png", ".bmp", ".jpg"; empty for None.
std::string ExtensionOf(PictureFormat f);
// ScreenshotSE at start: empty or "1" checks "播放音效" (and "1" is stored).
bool SoundOnAtStart(std::string_view se);
// ScreenshotSE stored for the check mark of "播放音效".
inline const char* SoundSetting(bool checked) { return checked ? "1" : "0"; }

// "2013-5-23 9-7-3@512" + extension: the local time without leading zeros, "@" and r
// (0..999). Empty for PictureFormat::None.
std::string PictureName(const LocalTime& t, int r, PictureFormat f);

// Draws of r, 0..999, seeded once per screenshot (the program seeds with the tick count).
class PictureNumbers {
 public:
  explicit PictureNumbers(std::uint32_t seed) : gen_(seed ? seed : 1) {}
  int operator()() { return (int)(gen_() % 1000); }

 private:
  std::minstd_rand gen_;
};

// Path of a new picture in the folder (the ScreenshotPath text, ending with "\"): the name
// of PictureName with r from draw() (any int, taken modulo 1000). A name for which
// taken(path) answers true is never used; another r is drawn, and after many taken draws
// the free numbers are tried in order. Empty when the format is None or all 1000 names of
// that second are taken. taken may also reserve the name (create the file exclusively)
// and answer false when it succeeded, so two screenshots at once cannot share a name.
std::string NewPicturePath(std::string_view folder, const LocalTime& t, PictureFormat f,
                           const std::function<int()>& draw,
                           const std::function<bool(const std::string&)>& taken);

// The temporary capture in the screenshot folder: the folder text followed by "temp.pic".
std::string TempPicturePath(std::string_view folder);
// The attempt-th candidate for a capture's own temporary file: "temp.pic" first, then
// "temp2.pic", "temp3.pic" … so two captures at once never share one.
std::string TempPicturePath(std::string_view folder, int attempt);

// ScreenshotPath for a folder chosen in the dialog (as the dialog gives it, usually
// without a trailing backslash): the folder with one trailing backslash. Empty when the
// dialog was cancelled; the previous setting is then kept.
std::string ScreenshotFolderOfChoice(std::string_view chosen);

// What to copy from the screen image for a client area of w x h whose top-left corner lies
// at (originX, originY) on a screen of screenW x screenH whose top-left corner is at
// (screenLeft, screenTop): the virtual screen of all monitors, which starts left of or
// above the primary monitor's corner (0, 0) when a monitor lies there. Source positions are
// in the same coordinates. The picture is always w x h; only the part on the screen is
// copied, the rest stays black.
struct CropPlan {
  int width = 0, height = 0;          // the picture
  int srcX = 0, srcY = 0;             // top-left of the copied part in the screen image
  int dstX = 0, dstY = 0;             // where that part lands in the picture
  int copyWidth = 0, copyHeight = 0;  // 0 when the client area lies off the screen
  bool Empty() const { return width <= 0 || height <= 0; }
};
CropPlan PlanClientCrop(int originX, int originY, int w, int h, int screenW, int screenH, int screenLeft = 0,
                        int screenTop = 0);

// A 24-bit picture in memory: rows top-down, 3 bytes (blue, green, red) per pixel, no padding.
struct Image24 {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bgr;
};

// A BMP file of the image: file header, 40-byte info header, bottom-up rows padded to
// 4 bytes. Empty when the image is empty or its pixel buffer does not match its size.
std::string BmpFileOf(const Image24& img);
// Reads an uncompressed 24-bit BMP file (either row order). False for anything else,
// including truncated files and sizes beyond 32768 x 32768.
bool ReadBmpFile(std::string_view file, Image24& out);

}  // namespace lk::game
