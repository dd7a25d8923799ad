// Keep save after death: "嵌入" and "卸载" of the group "死后不删档".
#include "base/core/textconv.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "patches/core/keep_save.h"
#include "patches/script_files.h"

namespace lk::patches {

namespace {
std::string BackupFile() { return settings::DataFolder() + std::string(kEraseBlockBackupFile); }
std::string S(std::string_view v) { return std::string(v); }
// The game's own erase block; a missing backup reads as empty, but one that is there
// and cannot be read must not be taken for a missing one.
ReadStatus ReadBackup(std::string& backup) {
  ReadStatus st = ReadScript(BackupFile(), backup);
  if (st == ReadStatus::Unreadable) ReadFailed(BackupFile());
  return st;
}
}  // namespace

void InstallKeepSaveClick(Patches& p) {
  if (!game::EnsureGameRoot(*p.game)) return;
  std::string path = GameFile(p, kGameLogicFile);
  std::string text;
  if (!ReadGameScript(path, text)) return;
  if (HasKeepSave(text)) {
    Error(S(kKeepSaveAlreadyInstalled));
    return;
  }
  if (!AskOkCancel(Convert(S(kKeepSaveNotice)), Convert(S(kKeepSaveNoticeTitle)))) return;
  std::string backup;
  ReadStatus hadBackup = ReadBackup(backup);
  if (hadBackup == ReadStatus::Unreadable) return;
  KeepSaveInstall r = InstallKeepSave(text, backup);
  if (r.status == KeepSaveStatus::kUnsupported) {
    Error(S(kKeepSaveUnsupported));
    return;
  }
  if (r.status != KeepSaveStatus::kDone) return;
  // The backup first: without it the patch could never be taken back.
  if (r.writeBackup && !WriteScript(BackupFile(), r.backup)) {
    WriteFailed("嵌入失败。", BackupFile());
    return;
  }
  if (!WriteScript(path, r.script)) {
    // Nothing changed after all: the backup goes back to what it was.
    if (r.writeBackup) {
      if (hadBackup == ReadStatus::Ok)
        WriteScript(BackupFile(), backup);
      else
        RemoveFile(BackupFile());
    }
    WriteFailed("嵌入失败。", path);
    return;
  }
  Report(p, kInstallDoneRestart, kInstallDone);
}

void UninstallKeepSaveClick(Patches& p) {
  if (!game::EnsureGameRoot(*p.game)) return;
  std::string path = GameFile(p, kGameLogicFile);
  std::string text;
  if (!ReadGameScript(path, text)) return;
  if (!HasKeepSave(text)) {
    Error(S(kKeepSaveNotInstalled));
    return;
  }
  if (!AskOkCancel(S(kUninstallConfirm), "")) return;
  std::string backup;
  if (ReadBackup(backup) == ReadStatus::Unreadable) return;
  KeepSaveUninstall r = UninstallKeepSave(text, backup);
  if (r.status == KeepSaveStatus::kNoBackup) {
    Error(S(kKeepSaveNoBackup));
    return;
  }
  if (r.status == KeepSaveStatus::kUnsupported) {
    Error(S(kKeepSaveUnsupported));
    return;
  }
  if (r.status != KeepSaveStatus::kDone) return;
  if (!WriteScript(path, r.script)) {
    WriteFailed("卸载失败。", path);
    return;
  }
  Report(p, kUninstallDoneRestart, kUninstallDone);
}

}  // namespace lk::patches
