// Larderkeep: a companion for Don't Starve that backs up its saves and controls the game.
#include <windows.h>

#include "app/main_window.h"
#include "app/startup.h"
#include "base/dll_search.h"
#include "base/uitask.h"

int WINAPI wWinMain(HINSTANCE inst, HINSTANCE, PWSTR, int) {
  lk::UseSystemDllsOnly();  // before anything loads a DLL by name
  if (!lk::OwnPathUsable()) return 1;
  // Whatever ends the program, the game is not left suspended or hidden.
  lk::game::InstallExitGuard();
  lk::MainWindow* mw = lk::CreateMainWindow(inst);
  int code = 0;
  if (mw) {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    code = (int)msg.wParam;
  }
  // A worker still under way (a picture being written, a mail on its way) gets a moment
  // to end; one that does not is ended with the process, before the program's statics
  // are torn down under it.
  for (int i = 0; i < 200 && lk::RunningWorkers() > 0; ++i) Sleep(10);
  if (lk::RunningWorkers() > 0) ExitProcess(code);
  return code;
}
