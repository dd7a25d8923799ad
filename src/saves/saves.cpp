// The saves subsystem's handlers and its start-up steps that belong to no single window.
#include "saves/saves.h"

#include "base/prompt.h"
#include "base/settings.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backup_tip.h"
#include "saves/backups.h"
#include "saves/path_dialog.h"
#include "saves/save_folders.h"

namespace lk::saves {

bool OnCommand(Saves& sv, int id, int notify) {
  switch (id) {
    // Game root and save folder.
    case mw::按钮1: OnResetPath(sv); return true;
    case mw::按钮_存档目录: OnOpenSaveFolder(sv); return true;
    case mw::按钮_游戏目录: OnOpenGameFolder(sv); return true;

    // Backups.
    case mw::按钮_备份: BackUp(sv, false); return true;
    case mw::按钮_读取: OnRestoreClick(sv); return true;
    case mw::按钮_删除: OnDeleteClick(sv); return true;
    case mw::按钮_定时备份: OnTimedSwitch(sv); return true;
    case mw::按钮4: OnHelpClick(sv); return true;
    case mw::编辑框1:
      if (notify == EN_CHANGE) OnMinutesChanged(sv);
      return true;
    case mi::与存档同目录: OnSameFolderMenu(sv); return true;
    case mi::自定义: OnCustomFolderMenu(sv); return true;
    case mi::打开存档备份目录: OnOpenBackupFolderMenu(sv); return true;
    case mi::读取删除保护: OnProtectMenu(sv); return true;
    case mi::覆盖模式: OnOverwriteMenu(sv); return true;
    case mi::排除条件设置: OnLimitMenu(sv); return true;
  }
  return false;
}

bool OnTimer(Saves& sv, int id) {
  switch (id) {
    case kBackupCooldown: OnCooldownTick(sv); return true;
    case kTimedBackup: OnTimedTick(sv); return true;
    case kRestoreCountdown: OnRestoreTick(sv); return true;
    case kDeleteCountdown: OnDeleteTick(sv); return true;
  }
  return false;
}

bool StatusLabelColor(Saves& sv, HWND control, COLORREF& color) {
  if (GetDlgCtrlID(control) != mw::标签1) return false;
  color = sv.statusColor;
  return true;
}

void ResetCountdownsAtStart(Saves& sv) {
  sv.backup.restore.remaining = kCountdownSeconds;
  sv.backup.remove.remaining = kCountdownSeconds;
}

void CleanLeftoversAtStart(Saves& sv) {
  if (sv.loc.saveParent.empty()) return;
  for (const std::string& kept : CleanLeftovers(BackupFolder(sv), sv.loc.SaveFolder()))
    Msg("上次读取备份时，原存档没能放回原处，现在位于:\r\n" + kept, "");
}

void BackupListAtStart(Saves& sv) {
  if (!sv.backup.listFilled) {
    FillBackupList(sv);
    sv.backup.listFilled = true;
  }
  CreateBackupTips(sv);
}

void FirstWindowAtStart(Saves& sv) {
  if (!settings::Get("GameVersion").empty())
    ShowWindow(sv.ui->hwnd, SW_SHOW);
  else
    ShowWindow(PathDialog(sv), SW_SHOW);
}

void DestroyWindows(Saves& sv) {
  DestroyBackupTips(sv);
  if (sv.pathDialog) DestroyWindow(sv.pathDialog);
  sv.pathDialog = nullptr;
}

}  // namespace lk::saves
