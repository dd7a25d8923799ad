// Restoring and deleting backups, with the arm-then-confirm protection.
#include <algorithm>
#include <memory>

#include "base/clock.h"
#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/write_refused.h"
#include "game/game.h"
#include "game/process.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backup_tip.h"
#include "saves/backup_work.h"
#include "saves/backups.h"
#include "saves/checked_copy.h"
#include "saves/core/backup_name.h"

namespace lk::saves {

namespace set = settings;

namespace {

// Goes through FILETIME, which counts steps of 100 ns, 10,000,000 to the second, so the system
// does the carrying: 23:59:58 on 31 December plus 3 seconds gives 00:00:01 on 1 January. A time
// that cannot be converted comes back unchanged.
LocalTime SecondsLater(const LocalTime& t, int seconds) {
  SYSTEMTIME st{};
  st.wYear = (WORD)t.year;
  st.wMonth = (WORD)t.month;
  st.wDay = (WORD)t.day;
  st.wHour = (WORD)t.hour;
  st.wMinute = (WORD)t.minute;
  st.wSecond = (WORD)t.second;
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return t;
  ULARGE_INTEGER u{{ft.dwLowDateTime, ft.dwHighDateTime}};
  u.QuadPart += (ULONGLONG)seconds * 10000000ull;
  ft = {u.LowPart, u.HighPart};
  if (!FileTimeToSystemTime(&ft, &st)) return t;
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

// Filled by the copy job and read by the step that runs after it; both hold it through a
// shared_ptr. The defaults count: a job that returns early leaves kNoBackup as its result, and
// undo stays kDone when no undo backup was needed.
struct RestoreOutcome {
  std::string damaged;  // what is wrong with the backup; empty when whole
  BackupResult undo = BackupResult::kDone;
  bool undoMade = false;
  std::string undoName;
  CheckedCopyInfo undoInfo;
  RestoreResult result = RestoreResult::kNoBackup;
  std::string oldSaveAt;
};

// With protection on, the first click only arms the button (true: the click is used up);
// the second click within the countdown goes ahead. Either way the button is idle again
// when the click goes ahead.
bool ArmFirst(Saves& sv, Confirm& c) {
  // Protection matters only for a button that is not armed. Once armed, the next click goes ahead
  // even if protection has been switched off since.
  if (!c.armed && sv.backup.protect) {
    c.armed = true;
    c.remaining = kCountdownSeconds;
    SetCaption(sv.ui->Ctl(c.button), std::string(c.armedText) + "(" + std::to_string(c.remaining) + ")");
    sv.ui->SetTimerInterval(c.timer, kCountdownTickMs);
    return true;
  }
  Disarm(sv, c);
  return false;
}

// Runs once per timer tick. With 2 left, the ticks bring 1 and then 0, and the tick that reaches 0
// puts the idle caption back, so under protection the next click arms again.
void CountDown(Saves& sv, Confirm& c) {
  --c.remaining;
  SetCaption(sv.ui->Ctl(c.button), std::string(c.armedText) + "(" + std::to_string(c.remaining) + ")");
  if (c.remaining <= 0) Disarm(sv, c);
}

// A restart can be offered only when the game root is known; otherwise the player is just told to
// restart the running game.
void ReportRestored(Saves& sv) {
  if (!proc::Exists(proc::kGameExe)) {
    Msg("读取成功。", "");
  } else if (sv.game->gameRoot.empty()) {
    Msg("读取成功。\r\n请重启游戏以刷新存档。", "");
  } else {
    game::RestartOffer(*sv.game, "读取成功。\r\n请重启游戏以刷新存档。\r\n\r\n按下确认钮将重启。");
  }
}

}  // namespace

void OnRestoreClick(Saves& sv) {
  HWND list = BackupListBox(sv);
  std::vector<int> selected = SelectedIndexes(list);
  if (selected.empty()) {
    Error("未选择任何存档。");
    return;
  }
  if (selected.size() > 1) {
    Error("选择了一个以上的存档。");
    return;
  }
  // Comes after the selection checks, so a click with no or several entries selected does not arm
  // the button. The selection is read afresh on each click: the entry restored is the one selected
  // at the second click.
  if (ArmFirst(sv, sv.backup.restore)) return;

  const std::vector<std::string>& entries = sv.backup.entries;
  // An index past the end of entries gives an empty name, which is turned away below.
  std::string name = (size_t)selected[0] < entries.size() ? FolderNameOf(entries[(size_t)selected[0]]) : "";
  const std::string folder = BackupFolder(sv), save = sv.loc.SaveFolder();
  if (name.empty() || folder.empty()) {
    Error("读取失败。\r\n这个备份已经不存在了，存档没有改动。");
    return;
  }
  // Picking the wrong backup must lose nothing: a save that no backup holds yet is kept
  // as a backup of its own first.
  std::string newest = NewestBackupName(sv), last = sv.backup.lastRestored;
  // Its name is the time of the restore; a backup made in that same second has it
  // already, so the next seconds are tried.
  std::vector<std::string> undoNames;
  const LocalTime now = NowLocal();
  // The clock is read once, so the names follow one another: a restore at 12:00:00 may use the
  // names of 12:00:00 to 12:00:04.
  for (int s = 0; s < 5; ++s) undoNames.push_back(BackupName(SecondsLater(now, s)));
  auto out = std::make_shared<RestoreOutcome>();
  // The job captures by value and works on its own copies of the paths and names, so it does not
  // read sv while the window goes on using it.
  bool started = StartCopy(sv, "读取中", [=](CopyProgress& progress) {
    std::string backup = WithBackslash(folder) + name;
    if (!IsDir(backup)) return;  // kNoBackup
    SaveSummary held = SummarizeFolder(backup);
    // Tested before RestoreFolder is called, so a damaged backup costs neither a change to the
    // save nor an undo backup.
    if (IsDamaged(held)) {
      out->damaged = ProblemText(held);
      return;
    }
    // The last argument answers whether the current save can be given up: there is none, it equals
    // the newest or the last restored backup, or a new undo backup now holds it. Only those two
    // backups are compared, so a save that matches an older one is backed up again.
    out->result = RestoreFolder(backup, save, &out->oldSaveAt, &progress, [&] {
      if (!IsDir(save)) return true;
      bool kept = (!newest.empty() && SameContent(save, WithBackslash(folder) + newest)) ||
                  (!last.empty() && SameContent(save, WithBackslash(folder) + last));
      if (kept) return true;
      for (const std::string& undo : undoNames) {
        out->undo = MakeBackupFolder(save, folder, undo, &progress, &out->undoInfo);
        out->undoName = undo;
        // Only a name already taken leads to the next one; success or another failure ends the
        // loop. If all five are taken, undo stays kExists and the answer is false.
        if (out->undo != BackupResult::kExists) break;
      }
      out->undoMade = out->undo == BackupResult::kDone;
      return out->undoMade;
    });
  }, [&sv, out, name, folder] {
    std::string undoEntry = EntryOfFolderName(out->undoName);
    // The undo backup is listed even when the restore itself failed, because its folder exists. It
    // is left out if the backup folder has changed during the copy, or if the list already holds
    // the entry.
    if (out->undoMade && BackupFolder(sv) == folder &&
        std::find(sv.backup.entries.begin(), sv.backup.entries.end(), undoEntry) == sv.backup.entries.end()) {
      AddEntry(sv, undoEntry);
      RememberDescription(sv, out->undoName, out->undoInfo.summary, out->undoInfo.bytes);
    }
    // Must be the first test: a damaged backup leaves undo at kDone and result at kNoBackup, so
    // the switch below would report it as no longer existing.
    if (!out->damaged.empty()) {
      Error("该备份已损坏，存档没有改动。\r\n" + out->damaged);
      return;
    }
    if (out->undo != BackupResult::kDone) {
      Error(out->undo == BackupResult::kBusy ? "读取失败。\r\n游戏正在写入存档，请稍后再试。存档没有改动。"
                                             : "读取失败。\r\n当前存档没能先备份，存档没有改动。");
      return;
    }
    switch (out->result) {
      case RestoreResult::kDone:
        // Lets the next restore see that the save still equals this backup and skip the undo copy.
        sv.backup.lastRestored = name;
        ReportRestored(sv);
        break;
      case RestoreResult::kNoBackup: Error("读取失败。\r\n这个备份已经不存在了，存档没有改动。"); break;
      case RestoreResult::kFailed: Error("读取失败。\r\n存档没有改动。" + WriteRefusedReason(sv.loc.saveParent)); break;
      case RestoreResult::kOldSaveAside: Error("读取失败。\r\n原存档没能放回原处，现在位于:\r\n" + out->oldSaveAt); break;
    }
  });
  // No message appears when the start was refused while another copy is running.
  if (!started && !CopyRunning(sv)) Error("读取失败。\r\n无法开始复制(系统资源不足)，存档没有改动。");
}

void OnRestoreTick(Saves& sv) { CountDown(sv, sv.backup.restore); }

void OnDeleteClick(Saves& sv) {
  HWND list = BackupListBox(sv);
  std::vector<int> selected = SelectedIndexes(list);
  if (selected.empty()) {
    Error("未选择任何存档。");
    return;
  }
  if (ArmFirst(sv, sv.backup.remove)) return;
  // The folders go on the worker; their entries leave the list when the job is done.
  const std::string folder = BackupFolder(sv);
  std::vector<std::string> names;
  // A missing entry becomes an empty name instead of being skipped, so names and results stay
  // matched by position.
  for (int i : selected) names.push_back((size_t)i < sv.backup.entries.size() ? FolderNameOf(sv.backup.entries[(size_t)i]) : "");
  auto results = std::make_shared<std::vector<DeleteResult>>(names.size(), DeleteResult::kUntouched);
  bool started = StartCopy(sv, "删除中", [=](CopyProgress& progress) {
    progress.total = names.size();
    for (size_t k = names.size(); k-- > 0;) {
      (*results)[k] = DeleteBackup(folder, names[k]);
      ++progress.done;
    }
  }, [&sv, names, results, folder] {
    bool all = true;
    DeleteResult why = DeleteResult::kDone;
    HWND list = BackupListBox(sv);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (size_t k = names.size(); k-- > 0;) {
      bool gone = EntryGoes((*results)[k]);
      // Keeps the first failure met, counting from the last selected entry; the message explains
      // that one.
      if (!gone && why == DeleteResult::kDone) why = (*results)[k];
      all = all && gone;
      // Entries are dropped by name, as the indexes may have shifted while the job ran. If another
      // backup folder is in use by now, its list is left alone.
      if (BackupFolder(sv) == folder) ForgetEntry(sv, names[k], gone);
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    if (!all) Error(DeleteFailedText(why) + (why == DeleteResult::kRefused ? "" : WriteRefusedReason(folder)));
  });
  if (!started && !CopyRunning(sv)) Error("删除失败。\r\n无法开始删除(系统资源不足)。");
}

std::string DeleteFailedText(DeleteResult failure) {
  if (failure == DeleteResult::kRefused) return "删除失败。\r\n这不是本程序的备份，没有删除它。";
  return "删除失败。\r\n备份中有文件正被其他程序使用，或没有删除它的权限。";
}

// Deletes at once on the calling thread and returns true only if every selected entry went. The
// failure pointer may be null, and is not written when nothing failed.
bool DeleteEntries(std::vector<std::string>& entries, HWND list, const std::string& folder,
                   const std::vector<int>& selected, DeleteResult* failure) {
  // From the highest index down, so the indexes still to come stay valid. An entry
  // whose folder is not a backup, or could not be moved aside, stays in the list; the
  // list is drawn once at the end.
  bool all = true;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (size_t k = selected.size(); k-- > 0;) {
    size_t index = (size_t)selected[k];
    // An index with no entry counts as refused, and nothing is deleted for it.
    DeleteResult r = index < entries.size() ? DeleteBackup(folder, FolderNameOf(entries[index])) : DeleteResult::kRefused;
    if (EntryGoes(r)) {
      RemoveEntry(entries, list, index);
    } else {
      all = false;
      // Later failures overwrite earlier ones, so the caller gets the last one met.
      if (failure) *failure = r;
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return all;
}

void OnDeleteTick(Saves& sv) { CountDown(sv, sv.backup.remove); }

// Serves both the click that goes ahead and the countdown that runs out. The interval of 0 stops
// the ticks, which would otherwise go on counting below zero.
void Disarm(Saves& sv, Confirm& c) {
  c.armed = false;
  c.remaining = kCountdownSeconds;
  sv.ui->SetTimerInterval(c.timer, 0);
  SetCaption(sv.ui->Ctl(c.button), c.idleText);
}

// The menu mark and the stored setting both follow the new value. A button that is already armed
// stays so until its next click or the end of its countdown.
void OnProtectMenu(Saves& sv) {
  sv.backup.protect = !sv.backup.protect;
  sv.ui->CheckMenu(mi::读取删除保护, sv.backup.protect);
  set::Set("BackUpProtect", sv.backup.protect ? "1" : "0");
}

void OnHelpClick(Saves& sv) {
  Msg("本功能仅为备份存档.. 并非保存游戏\r\n..游戏会在每天早晨自动存档\r\n\r\n如需即时保存游戏,请使用[嵌入式一键存档]", "");
  SetFocus(BackupListBox(sv));
}

}  // namespace lk::saves
