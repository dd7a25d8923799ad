#pragma once
// Keep save after death: gamelogic.lua's survival branch erases the save when the
// character dies. The install replaces that branch body (the erase block) by a comment
// line and keeps the game's own block in a backup file of the data folder; the
// uninstall puts the backup back. Both are pure text transforms here; the caller reads
// and writes the files.
#include <string>
#include <string_view>

#include "patches/core/script_text.h"

namespace lk::patches {

inline constexpr std::string_view kEraseStartAnchor = "if SaveGameIndex:GetCurrentMode() == \"survival\" then";
inline constexpr std::string_view kEraseEndAnchor = "\telse";  // also ends the block before "\telseif"
inline constexpr std::string_view kKeepSaveBlock = "\r\n\r\n--CancelFileErase\r\n\r\n";
inline constexpr std::string_view kGameVersionMarkerLine = "--larderkeepGameVerCheck_CEF\r\n";

// Notice asked before installing (GBK), and its title.
inline constexpr std::string_view kKeepSaveNoticeTitle = "注意事项";
inline constexpr std::string_view kKeepSaveNotice =
    "嵌入后，\r\n"
    "如果角色死亡、且无法通过其他媒介复活，\r\n"
    "那么角色尸体将一直趴着…      像这样 _(:3」∠)_\r\n"
    "接着请退出存档，即可重新进入。\r\n"
    "\r\n"
    "确定嵌入？";
// The file has no erase block this program knows how to replace.
inline constexpr std::string_view kKeepSaveUnsupported = "您的游戏版本不支持[死后不删档]。\r\n游戏文件未作任何修改。";
// The backup of the game's block is missing, so there is nothing to put back.
inline constexpr std::string_view kKeepSaveNoBackup = "找不到[死后不删档]的备份文件，无法卸载。\r\n游戏文件未作任何修改。";

enum class KeepSaveStatus {
  kDone,              // script (and, when asked, the backup) to be written
  kAlreadyInstalled,  // kKeepSaveAlreadyInstalled; nothing changes
  kNotInstalled,      // kKeepSaveNotInstalled; nothing changes
  kUnsupported,       // kKeepSaveUnsupported: no erase block between the anchors
  kNoBackup,          // kKeepSaveNoBackup: the backup is missing or empty
};

// The game's save-erase block: everything after the start anchor's "then" up to, not
// including, the TAB of the first TAB + "else" after it. Empty when the anchors are not
// both there.
std::string EraseBlock(std::string_view gameLogic);

// The file has an erase block that can be patched: the start anchor, and the end anchor
// after it.
bool HasEraseBlock(std::string_view gameLogic);

// Keep-save installed: the marker stands anywhere in the file.
bool HasKeepSave(std::string_view gameLogic);

struct KeepSaveInstall {
  KeepSaveStatus status = KeepSaveStatus::kDone;
  std::string script;        // the new game logic text (kDone only)
  bool writeBackup = false;  // replace the backup file by backup, before writing script
  std::string backup;        // the game's own erase block, byte for byte
};

// Install on the current game logic text. backup is the current content of the backup
// file (empty when the file is missing). A fresh backup is taken when the game-version
// marker is absent (first install on this copy of the file) and also when the backup
// is missing or empty, since the block in the file is then still the game's own; the
// marker line (CR LF + marker + CR LF) is appended only when it is absent. A file
// without the anchors is refused and left alone.
KeepSaveInstall InstallKeepSave(std::string_view gameLogic, std::string_view backup);

struct KeepSaveUninstall {
  KeepSaveStatus status = KeepSaveStatus::kDone;
  std::string script;  // the new game logic text (kDone only)
};

// Uninstall: the block between the anchors replaced by the backup. A missing or empty
// backup, or a file whose anchors are gone, is refused and the file stays as it is. The
// marker line stays, and so does the backup file.
KeepSaveUninstall UninstallKeepSave(std::string_view gameLogic, std::string_view backup);

}  // namespace lk::patches
