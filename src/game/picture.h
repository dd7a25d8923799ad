#pragma once
// Taking the game's client area off the screen and writing it as PNG, BMP or JPEG.
#include <windows.h>

#include <functional>
#include <string>

#include "game/core/screenshot.h"

namespace lk::game {

// The client area of the window as the screen shows it (ordinary windows over it
// included, layered ones such as the click notice left out). False when the window is
// minimized, gone or has an empty client area.
bool CaptureClientArea(HWND window, Image24& out);

// The picture file's bytes: 24-bit PNG, 24-bit BMP, or colour JPEG at quality 75.
bool EncodePng(const Image24& img, std::string& out);
bool EncodeJpeg(const Image24& img, int quality, std::string& out);
bool EncodePicture(const Image24& img, PictureFormat f, std::string& out);

// Decoders for the tests and the benchmark: back to 24-bit pixels.
bool DecodePng(const std::string& file, Image24& out);
bool DecodeJpeg(const std::string& file, Image24& out);

// The screenshot sound: a RIFF/WAVE image carried by the program, played from memory
// without waiting. Empty when the program carries none.
std::string_view ShutterSound();
void PlayShutterSound();     // the test player when one is set
void PlayShutterSoundNow();  // the sound itself

// The screenshot's files: a temporary BMP of the capture in the folder, then the picture
// under a new name. Any thread.
enum class ShotResult { Written, NoFormat, Refused, DiskFull, NamesTaken, Failed };
ShotResult WriteScreenshot(const std::string& folder, PictureFormat format, const Image24& shot);
// Tests: a non-zero answer makes creating (writing false) or writing a screenshot file
// fail with that error; and what plays the shutter sound.
void SetScreenshotFileFaultForTests(std::function<DWORD(const std::string& path, bool writing)> fault);
void SetShutterSoundPlayerForTests(std::function<void()> player);

}  // namespace lk::game
