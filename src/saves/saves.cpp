// The saves subsystem's start-up steps that belong to no single window, and its label colour.
#include "saves/saves.h"

#include "base/core/gbk.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backup_tip.h"
#include "saves/backups.h"
#include "saves/path_dialog.h"
#include "saves/save_folders.h"

#include <vector>

namespace lk::saves {

// Carries the saves state through start-up and shutdown: stored options are read into the shared
// Saves and mirrored in the menu, leftovers of an interrupted run are cleaned, the backup list and
// its tooltips are set up, and the first window is shown. The steps rely on the order given in
// saves.h.
bool StatusLabelColor(Saves& sv, HWND control, COLORREF& color) {
  if (GetDlgCtrlID(control) != mw::标签1) return false;
  color = sv.statusColor;
  return true;
}

void ResetCountdownsAtStart(Saves& sv) {
  sv.backup.restore.remaining = kCountdownSeconds;
  sv.backup.remove.remaining = kCountdownSeconds;
}

void OptionsAtStart(Saves& sv) {
  std::vector<std::string> v = settings::GetSeveral({"owMode", "owMAX", "BackUpProtect"});
  // Anything but "1", an empty value included, leaves overwrite mode off.
  sv.backup.overwrite = v[0] == "1";
  sv.ui->CheckMenu(mi::覆盖模式, sv.backup.overwrite);
  sv.ui->EnableMenu(mi::排除条件设置, sv.backup.overwrite);
  // An empty owMAX keeps the limit of 4 that BackupState starts with.
  if (!v[1].empty()) sv.backup.overwriteLimit = ToInt(v[1]);
  // Empty is stored as "1" once the window shows.
  sv.backup.protect = v[2].empty() || v[2] == "1";
  sv.ui->CheckMenu(mi::读取删除保护, sv.backup.protect);
}

void StoreOptionsAfterShown(Saves& sv) {
  // Protection that is off writes nothing, so a stored "0" stays as it is.
  if (sv.backup.protect) settings::Set("BackUpProtect", "1");
}

void CleanLeftoversAtStart(Saves& sv) {
  // Without a parent, SaveFolder() would be the bare leaf, a relative path.
  if (sv.loc.saveParent.empty()) return;
  for (const std::string& kept : CleanLeftovers(BackupFolder(sv), sv.loc.SaveFolder()))
    Msg("上次读取备份时，原存档没能放回原处，现在位于:\r\n" + kept, "");
}

void BackupListAtStart(Saves& sv) {
  // A repeated call must not fill the list twice.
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
  // Cleared so that a second call does not destroy a stale handle.
  sv.pathDialog = nullptr;
}

}  // namespace lk::saves
