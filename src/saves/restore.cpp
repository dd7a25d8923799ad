// Restoring and deleting backups, with the arm-then-confirm protection.
#include "base/core/gbk.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/write_refused.h"
#include "game/game.h"
#include "game/process.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backups.h"

namespace lk::saves {

namespace set = settings;

namespace {

// With protection on, the first click only arms the button (true: the click is used up);
// the second click within the countdown goes ahead. Either way the button is idle again
// when the click goes ahead.
bool ArmFirst(Saves& sv, Confirm& c) {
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

void CountDown(Saves& sv, Confirm& c) {
  --c.remaining;
  SetCaption(sv.ui->Ctl(c.button), std::string(c.armedText) + "(" + std::to_string(c.remaining) + ")");
  if (c.remaining <= 0) Disarm(sv, c);
}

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
  if (ArmFirst(sv, sv.backup.restore)) return;

  const std::vector<std::string>& entries = sv.backup.entries;
  std::string name = (size_t)selected[0] < entries.size() ? FolderNameOf(entries[(size_t)selected[0]]) : "";
  RestoreResult result = RestoreResult::kNoBackup;
  std::string oldSaveAt;
  if (!name.empty() && !BackupFolder(sv).empty())
    result = RestoreFolder(WithBackslash(BackupFolder(sv)) + name, sv.loc.SaveFolder(), &oldSaveAt);
  switch (result) {
    case RestoreResult::kDone: ReportRestored(sv); break;
    case RestoreResult::kNoBackup: Error("读取失败。\r\n这个备份已经不存在了，存档没有改动。"); break;
    case RestoreResult::kFailed: Error("读取失败。\r\n存档没有改动。" + WriteRefusedReason(sv.loc.saveParent)); break;
    case RestoreResult::kOldSaveAside: Error("读取失败。\r\n原存档没能放回原处，现在位于:\r\n" + oldSaveAt); break;
  }
  PumpPendingMessages();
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
  DeleteResult why = DeleteResult::kUntouched;
  bool deleted = DeleteEntries(sv.backup.entries, list, BackupFolder(sv), selected, &why);
  if (!deleted) Error(DeleteFailedText(why) + (why == DeleteResult::kRefused ? "" : WriteRefusedReason(BackupFolder(sv))));
}

std::string DeleteFailedText(DeleteResult failure) {
  if (failure == DeleteResult::kRefused) return "删除失败。\r\n这不是本程序的备份，没有删除它。";
  return "删除失败。\r\n备份中有文件正被其他程序使用，或没有删除它的权限。";
}

bool DeleteEntries(std::vector<std::string>& entries, HWND list, const std::string& folder,
                   const std::vector<int>& selected, DeleteResult* failure) {
  // From the highest index down, so the indexes still to come stay valid. An entry
  // whose folder is not a backup, or could not be moved aside, stays in the list; the
  // list is drawn once at the end.
  bool all = true;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (size_t k = selected.size(); k-- > 0;) {
    size_t index = (size_t)selected[k];
    DeleteResult r = index < entries.size() ? DeleteBackup(folder, FolderNameOf(entries[index])) : DeleteResult::kRefused;
    if (EntryGoes(r)) {
      RemoveEntry(entries, list, index);
    } else {
      all = false;
      if (failure) *failure = r;
    }
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return all;
}

void OnDeleteTick(Saves& sv) { CountDown(sv, sv.backup.remove); }

void Disarm(Saves& sv, Confirm& c) {
  c.armed = false;
  c.remaining = kCountdownSeconds;
  sv.ui->SetTimerInterval(c.timer, 0);
  SetCaption(sv.ui->Ctl(c.button), c.idleText);
}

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
