// Restoring and deleting backups, with the arm-then-confirm protection.
#include "base/core/gbk.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "game/game.h"
#include "game/process.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backups.h"

namespace lk::saves {

namespace set = settings;

namespace {

constexpr const char* kRestoreIdle = "读取选中备份";
constexpr const char* kDeleteIdle = "删除选中备份";

bool Protected(Saves& sv) { return sv.ui->MenuChecked(mi::读取删除保护); }

// Arms a button: its caption counts down from 3, one step per tick of its timer.
void Arm(Saves& sv, int button, int timer, const char* armed) {
  SetCaption(sv.ui->Ctl(button), std::string(armed) + "(" + std::to_string(kCountdownSeconds) + ")");
  sv.ui->SetTimerInterval(timer, kCountdownTickMs);
}

void CountDown(Saves& sv, int& countdown, int button, int timer, const char* armed, const char* idle) {
  --countdown;
  SetCaption(sv.ui->Ctl(button), std::string(armed) + "(" + std::to_string(countdown) + ")");
  if (countdown <= 0) {
    SetCaption(sv.ui->Ctl(button), idle);
    sv.ui->SetTimerInterval(timer, 0);
    countdown = kCountdownSeconds;
  }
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
  HWND button = sv.ui->Ctl(mw::按钮_读取);
  if (CaptionIs(button, kRestoreIdle) && Protected(sv)) {
    Arm(sv, mw::按钮_读取, kRestoreCountdown, "确定读取?");
    return;
  }
  sv.ui->SetTimerInterval(kRestoreCountdown, 0);
  sv.backup.restoreCountdown = kCountdownSeconds;

  std::string name = FolderNameOf(ListText(list, selected[0]));
  RestoreResult result = RestoreResult::kNoBackup;
  std::string oldSaveAt;
  if (!name.empty() && !BackupFolder(sv).empty())
    result = RestoreFolder(WithBackslash(BackupFolder(sv)) + name, sv.loc.SaveFolder(), &oldSaveAt);
  switch (result) {
    case RestoreResult::kDone: ReportRestored(sv); break;
    case RestoreResult::kNoBackup: Error("读取失败。\r\n这个备份已经不存在了，存档没有改动。"); break;
    case RestoreResult::kFailed: Error("读取失败。\r\n存档没有改动。"); break;
    case RestoreResult::kOldSaveAside: Error("读取失败。\r\n原存档没能放回原处，现在位于:\r\n" + oldSaveAt); break;
  }
  SetCaption(button, kRestoreIdle);
  PumpPendingMessages();
}

void OnRestoreTick(Saves& sv) {
  CountDown(sv, sv.backup.restoreCountdown, mw::按钮_读取, kRestoreCountdown, "确定读取?", kRestoreIdle);
}

void OnDeleteClick(Saves& sv) {
  HWND list = BackupListBox(sv);
  std::vector<int> selected = SelectedIndexes(list);
  if (selected.empty()) {
    Error("未选择任何存档。");
    return;
  }
  HWND button = sv.ui->Ctl(mw::按钮_删除);
  if (CaptionIs(button, kDeleteIdle) && Protected(sv)) {
    Arm(sv, mw::按钮_删除, kDeleteCountdown, "确定删除?");
    return;
  }
  sv.ui->SetTimerInterval(kDeleteCountdown, 0);
  sv.backup.deleteCountdown = kCountdownSeconds;
  bool deleted = DeleteEntries(list, BackupFolder(sv), selected);
  SetCaption(button, kDeleteIdle);
  if (!deleted) Error("删除失败。");
}

bool DeleteEntries(HWND list, const std::string& folder, const std::vector<int>& selected) {
  // From the highest index down, so the indexes still to come stay valid. An entry
  // whose folder is not a backup, or could not be moved aside, stays in the list; the
  // list is drawn once at the end.
  bool all = true;
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  for (size_t k = selected.size(); k-- > 0;) {
    int index = selected[k];
    if (EntryGoes(DeleteBackup(folder, FolderNameOf(ListText(list, index)))))
      ListDelete(list, index);
    else
      all = false;
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return all;
}

void OnDeleteTick(Saves& sv) {
  CountDown(sv, sv.backup.deleteCountdown, mw::按钮_删除, kDeleteCountdown, "确定删除?", kDeleteIdle);
}

void OnProtectMenu(Saves& sv) {
  bool on = !sv.ui->MenuChecked(mi::读取删除保护);
  sv.ui->CheckMenu(mi::读取删除保护, on);
  set::Set("BackUpProtect", on ? "1" : "0");
}

void OnHelpClick(Saves& sv) {
  Msg("本功能仅为备份存档.. 并非保存游戏\r\n..游戏会在每天早晨自动存档\r\n\r\n如需即时保存游戏,请使用[嵌入式一键存档]", "");
  SetFocus(BackupListBox(sv));
}

void ProtectAtStart(Saves& sv) {
  if (set::Get("BackUpProtect").empty()) set::Set("BackUpProtect", "1");
  if (set::Get("BackUpProtect") == "1") OnProtectMenu(sv);
}

}  // namespace lk::saves
