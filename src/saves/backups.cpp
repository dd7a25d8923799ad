// Making and listing backups, and the backup folder menu.
#include "saves/backups.h"

#include "base/clock.h"
#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/wintext.h"
#include "base/write_refused.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/core/backup_name.h"
#include "saves/path_dialog.h"
#include "saves/save_folders.h"

namespace lk::saves {

namespace set = settings;

void FillBackupList(Saves& sv) { AppendBackupEntries(sv.backup.entries, BackupListBox(sv), BackupFolder(sv)); }

void ClearBackupList(Saves& sv) {
  ClearEntries(sv);
  sv.backup.listFilled = false;
}

std::string BackupFolder(Saves& sv) {
  return sv.backup.customFolder.empty() ? sv.loc.saveParent : sv.backup.customFolder;
}

void BackUp(Saves& sv, bool automatic) {
  if (!FolderExists(sv.loc.SaveFolder())) {  // the folder that is copied
    Error("您还没有游戏进度。");
    return;
  }
  if (sv.ui->TimerRunning(kBackupCooldown)) return;
  if (const std::string& custom = sv.backup.customFolder; !custom.empty()) {
    if (!FolderExists(custom)) {
      Error("备份失败。\r\n备份文件夹不存在:\r\n" + custom);
      return;
    }
    // A backup would copy itself into itself.
    if (IsSameOrInside(W(custom), W(sv.loc.SaveFolder()))) {
      Error("备份失败。\r\n备份文件夹在存档文件夹之内，备份会把自己也复制进去。");
      return;
    }
  }
  std::string name = BackupName(NowLocal());
  if (automatic) name += kAutoSuffix;
  BackupResult result = MakeBackupFolder(sv.loc.SaveFolder(), BackupFolder(sv), name);
  if (result == BackupResult::kDone) {
    // The list is never read again from disk after a backup: the entry is appended.
    AddEntry(sv, EntryOfFolderName(name));
    OverwritePruning(sv);
  }
  sv.ui->SetTimerInterval(kBackupCooldown, kCooldownMs);
  if (result == BackupResult::kExists)
    Error("备份失败。\r\n同名的备份已存在。");
  else if (result == BackupResult::kFailed)
    Error("备份失败。" + WriteRefusedReason(BackupFolder(sv)));
}

void OnBackupClick(Saves& sv) { BackUp(sv, false); }

void OnCooldownTick(Saves& sv) { sv.ui->SetTimerInterval(kBackupCooldown, 0); }

namespace {
void Refill(Saves& sv) {
  AppendBackupEntries(sv.backup.entries, BackupListBox(sv), BackupFolder(sv), true);
}

void UseSameFolder(Saves& sv) {
  sv.ui->CheckMenu(mi::与存档同目录, true);
  sv.ui->CheckMenu(mi::自定义, false);
  sv.backup.customFolder.clear();
  set::Set("BackUpMode", "0");
}
}  // namespace

void OnSameFolderMenu(Saves& sv) {
  UseSameFolder(sv);
  Refill(sv);
}

void OnCustomFolderMenu(Saves& sv) {
  sv.ui->CheckMenu(mi::与存档同目录, false);
  sv.ui->CheckMenu(mi::自定义, true);
  std::string chosen = ChooseFolder("请选择存放存档备份的文件夹。");
  set::Set("BackUpMode", "0");
  if (!chosen.empty()) {
    sv.backup.customFolder = WithBackslash(chosen);
    set::Set("BackUpMode", "1");
    set::Set("BackUpPath", sv.backup.customFolder);
    Msg("设置成功。", "");
  } else {
    Msg("设置失败。", "");
    UseSameFolder(sv);
  }
  Refill(sv);
}

void OnOpenBackupFolderMenu(Saves& sv) { OpenFolder(BackupFolder(sv)); }

void BackupFolderAtStart(Saves& sv) {
  if (set::Get("BackUpMode") == "1") {
    sv.ui->CheckMenu(mi::自定义, true);
    sv.backup.customFolder = set::Get("BackUpPath");
  } else {
    sv.ui->CheckMenu(mi::与存档同目录, true);
  }
}

}  // namespace lk::saves
