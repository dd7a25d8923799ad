#pragma once
// What every script patch shares: the files it touches, the marker texts by which the
// program recognises its own changes, the messages, and the only operations through
// which a script text is changed.
//
// Script texts are the files' raw bytes: no byte-order mark handling, no line-end
// normalisation. The game's own scripts are UTF-8 and every piece searched for is
// ASCII, so searches compare plain bytes (an ASCII byte never sits inside a UTF-8
// sequence). Positions are 0-based byte offsets; std::string::npos means "none".
#include <optional>
#include <string>
#include <string_view>

namespace lk::patches {

// Files, relative to the game root.
inline constexpr std::string_view kMainScriptFile = "data\\scripts\\main.lua";
inline constexpr std::string_view kMainScriptBackupFile = "data\\scripts\\main.ManagerBak";
inline constexpr std::string_view kOneKeySaveFile = "data\\scripts\\OneKeySave.lua";
inline constexpr std::string_view kGameLogicFile = "data\\scripts\\gamelogic.lua";
inline constexpr std::string_view kModSettingsFile = "mods\\modsettings.lua";
inline constexpr std::string_view kModsFolder = "mods\\";
// Files in the program's data folder.
inline constexpr std::string_view kEraseBlockBackupFile = "CancelEraseFile.bak";
inline constexpr std::string_view kModsTempFolder = "mods_tmp";

// Marker texts.
inline constexpr std::string_view kOneKeySaveHook = "require(\"OneKeySave\");";
inline constexpr std::string_view kFormatMarker = "--new";
inline constexpr std::string_view kSingleSaveName = "latest";
inline constexpr std::string_view kKeepSaveMarker = "--CancelFileErase";
inline constexpr std::string_view kGameVersionMarker = "--larderkeepGameVerCheck_CEF";

// Line break the program inserts.
inline constexpr std::string_view kCrLf = "\r\n";

// Messages shared by the patch features (GBK).
inline constexpr std::string_view kErrorTitle = "错误";
inline constexpr std::string_view kInstallDoneRestart = "嵌入成功。\r\n请重启游戏以使其生效。\r\n按确认钮将重启。";
inline constexpr std::string_view kInstallDone = "嵌入成功。";
inline constexpr std::string_view kUninstallConfirm = "确定卸载?";
inline constexpr std::string_view kUninstallDoneRestart = "卸载成功。\r\n请重启游戏以使其生效。";
inline constexpr std::string_view kUninstallDone = "卸载成功。";
inline constexpr std::string_view kOneKeySaveAlreadyInstalled = "您已安装过[嵌入式一键存档]。";
inline constexpr std::string_view kOneKeySaveNotInstalled = "您还没有安装过[嵌入式一键存档]。";
inline constexpr std::string_view kKeepSaveAlreadyInstalled = "您已安装过[死后不删档]。";
inline constexpr std::string_view kKeepSaveNotInstalled = "您还没有安装过[死后不删档]。";
// A script the game cannot start without is missing or empty: not the game's scripts
// folder. The file's path follows.
inline constexpr std::string_view kGameScriptMissing = "游戏脚本不存在或为空，请检查游戏根目录。\r\n什么也没有写入:\r\n";

// First occurrence of piece in text, or npos. An empty piece is never found.
size_t Find(std::string_view text, std::string_view piece);

// First occurrence of piece at or after from, ASCII letters compared without regard to
// case; npos when none. An empty piece is never found.
size_t FindNoCase(std::string_view text, std::string_view piece, size_t from = 0);

// The text holds the piece somewhere (also inside a comment or a longer line).
bool Contains(std::string_view text, std::string_view piece);

// text + CR LF + line, whatever the text ends with (an empty text gives CR LF + line).
std::string AppendLine(std::string_view text, std::string_view line);

// Every occurrence of piece deleted, scanning left to right without overlap; ASCII
// letters match without regard to case, all other bytes exactly. An empty piece
// changes nothing.
std::string RemoveAll(std::string_view text, std::string_view piece);

// Byte range [pos, pos + length) of the text between the first occurrence of start
// and the first occurrence of end at or after the end of that start; nullopt when
// start is absent or no end follows it.
struct Span {
  size_t pos;
  size_t length;
};
std::optional<Span> SpanBetween(std::string_view text, std::string_view start, std::string_view end);

// The bytes of SpanBetween; empty when start is absent or no end follows it.
std::string TextBetween(std::string_view text, std::string_view start, std::string_view end);

// The text with exactly the SpanBetween range replaced by replacement; start and end
// stay. Unchanged when start is absent or no end follows it.
std::string ReplaceBetween(std::string_view text, std::string_view start, std::string_view end,
                           std::string_view replacement);

// length bytes from pos replaced by replacement; length is cut at the end of the text,
// pos == size appends. A pos beyond the end leaves the text unchanged.
std::string ReplaceAt(std::string_view text, size_t pos, size_t length, std::string_view replacement);

}  // namespace lk::patches
