#pragma once
// The main window: the aggregate of every subsystem's state, owned by the UI thread for
// the whole run.
#include <windows.h>

#include "base/main_surface.h"
#include "editor/editor.h"
#include "game/game.h"
#include "online/online.h"
#include "patches/patches.h"
#include "saves/saves.h"
#include "ui/info_commands.h"
#include "ui/presentation.h"
#include "ui/skin.h"

namespace lk {

struct MainWindow : MainSurface {
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  bool quitOnDestroy = true;  // the program ends with its main window; tests keep running
  bool oleReady = false;      // OLE set up for the drop area (undone with the window)
  bool lateHalfBuilt = false;  // the controls outside the narrow window are made

  game::Game game;
  saves::Saves saves;
  patches::Patches patches;
  ui::Presentation presentation;
  ui::InfoWindows info;
  ui::Skin skin;
  editor::Editor editor;
  online::Online online;
};

// The one main window of the run (nullptr before it is created).
MainWindow* Main();

struct MainWindowOptions {
  bool quitOnDestroy = true;
};
// Creates the main window, which runs the start-up sequence. nullptr when the start-up
// refused to run (a second copy) or the window could not be made.
MainWindow* CreateMainWindow(HINSTANCE inst, const MainWindowOptions& opt = {});
// Runs one timer's work as its tick would.
void RunTimer(MainWindow& mw, int id);
// Runs one command (a button click or a menu item) as the window would.
void RunCommand(MainWindow& mw, int id, int notify = BN_CLICKED);

}  // namespace lk
