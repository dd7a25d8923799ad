// Takes the pictures of docs/ that the README shows: the real Larderkeep.exe on the demo
// game of scripts/demo.sh, driven from outside as in the end-to-end tests, each window
// copied off the screen and saved as PNG. Run by `make screenshots` (scripts/screenshots.sh).
//
//   docs_shots.exe <folder>        the folder as a Windows path (Z:\...\docs)
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "common/capture.h"
#include "e2e/driver.h"
#include "game/picture.h"

using namespace lk;
using namespace lk::e2e;

namespace {

std::string g_folder;
int g_failures = 0;

// The window as the screen shows it, title bar and menu included.
bool Save(HWND window, const std::string& name) {
  if (!window) {
    std::printf("docs_shots: no window for %s\n", name.c_str());
    ++g_failures;
    return false;
  }
  SetForegroundWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME | RDW_UPDATENOW);
  Sleep(800);  // let it finish painting (labels fade in, the status poll draws its text)
  game::Image24 img = testutil::CaptureWindow(window);
  std::string png;
  std::string path = g_folder + "\\" + name + ".png";
  if (!game::EncodePng(img, png) || !WriteFileAtomic(path, png)) {
    std::printf("docs_shots: %s could not be written\n", path.c_str());
    ++g_failures;
    return false;
  }
  std::printf("docs_shots: %s (%d x %d)\n", path.c_str(), img.width, img.height);
  return true;
}

// A fresh start of the program on the demo game with these settings; its main window.
HWND Start(App& app, const std::vector<std::pair<const char*, const char*>>& settings) {
  ResetDataFolder();
  WriteSetting("GamePath", "C:\\Games\\DontStarve");
  WriteSetting("GameVersion", "11+");
  for (auto& [key, value] : settings) WriteSetting(key, value);
  HWND main = app.StartShown();
  if (main) Sleep(1500);  // the first status poll
  return main;
}

HWND WaitVisible(const App& app, const wchar_t* cls) {
  HWND w = nullptr;
  WaitFor([&] { return (w = app.Window(cls, true)) != nullptr; });
  return w;
}

void Close(HWND w) {
  if (!w) return;
  PostMessageW(w, WM_CLOSE, 0, 0);
  WaitFor([&] { return !IsWindow(w) || !IsWindowVisible(w); });
}

void Stop(App& app, HWND main) {
  if (main) CloseCopy(main);
  app.Kill();
}

// A few backups of the demo save beside it, as the program names them, so the list shows some.
void DemoBackups() {
  wchar_t docs[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, docs))) return;
  std::string parent = A(docs) + "\\Klei\\DoNotStarve\\";
  for (const char* name : {"2013@5@23  9@5@7", "2013@5@23  21@40@2 [A]", "2013@5@24  8@12@30"})
    CopyFolder(parent + "save", parent + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: docs_shots <folder>\n");
    return 2;
  }
  g_folder = argv[1];
  CreateDir(g_folder);
  DemoBackups();
  {
    App app;
    HWND main = Start(app, {});
    Save(main, "main-narrow");
    Stop(app, main);
  }
  {
    App app;
    HWND main = Start(app, {{"ADV", "1"}});
    Save(main, "main-wide");
    if (main) {
      Click(Control(main, mw::按钮_CHT));
      HWND editor = WaitVisible(app, kEditorClass);
      Save(editor, "editor");
      Close(editor);
      Click(Control(main, mw::按钮_嵌入));
      HWND setup = WaitVisible(app, kOneKeySetupClass);
      Save(setup, "onekey-setup");
      Close(setup);
      Click(Control(main, mw::按钮10));
      HWND tutorial = WaitVisible(app, kTutorialClass);
      Save(tutorial, "tutorial");
      Close(tutorial);
      Menu(main, mi::更新日志);
      HWND changelog = WaitVisible(app, kChangelogClass);
      Save(changelog, "changelog");
      Close(changelog);
    }
    Stop(app, main);
  }
  {
    App app;
    HWND main = Start(app, {{"ADV", "1"}, {"CHT", "1"}});
    Save(main, "main-traditional");
    Stop(app, main);
  }
  {
    App app;
    HWND main = Start(app, {{"ADV", "1"}, {"Skin", "1"}});
    Save(main, "main-skinned");
    Stop(app, main);
  }
  ResetDataFolder();
  return g_failures ? 1 : 0;
}
