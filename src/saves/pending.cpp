// Backup handlers not yet written.
#include "saves/backups.h"

#include "base/settings.h"

namespace lk::saves {
void FillBackupList(MainWindow&) {}
// Clearing the flag is what makes the dialog's next confirm call FillBackupList.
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
// A toggle: it reads the menu's check mark, inverts it, and stores the new state as "1" or "0".
void OnProtectMenu(MainWindow& mw) {
  bool on = !mw.MenuChecked(mi::读取删除保护);
  mw.CheckMenu(mi::读取删除保护, on);
  settings::Set("BackUpProtect", on ? "1" : "0");
}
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
void ApplyProtectAtStart(MainWindow& mw) {
  // A missing setting counts as on and is written out, so protection is on by default.
  if (settings::Get("BackUpProtect").empty()) settings::Set("BackUpProtect", "1");
  // OnProtectMenu flips the mark, so this relies on the item being unchecked at start: unchecked
  // becomes checked and "1" is stored again. Calling it twice would turn protection off.
  if (settings::Get("BackUpProtect") == "1") OnProtectMenu(mw);
}
}  // namespace lk::saves
