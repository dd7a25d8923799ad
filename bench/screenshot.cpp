// Encoding a 1920 x 1080 picture that looks like a frame of the game (drawn at build time
// by tools/gen_scene.py): our PNG against ImageMagick's convert of the same BMP to PNG with
// its defaults, time and file size, and our JPEG against cjpeg -quality 75, each run as a
// process of the host in the same run. Ours counts the encoding and the writing of the file.
#include "harness.h"

#include "game/picture.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kRounds = 5;

// Runs a command line of the host's shell and returns its wall time in ms, -1 when it
// failed. Wine starts a host program without a process handle to wait on, so the shell
// leaves a mark file when the command has succeeded and the mark is watched for.
double RunHost(const std::string& command, const std::string& markWindows, const std::string& markHost) {
  lk::RemoveFile(markWindows);
  bench::Proc p;
  double t0 = bench::NowMs();
  if (!p.Start("Z:\\bin\\sh", "-c \"" + command + " && : > '" + markHost + "'\"")) {
    std::printf("screenshot: the host shell could not be started (error %lu)\n", GetLastError());
    return -1;
  }
  while (!lk::FileExists(markWindows)) {
    if (bench::NowMs() - t0 > 60000) {
      std::printf("screenshot: no result from: %s\n", command.c_str());
      return -1;
    }
    Sleep(1);
  }
  return bench::NowMs() - t0;
}

// Host path of a Windows path (Wine's drive letters lead to the prefix).
std::string HostPath(const std::string& windowsPath) {
  using Fn = char* (*)(const wchar_t*);
  auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!fn) return {};
  char* u = fn(lk::W(windowsPath).c_str());
  std::string s = u ? u : "";
  if (u) HeapFree(GetProcessHeap(), 0, u);
  return s;
}

double TimeOurs(const lk::game::Image24& img, lk::game::PictureFormat f, const std::string& file, size_t& bytes) {
  double t0 = bench::NowMs();
  std::string out;
  if (!lk::game::EncodePicture(img, f, out) || !lk::WriteFileAtomic(file, out)) return -1;
  bytes = out.size();
  return bench::NowMs() - t0;
}

size_t SizeOf(const std::string& file) {
  std::string s;
  lk::ReadFileBytes(file, s);
  return s.size();
}

}  // namespace

int main() {
  std::string scene;
  lk::game::Image24 img;
  if (!lk::ReadFileBytes(bench::OwnFolder() + "\\generated\\scene.png", scene) ||
      !lk::game::DecodePng(scene, img) || img.width != kWidth || img.height != kHeight) {
    std::printf("screenshot: generated\\scene.png is missing or not %d x %d (built with bench_screenshot)\n",
                kWidth, kHeight);
    return 1;
  }

  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  std::string dir = lk::A(tmp) + "lk_bench_shot_" + std::to_string(GetCurrentProcessId());
  lk::CreateDir(dir);
  std::string bmp = dir + "\\in.bmp";
  lk::WriteFileAtomic(bmp, lk::game::BmpFileOf(img));
  std::string hostBmp = HostPath(bmp), hostDir = HostPath(dir);
  if (hostBmp.empty()) {
    std::printf("screenshot: no host path for the picture\n");
    return 1;
  }

  std::string mark = dir + "\\done", markHost = hostDir + "/done";
  std::vector<double> png, jpg, convert, cjpeg;
  size_t pngBytes = 0, jpgBytes = 0;
  for (int i = 0; i < kRounds; ++i) {
    png.push_back(TimeOurs(img, lk::game::PictureFormat::Png, dir + "\\ours.png", pngBytes));
    convert.push_back(RunHost("/usr/bin/convert-im6.q16 '" + hostBmp + "' '" + hostDir + "/theirs.png'", mark, markHost));
    jpg.push_back(TimeOurs(img, lk::game::PictureFormat::Jpg, dir + "\\ours.jpg", jpgBytes));
    cjpeg.push_back(RunHost("/usr/bin/cjpeg -quality 75 -outfile '" + hostDir + "/theirs.jpg' '" + hostBmp + "'", mark,
                            markHost));
  }
  for (const auto* v : {&png, &jpg, &convert, &cjpeg})
    for (double t : *v)
      if (t < 0) {
        std::printf("screenshot: an encoder failed (convert and cjpeg come from imagemagick and "
                    "libjpeg-turbo-progs)\n");
        return 1;
      }
  size_t convertBytes = SizeOf(dir + "\\theirs.png"), cjpegBytes = SizeOf(dir + "\\theirs.jpg");
  lk::RemoveTree(dir);
  std::printf("screenshot PNG: ours %.1f ms (%zu bytes), convert %.1f ms (%zu bytes), median of %d\n",
              bench::Median(png), pngBytes, bench::Median(convert), convertBytes, kRounds);
  std::printf("screenshot JPEG: ours %.1f ms (%zu bytes), cjpeg -quality 75 %.1f ms (%zu bytes)\n",
              bench::Median(jpg), jpgBytes, bench::Median(cjpeg), cjpegBytes);
  std::printf("screenshot PNG ratio: %.2f (target <= 1.0)\n", bench::Median(png) / bench::Median(convert));
  std::printf("screenshot PNG size ratio: %.3f (target <= 1.1)\n", (double)pngBytes / (double)convertBytes);
  std::printf("screenshot JPEG ratio: %.2f (target <= 1.0)\n", bench::Median(jpg) / bench::Median(cjpeg));
  return 0;
}
