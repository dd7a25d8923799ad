// The screenshot operation, its folder, format and sound options, and the "截图目录" button.
//
// Only the guard and the menu's check marks are read on the UI thread; the capture, the
// encoding and the files are the worker's (or the button's) own.
#include <windows.h>

#include "base/clock.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "game/game.h"
#include "game/picture.h"
#include "game/process.h"

namespace lk::game {

namespace set = settings;

namespace {

struct FormatItem {
  PictureFormat format;
  int menuItem;
};
constexpr FormatItem kFormatItems[] = {
    {PictureFormat::Png, mi::截图PNG},
    {PictureFormat::Bmp, mi::截图BMP},
    {PictureFormat::Jpg, mi::截图JPG},
};

const char* SettingOf(PictureFormat f) {
  for (const auto& row : kPictureFormats)
    if (row.format == f) return row.setting;
  return "";
}

// A file that did not exist before, open for writing; none when the name is taken or the
// folder cannot be written.
Handle CreateNewFile(const std::string& path) {
  return Handle(CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                            nullptr));
}

bool WriteAll(HANDLE h, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    DWORD want = (DWORD)std::min<size_t>(bytes.size() - done, 1 << 24);
    if (!WriteFile(h, bytes.data() + done, want, &put, nullptr) || put != want) return false;
    done += put;
  }
  return true;
}

bool AskForFolder() {
  return Msg(kAskFolderText, "", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDOK;
}

// Writes the picture under a new name of this second; an existing picture is never
// replaced.
void SavePicture(const std::string& folder, PictureFormat format, const std::string& bytes) {
  PictureNumbers numbers(GetTickCount());
  Handle file;
  std::string path = NewPicturePath(
      folder, NowLocal(), format, [&] { return numbers(); },
      [&](const std::string& candidate) {
        // Created here, so a capture running at the same moment cannot take it too.
        file = CreateNewFile(candidate);
        return !file;
      });
  if (path.empty()) return;
  bool ok = WriteAll(file.get(), bytes);
  file.reset();
  if (!ok) RemoveFile(path);
}

void ShowFormat(Game& g) {
  for (const auto& f : kFormatItems) g.ui->CheckMenu(f.menuItem, f.format == g.screenshotFormat);
}

}  // namespace

void OnFormatItem(Game& g, int item) {
  for (const auto& f : kFormatItems) {
    if (f.menuItem != item) continue;
    g.screenshotFormat = f.format;
    set::Set(kScreenshotQualityKey, SettingOf(f.format));
  }
  ShowFormat(g);
}

void OnSoundItem(Game& g) {
  g.screenshotSound = !g.screenshotSound;
  g.ui->CheckMenu(mi::播放音效, g.screenshotSound);
  set::Set(kScreenshotSoundKey, SoundSetting(g.screenshotSound));
}

void OnScreenshotFolderClick(Game& g) {
  std::string folder = set::Get(kScreenshotPathKey);
  if (folder.empty() || !IsDir(folder)) {
    if (AskForFolder()) ChooseScreenshotFolder(g);
    return;
  }
  OpenScreenshotFolder(g);
}

void OnScreenshotClick(Game& g) { TakeScreenshot(g); }

void TakeScreenshot(Game& g, From from) {
  bool go = false;
  PictureFormat format = PictureFormat::None;
  bool sound = false;
  RunOnUi([&] {
    go = from == From::Button || HotkeyAllowed(g, HotkeyAction::Screenshot);
    format = g.screenshotFormat;
    sound = g.screenshotSound;
  });
  if (!go || !proc::Exists(proc::kGameExe)) return;
  const std::string folder = set::Get(kScreenshotPathKey);
  if (folder.empty() || !IsDir(folder)) {
    // No picture this time, even when a folder is chosen now.
    if (AskForFolder()) ChooseScreenshotFolder(g);
    return;
  }

  Image24 shot;
  bool captured = CaptureClientArea(proc::FindWindowOf(proc::kGameExe), shot);
  // The capture's own temporary file: two quick presses must not write into one.
  std::string temp;
  Handle tempFile;
  for (int attempt = 0; attempt < 100 && !tempFile; ++attempt) {
    temp = TempPicturePath(folder, attempt);
    tempFile = CreateNewFile(temp);
  }
  if (!tempFile) return;
  bool written = WriteAll(tempFile.get(), captured ? BmpFileOf(shot) : std::string());
  tempFile.reset();
  shot = {};

  if (sound) PlayShutterSound();

  std::string bmp, picture;
  Image24 pixels;
  if (written && format != PictureFormat::None && ReadFileBytes(temp, bmp) && ReadBmpFile(bmp, pixels) &&
      EncodePicture(pixels, format, picture))
    SavePicture(folder, format, picture);
  RemoveFile(temp);
}

void ChooseScreenshotFolder(Game&) {
  std::string before = set::Get(kScreenshotPathKey);
  std::string chosen = ScreenshotFolderOfChoice(ChooseFolder(kChooseFolderPrompt));
  if (chosen.empty()) {
    set::Set(kScreenshotPathKey, before);
    Msg(kFolderNotSetText, "");
    return;
  }
  set::Set(kScreenshotPathKey, chosen);
  Msg(kFolderSetText, "");
}

void OpenScreenshotFolder(Game&) {
  std::string folder = set::Get(kScreenshotPathKey);
  if (!OpenFolder(folder))
    Error(folder.empty() ? std::string("尚未设置截图存放路径。") : "截图存放路径不是一个存在的文件夹:\r\n" + folder);
}

void ScreenshotOptionsFromSettings(Game& g, const std::string& quality, const std::string& sound) {
  // An empty quality is stored as the default once the window shows.
  g.screenshotFormat = FormatOfSetting(quality.empty() ? kScreenshotQualityDefault : quality);
  ShowFormat(g);
  if (SoundOnAtStart(sound)) {
    g.screenshotSound = true;
    g.ui->CheckMenu(mi::播放音效, true);
  }
}

void StoreScreenshotOptionsAfterShown(Game& g) {
  set::GetOrStore(kScreenshotQualityKey, kScreenshotQualityDefault);
  if (g.screenshotSound) set::Set(kScreenshotSoundKey, SoundSetting(true));
}

}  // namespace lk::game
