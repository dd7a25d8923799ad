/*
 * Fills the editor's pages from the script text. PageLoad rereads the script into st.working,
 * switches the visible controls and tips, then loads the character boxes or selects the first
 * creature and hands over to CreatureLoad. Both paths end in PutBox, which sets a box and
 * remembers its text in st.loaded for later comparison. The box loaders take st.working as it
 * stands, so the same code shows the backup when a caller puts that there first.
 */
#include <string>
#include <string_view>

#include "base/dpi.h"
#include "base/wintext.h"
#include "editor/editor_window_internal.h"

namespace lk::editor {

void PutBox(State& st, HWND box, const BoxContent& c) {
  st.loaded[GetDlgCtrlID(box)] = c.text;
  SetText(box, c.text);
  EnableWindow(box, c.enabled);
}

// A toggle field uses the value box of the creature's toggle, other fields a numbered box; nullptr
// means the field has none, and callers must then skip it.
HWND CreatureFieldBox(HWND w, int s, int f) {
  int box = CreatureBox(s, f);
  if (box == kToggleBox) return C(w, ToggleValue(kCreatures[s].toggle));
  return box > 0 ? C(w, CreatureBoxId(box)) : nullptr;
}

void SuspendRedraw(State& st) { SendMessageW(st.tab, WM_SETREDRAW, FALSE, 0); }
void ResumeRedraw(State& st, HWND w) {
  SendMessageW(st.tab, WM_SETREDRAW, TRUE, 0);
  // Changes made while drawing was off were not painted, so the whole window and its children are
  // invalidated here.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

namespace {

// Controls each page shows as soon as it is shown; a creature load decides the rest.
const int kCharacterPage[] = {
    ed::编辑框1_1, ed::编辑框1_2, ed::编辑框1_3, ed::编辑框1_4, ed::编辑框1_5, ed::编辑框1_6,
    ed::编辑框1_7, ed::编辑框1_8, ed::编辑框1_9, ed::标签1_1,   ed::标签1_2,   ed::标签1_3,
    ed::标签1_4,   ed::标签1_5,   ed::标签1_6,   ed::标签1_7,   ed::标签1_8,   ed::标签1_9,
    ed::角色标记1, ed::角色标记2, ed::角色标记3, ed::角色标记4, ed::角色标记8, ed::角色标记5,
    ed::角色标记6,
};
const int kCreaturePage[] = {ed::组合框1, ed::组合框标记};
const int kWorldPage[] = {ed::世界标签1, ed::世界编辑框1, ed::世界标记1, ed::世界标签2,
                          ed::世界编辑框2, ed::世界标签3, ed::世界编辑框3, ed::世界标记2};

void SetTips(HWND w, std::string_view t1, std::string_view t2, std::string_view t3) {
  SetText(C(w, ed::提示1), std::string(t1));
  SetText(C(w, ed::提示2), std::string(t2));
  SetText(C(w, ed::提示3), std::string(t3));
}

// OutOfView sets only the position and Unmoved only the visibility; the other half stays as
// earlier calls left it.
void PlaceMark(HWND w, int id, const Mark& m) {
  HWND mark = C(w, id);
  switch (m.place) {
    case MarkPlace::BesideBox: {
      Point p = MarkPosition(m.box);
      MoveDesign(mark, p.x, p.y);
      ShowWindow(mark, SW_SHOWNA);
      break;
    }
    case MarkPlace::Hidden:
      ShowWindow(mark, SW_HIDE);
      break;
    case MarkPlace::OutOfView:
      MoveDesign(mark, 0, kOutOfViewY);
      break;
    case MarkPlace::Unmoved:
      ShowWindow(mark, SW_SHOWNA);
      break;
  }
}

void HideCreatureBoxes(HWND w) {
  for (int k = 1; k <= kCreatureBoxes; ++k) {
    Show(w, CreatureLabelId(k), false);
    Show(w, CreatureBoxId(k), false);
  }
}

// Shows the controls of one page and hides those of the others.
void ShowPageControls(HWND w, int page) {
  for (int id : kCharacterPage) Show(w, id, page == static_cast<int>(Page::Character));
  for (int id : kCreaturePage) Show(w, id, page == static_cast<int>(Page::Creature));
  for (int id : kWorldPage) Show(w, id, page == static_cast<int>(Page::World));
  HideCreatureBoxes(w);
  Show(w, ed::标记A, false);
  Show(w, ed::标记B, false);
  for (int i = 0; i < kToggleCount; ++i) Show(w, ToggleCheck(ToggleAt(i)), false);
}

}  // namespace

void LoadCharacterBoxes(State& st, HWND w) {
  for (int f = 1; f <= kCharacterFields; ++f)
    PutBox(st, C(w, CharBox(f)), LoadField(st.working, kCharacterColumn, f));
}

void LoadCreatureBoxes(State& st, HWND w, int s) {
  // With no creature selected the boxes keep their content.
  if (!IsCreature(s)) return;
  int column = ColumnOfCreature(s);
  for (int f = 1; f <= FieldCount(column); ++f)
    if (HWND box = CreatureFieldBox(w, s, f)) PutBox(st, box, LoadField(st.working, column, f));
}

void CreatureLoad(State& st, HWND w) {
  int s = SelectedCreature(w);
  // Replaces any backup text that a restore left in working.
  st.working = ReadText(st.files.tuning);
  HideCreatureBoxes(w);
  CreatureView view = CreatureViewOf(s);
  for (int i = 0; i < kToggleCount; ++i) Show(w, ToggleCheck(ToggleAt(i)), ToggleAt(i) == view.toggle);
  SuspendRedraw(st);
  LoadCreatureBoxes(st, w, s);
  ResumeRedraw(st, w);
  // Boxes are shown only after loading, so none appears with the previous creature's values.
  for (int k = 1; k <= kCreatureBoxes; ++k) {
    Show(w, CreatureLabelId(k), view.showBox[k]);
    Show(w, CreatureBoxId(k), view.showBox[k]);
  }
  PlaceMark(w, ed::标记A, view.markA);
  PlaceMark(w, ed::标记B, view.markB);
  // 提示2 is left alone here and keeps the text PageLoad gave it.
  SetText(C(w, ed::提示1), std::string(view.tip1));
  SetText(C(w, ed::提示3), std::string(view.tip3));
}

void PageLoad(State& st, HWND w) {
  int page = CurrentPage(w);
  SuspendRedraw(st);
  st.working = ReadText(st.files.tuning);
  ShowPageControls(w, page);
  auto tips = PageTips(static_cast<Page>(page));
  SetTips(w, tips[0], tips[1], tips[2]);
  if (page == static_cast<int>(Page::Character)) {
    LoadCharacterBoxes(st, w);
  } else if (page == static_cast<int>(Page::Creature)) {
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so CreatureLoad has to be called
    // explicitly.
    SendMessageW(C(w, ed::组合框1), CB_SETCURSEL, 0, 0);
    CreatureLoad(st, w);
  }
  ResumeRedraw(st, w);
}

void FillSelector(HWND w) {
  HWND combo = C(w, ed::组合框1);
  // The list position doubles as the index into kCreatures: OnRestoreAll, for one, selects by
  // creature index. Entries must therefore stay in table order.
  for (const Creature& c : kCreatures) {
    int i = (int)SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)W(std::string(c.name)).c_str());
    SendMessageW(combo, CB_SETITEMDATA, i, c.fieldCount);
  }
}

}  // namespace lk::editor
