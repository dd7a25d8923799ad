/*
 * Opens the editor window or brings the existing one forward, and on closing asks that window
 * before destroying it.
 */
#include "editor/editor.h"

#include "base/ids.h"
#include "editor/editor_window.h"

namespace lk::editor {

void Open(Editor& e) {
  if (!game::EnsureGameRoot(*e.game)) return;
  // IsWindow rejects a stale handle, so a window already destroyed is replaced by a new one.
  if (e.window && IsWindow(e.window)) {
    ShowWindow(e.window, IsIconic(e.window) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(e.window);
    return;
  }
  HWND w = CreateEditorWindow(e);
  if (w) ShowWindow(w, SW_SHOW);
}

bool MayClose(Editor& e) {
  if (!e.window || !IsWindow(e.window)) return true;
  if (!MayClose(e.window)) return false;
  CloseAtExit(e);
  return true;
}

void CloseAtExit(Editor& e) {
  if (e.window && IsWindow(e.window)) DestroyWindow(e.window);
  e.window = nullptr;
}

}  // namespace lk::editor
