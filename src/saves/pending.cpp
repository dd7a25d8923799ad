// Backup handlers not yet written.
#include "saves/backups.h"

namespace lk::saves {
void FillBackupList(MainWindow&) {}
void ClearBackupList(MainWindow& mw) { mw.backup.listFilled = false; }
std::string BackupFolder(MainWindow& mw) { return mw.loc.saveParent; }
void BackUp(MainWindow&, bool) {}
void OnCooldownTick(MainWindow&) {}
void OnSameFolderMenu(MainWindow&) {}
void OnCustomFolderMenu(MainWindow&) {}
void OnOpenBackupFolderMenu(MainWindow&) {}
void OnRestoreClick(MainWindow&) {}
void OnDeleteClick(MainWindow&) {}
void OnRestoreTick(MainWindow&) {}
void OnDeleteTick(MainWindow&) {}
void OnProtectMenu(MainWindow&) {}
void OnHelpClick(MainWindow&) {}
void OnTimedSwitch(MainWindow&) {}
void OnTimedTick(MainWindow&) {}
void OnMinutesChanged(MainWindow&) {}
void OnOverwriteMenu(MainWindow&) {}
void OnLimitMenu(MainWindow&) {}
void OverwritePruning(MainWindow&) {}
void ApplyMinutesAtStart(MainWindow&) {}
void ApplyBackupFolderAtStart(MainWindow&) {}
void ApplyOverwriteAtStart(MainWindow&) {}
void ApplyProtectAtStart(MainWindow&) {}
}  // namespace lk::saves
