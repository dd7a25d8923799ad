#include "patches/core/keep_save.h"

namespace lk::patches {

std::string EraseBlock(std::string_view gameLogic) {
  return TextBetween(gameLogic, kEraseStartAnchor, kEraseEndAnchor);
}

bool HasEraseBlock(std::string_view gameLogic) {
  return SpanBetween(gameLogic, kEraseStartAnchor, kEraseEndAnchor).has_value();
}

bool HasKeepSave(std::string_view gameLogic) { return Contains(gameLogic, kKeepSaveMarker); }

KeepSaveInstall InstallKeepSave(std::string_view gameLogic, std::string_view backup) {
  KeepSaveInstall r;
  if (HasKeepSave(gameLogic)) {
    r.status = KeepSaveStatus::kAlreadyInstalled;
    return r;
  }
  // Other game versions word the branch differently; patching blind would only leave a
  // marker and an empty backup behind.
  if (!HasEraseBlock(gameLogic)) {
    r.status = KeepSaveStatus::kUnsupported;
    return r;
  }
  std::string text(gameLogic);
  bool marked = Contains(text, kGameVersionMarker);
  if (!marked || backup.empty()) {
    r.writeBackup = true;
    r.backup = EraseBlock(text);
  }
  if (!marked) text = AppendLine(text, kGameVersionMarkerLine);
  r.script = ReplaceBetween(text, kEraseStartAnchor, kEraseEndAnchor, kKeepSaveBlock);
  return r;
}

KeepSaveUninstall UninstallKeepSave(std::string_view gameLogic, std::string_view backup) {
  KeepSaveUninstall r;
  if (!HasKeepSave(gameLogic)) {
    r.status = KeepSaveStatus::kNotInstalled;
  } else if (backup.empty()) {
    // Putting back nothing would keep saves after death while the marker, the only
    // record, is gone: the uninstall would only look done.
    r.status = KeepSaveStatus::kNoBackup;
  } else if (!HasEraseBlock(gameLogic)) {
    r.status = KeepSaveStatus::kUnsupported;
  } else {
    r.script = ReplaceBetween(gameLogic, kEraseStartAnchor, kEraseEndAnchor, backup);
  }
  return r;
}

}  // namespace lk::patches
