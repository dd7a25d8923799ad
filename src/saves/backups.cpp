// Making and listing backups, and the backup folder menu.
#include "saves/backups.h"

#include <algorithm>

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
#include "saves/backup_tip.h"
#include "saves/backup_work.h"
#include "saves/core/backup_name.h"
#include "saves/path_dialog.h"
#include "saves/save_folders.h"

namespace lk::saves {

namespace set = settings;

// Makes backups of the save folder, keeps the list of them current, and switches between the
// save's parent folder and a custom one. A backup is checked and planned on the UI thread, copied
// and pruned by a worker job, and reported by a continuation back on the UI thread. Since the user
// can change the backup folder while the job runs, the continuation compares the folder it started
// with against the current one before touching the list.
void FillBackupList(Saves& sv) { AppendBackupEntries(sv.backup.entries, BackupListBox(sv), BackupFolder(sv)); }

void ClearBackupList(Saves& sv) {
  ForgetDescriptions(sv);
  ClearEntries(sv);
  sv.backup.listFilled = false;
}

// An empty customFolder is itself the "same folder" mode; the BackUpMode setting is only read at
// start.
std::string BackupFolder(Saves& sv) {
  return sv.backup.customFolder.empty() ? sv.loc.saveParent : sv.backup.customFolder;
}

namespace {

// Filled by the worker job and read by the continuation, which StartCopy runs only after the job
// has ended, so it needs no lock.
struct BackupOutcome {
  BackupResult result = BackupResult::kFailed;
  bool identical = false;  // a timed backup of a save the newest backup already holds
  CheckedCopyInfo info;
  PruneOutcome pruned;
};

// A timed backup can fail again while its box is still open, so it goes through the notice that
// shows one box at a time.
void ReportBackupFailure(Saves& sv, bool automatic, const std::string& text) {
  if (automatic) TimedBackupFailed(sv, text);
  else Error(text);
}

}  // namespace

void BackUp(Saves& sv, bool automatic) {
  if (!FolderExists(sv.loc.SaveFolder())) {  // the folder that is copied
    Error("您还没有游戏进度。");
    return;
  }
  // Both tests are needed: a copy can outlast the cooldown, and a quick copy can end before it.
  if (sv.ui->TimerRunning(kBackupCooldown) || CopyRunning(sv)) return;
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
  const std::string save = sv.loc.SaveFolder(), folder = BackupFolder(sv);
  // A timed backup of a save that the newest backup already holds would only push an
  // older one out.
  std::string newest = automatic ? NewestBackupName(sv) : "";
  // Stays empty for a manual backup, which therefore skips the comparison and is made even when
  // nothing changed.
  if (!newest.empty()) newest = WithBackslash(folder) + newest;
  PrunePlan plan = PlanPruning(sv, name);
  // Shared by both lambdas, as it must outlive this call. The job captures copies of the paths and
  // the plan and never touches sv.
  auto out = std::make_shared<BackupOutcome>();
  bool started = StartCopy(sv, "备份中", [=](CopyProgress& progress) {
    if (!newest.empty() && SameContent(save, newest)) {
      out->identical = true;
      return;
    }
    out->result = MakeBackupFolder(save, folder, name, &progress, &out->info);
    // Pruning waits for a finished copy, so a failed backup never costs an older one.
    if (out->result == BackupResult::kDone) out->pruned = Prune(plan, folder, out->info.summary);
  }, [&sv, out, name, folder, automatic] {
    if (out->identical) {
      BackupSucceeded(sv);
      return;
    }
    // Not refilled from elsewhere meanwhile, nor from this folder after the copy was in.
    std::string entry = EntryOfFolderName(name);
    bool sameList = BackupFolder(sv) == folder &&
                    std::find(sv.backup.entries.begin(), sv.backup.entries.end(), entry) == sv.backup.entries.end();
    if (out->result == BackupResult::kDone) {
      // The list is never read again from disk after a backup: the entry is appended.
      if (sameList) AddEntry(sv, entry);
      RememberDescription(sv, name, out->info.summary, out->info.bytes);
      // Tests the folder rather than sameList: a refill from this folder during the copy may have
      // listed the pruned backup before it was removed.
      if (BackupFolder(sv) == folder && !out->pruned.name.empty()) ForgetEntry(sv, out->pruned.name, out->pruned.gone);
      // The new backup stands even if the old one could not be removed; only the removal is
      // reported.
      if (!out->pruned.name.empty() && !out->pruned.gone)
        Error(DeleteFailedText(out->pruned.result) +
              (out->pruned.result == DeleteResult::kRefused ? "" : WriteRefusedReason(folder)));
      BackupSucceeded(sv);
    } else if (out->result == BackupResult::kExists) {
      ReportBackupFailure(sv, automatic, "备份失败。\r\n同名的备份已存在。");
    } else if (out->result == BackupResult::kBusy) {
      // The game is still saving: a timed backup simply tries again at the next tick.
      if (automatic && sv.backup.timedOn) RetryTimedAtNextTick(sv);
      else Error("备份失败。\r\n游戏正在写入存档，请稍后再试。");
    } else {
      ReportBackupFailure(sv, automatic, "备份失败。" + WriteRefusedReason(folder));
    }
  });
  // A running copy was already ruled out above, so false here means that no worker started.
  if (!started) {
    ReportBackupFailure(sv, automatic, "备份失败。\r\n无法开始复制(系统资源不足)，请稍后再试。");
    return;
  }
  // Set only once a copy has started, so a refused or failed start can be retried at once.
  sv.ui->SetTimerInterval(kBackupCooldown, kCooldownMs);
}

void OnBackupClick(Saves& sv) { BackUp(sv, false); }

void OnCooldownTick(Saves& sv) { sv.ui->SetTimerInterval(kBackupCooldown, 0); }

namespace {
// Descriptions go first, because the same backup name may mean a different backup in another
// folder.
void Refill(Saves& sv) {
  ForgetDescriptions(sv);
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
  // Mode "1" is stored only after a folder was chosen. Cancelling ends in same-folder mode, even
  // if a custom folder was in use before.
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

// The stored path is taken without a check; BackUp tests that the folder exists each time.
void BackupFolderAtStart(Saves& sv) {
  if (set::Get("BackUpMode") == "1") {
    sv.ui->CheckMenu(mi::自定义, true);
    sv.backup.customFolder = set::Get("BackUpPath");
  } else {
    sv.ui->CheckMenu(mi::与存档同目录, true);
  }
}

}  // namespace lk::saves
