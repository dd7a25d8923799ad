// The screenshot operation, its folder, format and sound options, and the "截图目录" button.
//
// The guard, the options and the folder question are the UI thread's; the capture, the
// encoding and the files are a worker's, so the window keeps answering meanwhile.
#include <windows.h>

#include <functional>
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

std::function<DWORD(const std::string& path, bool writing)> g_fileFault;
std::function<void()> g_soundPlayer;

// A file that did not exist before, open for writing; none when the name is taken or the
// folder cannot be written (*error says which).
Handle CreateNewFile(const std::string& path, DWORD* error) {
  if (g_fileFault) {
    if (DWORD e = g_fileFault(path, false)) {
      *error = e;
      return Handle();
    }
  }
  Handle h(CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) *error = GetLastError();
  return h;
}

bool WriteAll(HANDLE h, const std::string& path, const std::string& bytes, DWORD* error) {
  if (g_fileFault) {
    if (DWORD e = g_fileFault(path, true)) {
      *error = e;
      return false;
    }
  }
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD put = 0;
    DWORD want = (DWORD)std::min<size_t>(bytes.size() - done, 1 << 24);
    if (!WriteFile(h, bytes.data() + done, want, &put, nullptr)) {
      *error = GetLastError();
      return false;
    }
    if (put != want) {
      *error = ERROR_DISK_FULL;  // a short write: the drive took what it had room for
      return false;
    }
    done += put;
  }
  return true;
}

// A name already taken means another try; anything else is the folder's answer.
bool NameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

ShotResult ResultOf(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      return ShotResult::Refused;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ShotResult::DiskFull;
  }
  return ShotResult::Failed;
}

bool AskForFolder() {
  return Msg(kAskFolderText, "", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDOK;
}

// Writes the picture under a new name of this second; an existing picture is never
// replaced.
ShotResult SavePicture(const std::string& folder, PictureFormat format, const std::string& bytes) {
  PictureNumbers numbers(GetTickCount());
  Handle file;
  DWORD error = ERROR_SUCCESS;
  std::string path = NewPicturePath(
      folder, NowLocal(), format, [&] { return numbers(); },
      [&](const std::string& candidate) {
        // Created here, so a capture running at the same moment cannot take it too.
        error = ERROR_SUCCESS;
        file = CreateNewFile(candidate, &error);
        // A folder that refuses the file refuses every other name too.
        return !file && NameTaken(error);
      });
  if (path.empty()) return ShotResult::NamesTaken;
  if (!file) return ResultOf(error);
  bool ok = WriteAll(file.get(), path, bytes, &error);
  file.reset();
  if (ok) return ShotResult::Written;
  RemoveFile(path);
  return ResultOf(error);
}

void SayNotWritten(const std::string& folder, ShotResult r) {
  const char* cause = "写入时出错。";
  switch (r) {
    case ShotResult::Refused: cause = "该文件夹拒绝写入（没有写入权限，或被安全软件阻止）。"; break;
    case ShotResult::DiskFull: cause = "磁盘空间不足。"; break;
    case ShotResult::NamesTaken: cause = "这一秒可用的截图文件名都已被占用，请稍后再试。"; break;
    default: break;
  }
  Error("截图无法保存到:\r\n" + folder + "\r\n" + cause);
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

ShotResult WriteScreenshot(const std::string& folder, PictureFormat format, const Image24& shot) {
  if (format == PictureFormat::None) return ShotResult::NoFormat;
  // The capture's own temporary file: two quick presses must not write into one.
  std::string temp;
  Handle tempFile;
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 100 && !tempFile; ++attempt) {
    temp = TempPicturePath(folder, attempt);
    tempFile = CreateNewFile(temp, &error);
    if (!tempFile && !NameTaken(error)) break;
  }
  if (!tempFile) return NameTaken(error) ? ShotResult::Failed : ResultOf(error);
  bool written = WriteAll(tempFile.get(), temp, BmpFileOf(shot), &error);
  tempFile.reset();
  ShotResult r = written ? ShotResult::Failed : ResultOf(error);
  std::string bmp, picture;
  Image24 pixels;
  if (written && ReadFileBytes(temp, bmp) && ReadBmpFile(bmp, pixels) && EncodePicture(pixels, format, picture))
    r = SavePicture(folder, format, picture);
  RemoveFile(temp);
  return r;
}

void SetScreenshotFileFaultForTests(std::function<DWORD(const std::string& path, bool writing)> fault) {
  g_fileFault = std::move(fault);
}
void SetShutterSoundPlayerForTests(std::function<void()> player) { g_soundPlayer = std::move(player); }
void PlayShutterSound() {
  if (g_soundPlayer)
    g_soundPlayer();
  else
    PlayShutterSoundNow();
}

namespace {

enum class Shot { NoGame, NoFolder, Taken };

struct ShotOutcome {
  Shot shot = Shot::NoGame;
  ShotResult written = ShotResult::NoFormat;
};

// Worker: the picture of the game's client area as the screen shows it now, written
// through its own temporary file; the shutter sounds for a picture that is there.
ShotOutcome ShotJob(const std::string& folder, PictureFormat format, bool sound) {
  ShotOutcome out;
  if (!proc::Exists(proc::kGameExe)) return out;
  if (folder.empty() || !IsDir(folder)) {
    out.shot = Shot::NoFolder;
    return out;
  }
  Image24 shot;
  // A minimized game gives no picture, and nothing is said.
  if (!CaptureClientArea(proc::FindWindowOf(proc::kGameExe), shot)) return out;
  out.shot = Shot::Taken;
  out.written = WriteScreenshot(folder, format, shot);
  if (out.written == ShotResult::Written && sound) PlayShutterSound();
  return out;
}

}  // namespace

void TakeScreenshot(Game& g, From from) {
  if (from == From::Hotkey && !HotkeyAllowed(g, HotkeyAction::Screenshot)) return;
  const std::string folder = set::Get(kScreenshotPathKey);
  PictureFormat format = g.screenshotFormat;
  bool sound = g.screenshotSound;
  Game* gp = &g;
  auto result = std::make_shared<ShotOutcome>();
  bool started = RunOnWorker([=] { *result = ShotJob(folder, format, sound); },
                             [gp, result, folder] {
                               // No picture this time, even when a folder is chosen now.
                               if (result->shot == Shot::NoFolder && AskForFolder()) ChooseScreenshotFolder(*gp);
                               if (result->shot == Shot::Taken && result->written != ShotResult::Written &&
                                   result->written != ShotResult::NoFormat)
                                 SayNotWritten(folder, result->written);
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
