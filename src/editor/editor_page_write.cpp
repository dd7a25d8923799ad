#include <string>
#include <vector>

#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "base/write_refused.h"
#include "editor/editor_window_internal.h"
#include "game/process.h"

namespace lk::editor {

// Reports a pristine copy that could not be read, is missing (no defaults to show or
// write) or belongs to another version of the game's script. True when it was read.
bool BackupUsable(const State& st, FileResult r) {
  switch (r) {
    case FileResult::Unreadable: {
      std::string probe;
      bool script = ReadFileStatus(st.files.tuning, probe) == ReadStatus::Unreadable;
      ReadFailed(script ? st.files.tuning : st.files.backup);
      return false;
    }
    case FileResult::Failed:
      Error(std::string(texts::kRestoreFailed) + WriteRefusedReason(FolderOf(st.files.tuning)));
      return false;
    case FileResult::Changed:
      Error(std::string(texts::kCopyChanged) + "\r\n" + std::string(texts::kVerifyFiles));
      return false;
    case FileResult::Renewed:
      Error(std::string(texts::kCopyChanged) + "\r\n" + std::string(texts::kCopyRenewed));
      return false;
    case FileResult::Done:
      break;
  }
  return true;
}

void OnToggleSync(HWND w, Toggle t) {
  std::string text = GetText(C(w, ToggleValue(t)));
  HWND check = C(w, ToggleCheck(t));
  SetChecked(check, ToggleChecked(t, text));
  EnableWindow(check, ToggleEnabled(text));
}

void OnToggleClick(State& st, HWND w, Toggle t) {
  HWND value = C(w, ToggleValue(t));
  if (IsChecked(C(w, ToggleCheck(t)))) {
    SetText(value, std::string(InfoOf(t).checkedText));  // written with the page
    return;
  }
  int s = SelectedCreature(w);
  int field = ToggleField(s);
  if (!IsCreature(s) || field == 0 || kCreatures[s].toggle != t) return;
  std::string backup;
  FileResult r = ReadBackup(st.files, backup);
  // Without a copy the backup lacks the key (*Error*); any other refusal is said.
  if (r != FileResult::Done && r != FileResult::Failed) {
    BackupUsable(st, r);
    OnToggleSync(w, t);  // the value box still holds the checked text: the mark comes back
    return;
  }
  ToggleClear clear = ClearToggle(st.working, backup, TuningKey(ColumnOfCreature(s), field));
  if (clear.workingTextIsBackup) st.working = std::move(backup);
  PutBox(st, value, clear.box);
}

void OnCharacterBoxChanged(State& st, HWND w, int field) {
  PresetUpdate u = PresetUpdateFor(st.working, field, GetText(C(w, CharBox(field))));
  std::string file = settings::PresetFile();
  if (u.action == PresetAction::Write)
    settings::Write(file, settings::kPresetSection, std::string(u.key), GetText(C(w, CharBox(field))));
  else
    settings::Remove(file, settings::kPresetSection, std::string(u.key));
}

namespace {

// The boxes of the current page with their ids; empty on the pages without keys and
// while no creature is selected (after the debug dump).
struct PageBoxes {
  int column = 0;
  std::vector<int> ids;
  std::vector<std::string> texts;
};

PageBoxes BoxesOfPage(HWND w) {
  PageBoxes p;
  int page = CurrentPage(w);
  if (page == static_cast<int>(Page::Character)) {
    p.column = kCharacterColumn;
    for (int f = 1; f <= kCharacterFields; ++f) p.ids.push_back(CharBox(f));
  } else if (page == static_cast<int>(Page::Creature) && IsCreature(SelectedCreature(w))) {
    int s = SelectedCreature(w);
    p.column = ColumnOfCreature(s);
    for (int f = 1; f <= kCreatures[s].fieldCount; ++f) {
      HWND box = CreatureFieldBox(w, s, f);
      p.ids.push_back(box ? GetDlgCtrlID(box) : 0);
    }
  }
  for (int id : p.ids) p.texts.push_back(id ? GetText(C(w, id)) : std::string());
  return p;
}

// Refuses the page when a box holds what the script cannot take, naming the field and
// leaving its text selected for the correction. True when the page may be written.
bool CheckBoxes(State& st, HWND w, const PageBoxes& p) {
  std::vector<std::string> loaded;
  for (int id : p.ids) loaded.push_back(st.loaded[id]);
  int bad = FirstUnwritable(p.texts, loaded);
  if (bad < 0) return true;
  Error(BadValueText(FieldCaption(p.column, bad + 1)));
  HWND box = C(w, p.ids[bad]);
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
  return false;
}

}  // namespace

void OnWritePage(State& st, HWND w) {
  bool confirmed = st.skipConfirm;
  st.skipConfirm = false;
  PageBoxes page = BoxesOfPage(w);
  if (!CheckBoxes(st, w, page)) return;
  if (!confirmed && !AskOkCancel(std::string(texts::kWriteAsk), "")) return;
  FileResult r = page.column ? WriteColumn(st.files, page.column, page.texts) : FileResult::Done;
  st.working = ReadText(st.files.tuning);
  if (r == FileResult::Unreadable) {
    ReadFailed(st.files.tuning);
    return;
  }
  if (r != FileResult::Done) {
    Error(std::string(texts::kWriteFailed) + WriteRefusedReason(FolderOf(st.files.tuning)));
    return;
  }
  if (proc::Exists(proc::kGameExe))
    game::RestartOffer(*st.owner->game, std::string(texts::kWriteDoneRestart));
  else
    Msg(std::string(texts::kWriteDone), "");
}

void OnRestorePageDefaults(State& st, HWND w) {
  std::string backup;
  if (!BackupUsable(st, ReadBackup(st.files, backup))) return;
  st.working = std::move(backup);
  if (!AskOkCancel(std::string(texts::kRestorePageAsk), "")) return;
  int page = CurrentPage(w);
  if (page == static_cast<int>(Page::Character)) {
    LoadCharacterBoxes(st, w);
  } else if (page == static_cast<int>(Page::Creature)) {
    SuspendRedraw(st);
    LoadCreatureBoxes(st, w, SelectedCreature(w));
    ResumeRedraw(st, w);
  }
  if (!AskOkCancel(std::string(texts::kRestorePageDone), "")) return;
  st.skipConfirm = true;
  OnWritePage(st, w);
}

bool MayLeave(State& st, HWND w) {
  PageBoxes page = BoxesOfPage(w);
  if (!page.column) return true;
  std::string script;
  bool changed;
  if (ReadFileStatus(st.files.tuning, script) == ReadStatus::Unreadable) {
    changed = false;  // compared with what the boxes were loaded with instead
    for (size_t i = 0; i < page.ids.size(); ++i)
      changed = changed || (!page.texts[i].empty() && page.texts[i] != st.loaded[page.ids[i]]);
  } else {
    changed = HasUnwrittenChanges(script, page.column, page.texts);
  }
  return !changed || AskOkCancel(std::string(texts::kLeaveAsk), "");
}

void OnRestoreAll(State& st, HWND w) {
  if (!AskOkCancel(std::string(texts::kRestoreAllAsk), "")) return;
  if (!BackupUsable(st, RestoreAll(st.files))) return;
  int page = CurrentPage(w);
  int s = SelectedCreature(w);
  PageLoad(st, w);
  if (page == static_cast<int>(Page::Creature) && IsCreature(s)) {
    SendMessageW(C(w, ed::组合框1), CB_SETCURSEL, s, 0);
    CreatureLoad(st, w);
  }
  Msg(std::string(texts::kRestoreAllDone), "");
}

}  // namespace lk::editor
