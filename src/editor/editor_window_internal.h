#pragma once
// What the editor window's files share: the window's state, the control ids by field,
// the small control helpers, and the loads and handlers each file offers the others.
#include <windows.h>

#include <map>
#include <string>

#include "base/handles.h"
#include "base/ids.h"
#include "editor/core/catalogue.h"
#include "editor/core/editor_page.h"
#include "editor/core/tuning.h"
#include "editor/editor.h"
#include "editor/editor_window.h"
#include "editor/tuning_files.h"

namespace lk::editor {

constexpr int kOutOfViewY = 600;

struct State {
  Editor* owner = nullptr;
  TuningFiles files;
  std::string working;       // the tuning text the boxes were loaded from
  std::map<int, std::string> loaded;  // by box id: what a load last put in the box
  bool skipConfirm = false;  // set by restore page defaults for its own write
  HWND tab = nullptr;
  Brush tabBrush;  // the tab page's face, behind the labels drawn on it
};

// ---- Control ids ----

inline int CharBox(int field) { return ed::编辑框1_1 + field - 1; }
inline int CharLabel(int field) { return ed::标签1_1 + field - 1; }
inline int CreatureBoxId(int box) { return ed::编辑框B1 + box - 1; }
inline int CreatureLabelId(int box) { return ed::标签B1 + box - 1; }
inline int ToggleCheck(Toggle t) { return ed::选择框_吹箭 + static_cast<int>(t) - 1; }
inline int ToggleValue(Toggle t) { return ed::编辑框_吹箭 + static_cast<int>(t) - 1; }
constexpr int kToggleCount = 6;
inline Toggle ToggleAt(int i) { return static_cast<Toggle>(i + 1); }

// ---- Small helpers ----

inline HWND C(HWND w, int id) { return GetDlgItem(w, id); }
inline void Show(HWND w, int id, bool on) { ShowWindow(C(w, id), on ? SW_SHOWNA : SW_HIDE); }
inline int SelectedCreature(HWND w) { return (int)SendMessageW(C(w, ed::组合框1), CB_GETCURSEL, 0, 0); }
inline bool IsCreature(int s) { return s >= 0 && s < kCreatureCount; }

void PutBox(State& st, HWND box, const BoxContent& c);
// The box that shows field f of creature s: one of B1..B10 or its toggle's value box.
HWND CreatureFieldBox(HWND w, int s, int f);
void SuspendRedraw(State& st);
void ResumeRedraw(State& st, HWND w);

// ---- Loads (editor_page_load.cpp) ----

void LoadCharacterBoxes(State& st, HWND w);
void LoadCreatureBoxes(State& st, HWND w, int s);
void CreatureLoad(State& st, HWND w);
void PageLoad(State& st, HWND w);
void FillSelector(HWND w);

// ---- Writes, restores, toggles and presets (editor_page_write.cpp) ----

void OnToggleSync(HWND w, Toggle t);
void OnToggleClick(State& st, HWND w, Toggle t);
void OnCharacterBoxChanged(State& st, HWND w, int field);
void OnWritePage(State& st, HWND w);
void OnRestorePageDefaults(State& st, HWND w);
void OnRestoreAll(State& st, HWND w);
// Leaving the window: true when nothing is unwritten or the player gives it up.
bool MayLeave(State& st, HWND w);

}  // namespace lk::editor
