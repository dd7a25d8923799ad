// The screenshot operation, its folder, format and sound options, and the "截图目录" button.
//
// The guard, the options and the folder question are the UI thread's; the capture, the
// encoding and the files are a worker's, so the window keeps answering meanwhile.
#include <windows.h>

#include <memory>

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

void OnFolderButton(Game& g) {
  std::string folder = set::Get(kScreenshotPathKey);
  if (folder.empty() || !IsDir(folder)) {
    if (AskForFolder()) ChooseScreenshotFolder(g);
    return;
  }
  OpenScreenshotFolder(g);
}

}  // namespace

bool OnScreenshotCommand(Game& g, int id, int notify) {
  switch (id) {
    case mw::按钮_游戏截图: TakeScreenshot(g); return true;
    case mw::按钮12: OnFolderButton(g); return true;
    case mi::截图路径设置: ChooseScreenshotFolder(g); return true;
    case mi::截图路径打开: OpenScreenshotFolder(g); return true;
    case mi::截图PNG:
    case mi::截图BMP:
    case mi::截图JPG: OnFormatItem(g, id); return true;
    case mi::播放音效: OnSoundItem(g); return true;
  }
  return false;
}

namespace {

enum class Shot { NoGame, NoFolder, Taken };

// Worker: the picture of the game's client area as the screen shows it now, written
// through its own temporary file.
Shot ShotJob(const std::string& folder, PictureFormat format, bool sound) {
  if (!proc::Exists(proc::kGameExe)) return Shot::NoGame;
  if (folder.empty() || !IsDir(folder)) return Shot::NoFolder;
  Image24 shot;
  bool captured = CaptureClientArea(proc::FindWindowOf(proc::kGameExe), shot);
  // The capture's own temporary file: two quick presses must not write into one.
  std::string temp;
  Handle tempFile;
  for (int attempt = 0; attempt < 100 && !tempFile; ++attempt) {
    temp = TempPicturePath(folder, attempt);
    tempFile = CreateNewFile(temp);
  }
  if (!tempFile) return Shot::Taken;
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
  return Shot::Taken;
}

}  // namespace

void TakeScreenshot(Game& g, From from) {
  if (from == From::Hotkey && !HotkeyAllowed(g, HotkeyAction::Screenshot)) return;
  const std::string folder = set::Get(kScreenshotPathKey);
  PictureFormat format = g.screenshotFormat;
  bool sound = g.screenshotSound;
  Game* gp = &g;
  auto result = std::make_shared<Shot>(Shot::NoGame);
  bool started = RunOnWorker([=] { *result = ShotJob(folder, format, sound); },
                             [gp, result] {
                               // No picture this time, even when a folder is chosen now.
                               if (*result == Shot::NoFolder && AskForFolder()) ChooseScreenshotFolder(*gp);
                             });
  if (!started) Error("无法截图。\r\n系统资源不足，请稍后再试。");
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

void ScreenshotQualityAtStart(Game& g) {
  g.screenshotFormat = FormatOfSetting(set::GetOrStore(kScreenshotQualityKey, kScreenshotQualityDefault));
  ShowFormat(g);
}

void ScreenshotSoundAtStart(Game& g) {
  if (SoundOnAtStart(set::Get(kScreenshotSoundKey))) {
    g.screenshotSound = true;
    g.ui->CheckMenu(mi::播放音效, true);
    set::Set(kScreenshotSoundKey, SoundSetting(true));
  }
}

}  // namespace lk::game
