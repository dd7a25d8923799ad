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
}  // namespace

void InstallKeepSaveClick(Patches& p) {
  if (!game::EnsureGameRoot(*p.game)) return;
  std::string path = GameFile(p, kGameLogicFile);
  std::string text = ReadScript(path);
  if (HasKeepSave(text)) {
    Error(S(kKeepSaveAlreadyInstalled));
    return;
  }
  if (!AskOkCancel(Convert(S(kKeepSaveNotice)), Convert(S(kKeepSaveNoticeTitle)))) return;
  KeepSaveInstall r = InstallKeepSave(text, ReadScript(BackupFile()));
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
    WriteFailed("嵌入失败。", path);
    return;
  }
  Report(p, kInstallDoneRestart, kInstallDone);
}

void UninstallKeepSaveClick(Patches& p) {
  if (!game::EnsureGameRoot(*p.game)) return;
  std::string path = GameFile(p, kGameLogicFile);
  std::string text = ReadScript(path);
  if (!HasKeepSave(text)) {
    Error(S(kKeepSaveNotInstalled));
    return;
  }
  if (!AskOkCancel(S(kUninstallConfirm), "")) return;
  KeepSaveUninstall r = UninstallKeepSave(text, ReadScript(BackupFile()));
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
