#pragma once
// The Windows-free rules of the mod installer: what a drop delivers, which items are
// folders and archives, which archive entries may be unpacked, the registration lines
// of mods\modsettings.lua, WinRAR's command line and the result shown on the label.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "patches/core/script_text.h"

namespace lk::patches {

// Drop label texts (GBK).
inline constexpr std::string_view kDropPrompt = "将需要添加的MOD拖入这里";
inline constexpr std::string_view kDropDone = "安装完毕。";
inline constexpr std::string_view kDropFailed = "安装失败。";
inline constexpr std::string_view kDropSomeFailed = "部分MOD安装失败。";

inline constexpr std::string_view kRegistrationStart = "ModManager:AddMod(";
inline constexpr std::string_view kRarExe = "rar.exe";
// Left in the temp folder by some archives; deleted before the folder is removed.
inline constexpr std::string_view kTempLeftovers[] = {"campres\\.gitattributes", "campres\\.gitignore"};

// One dropped item is its full path; several are each followed by CR LF.
struct DroppedList {
  std::vector<std::string> items;  // the full paths, in the shell's order, none empty
  bool several = false;            // the text held CR LF
};
DroppedList SplitDroppedList(std::string_view text);

// A folder item: the attributes masked to read-only, hidden, system, directory and
// archive are exactly "directory". The invalid-attributes value (all bits) is no folder.
bool IsFolderItem(std::uint32_t attributes);

enum class ArchiveKind { kNone, kRar, kZip };
// By the last four bytes, case-sensitive: ".rar" or ".zip" (".ZIP" is not an archive).
ArchiveKind ArchiveKindOf(std::string_view item);

// The mod folder name of a dropped folder: the part after the last backslash (GBK
// aware). Empty when that is not a usable name ("", "." or "..").
std::string ModFolderName(std::string_view path);

// ModManager:AddMod("<folder>"). A backslash or double quote byte of the name (a GBK
// trail byte can be 0x5C) is escaped with a backslash, so Lua reads back exactly the
// name's bytes instead of ending the string early; other names stand unchanged.
std::string ModRegistrationLine(std::string_view folder);

// The settings text holds the registration line of that folder.
bool HasModRegistration(std::string_view modSettings, std::string_view folder);

// The settings text with CR LF + the registration line appended, unless the line is
// there already or the name is empty (then unchanged). A missing file is passed as
// empty text and comes back as CR LF + the line.
std::string RegisterMod(std::string_view modSettings, std::string_view folder);

// An archive entry that may be unpacked under the temp folder: not empty, no leading
// slash or backslash, no colon (drive letters, streams), no control bytes, and no part
// made of two or more dots (with or without blanks) between slashes of either kind.
// Every 0x5C byte counts as a separator, so a name that is unsafe in any reading is
// refused.
bool IsSafeEntryName(std::string_view name);

// The entry's path relative to the destination with backslashes ("a/b/" -> "a\b\").
// Empty for an unsafe name.
std::string EntryRelativePath(std::string_view name);

// WinRAR's rar.exe from the default value of HKCR\WinRAR\DefaultIcon ("C:\…\WinRAR.exe,0"):
// everything up to the last backslash + "rar.exe". A leading quote is dropped. Empty when
// there is no backslash. Whether the file exists is the caller's test.
std::string RarPathFromDefaultIcon(std::string_view value);

// "<rar>" x -y "<archive>" "<destination>", the destination without a trailing
// backslash (it would escape the closing quote). The rar path is quoted so that a
// path with blanks is not tried piece by piece. Empty when rar is empty.
std::string RarCommandLine(std::string_view rar, std::string_view archive, std::string_view destination);

// The drop label after a drop.
std::string_view DropResultText(bool extractFailed, bool several);

}  // namespace lk::patches
