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
// Instead of the prompt while the system keeps the shell's drops away (this program runs
// as administrator, Explorer does not).
inline constexpr std::string_view kDropRefusedPrompt = "以管理员身份运行时无法拖入MOD";
inline constexpr std::string_view kDropWorking = "安装中..";
inline constexpr std::string_view kDropDone = "安装完毕。";
inline constexpr std::string_view kDropFailed = "安装失败。";
inline constexpr std::string_view kDropSomeFailed = "部分MOD安装失败。";
inline constexpr std::string_view kDropNothing = "没有找到可安装的MOD。";

// Messages of a refused install; the item's path follows on the next line.
inline constexpr std::string_view kNoSpaceText = "磁盘空间不足，无法安装:";
inline constexpr std::string_view kOversizedText = "压缩包内的文件比它记录的大小更大，无法安装:";
inline constexpr std::string_view kReservedNameText =
    "压缩包内有 Windows 不能使用的文件名（如 CON、aux.lua，或以点、空格结尾的名字），无法安装:";

// A folder is a mod when it holds this file.
inline constexpr std::string_view kModInfo = "modinfo.lua";

// Space left free on a drive when unpacking or copying a mod, so a large mod never
// fills the disk to the last byte.
inline constexpr std::uint64_t kFreeSpaceMargin = 64ull << 20;
// What may be written to a drive with that much free space.
std::uint64_t RoomLeft(std::uint64_t freeBytes);
// a + b, held at the largest value instead of wrapping (stated sizes come from archives).
std::uint64_t AddSizes(std::uint64_t a, std::uint64_t b);

inline constexpr std::string_view kRegistrationStart = "ModManager:AddMod(";
inline constexpr std::string_view kRarExe = "rar.exe";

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
// By the last four bytes in any case: ".rar" or ".zip" (".ZIP" too).
ArchiveKind ArchiveKindOf(std::string_view item);
// The mod name of an archive whose root holds modinfo.lua: its file name without the
// extension ("C:\dl\MyMod.zip" -> "MyMod"). Empty when nothing usable is left.
std::string ArchiveModName(std::string_view archive);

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

// A name Windows cannot give a file or folder: a device name (CON, PRN, AUX, NUL, COM1
// to COM9, LPT1 to LPT9, CONIN$, CONOUT$; in any case, also with an extension or blanks
// before it: "aux.lua", "nul .txt"), or one that ends in a dot or a blank. Windows would
// write such an entry somewhere else than its name says, or not at all.
bool IsReservedName(std::string_view part);
// An entry with such a part anywhere in its path (parts between slashes of either kind).
bool HasReservedPart(std::string_view name);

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

// The drop label after a drop: a failure first, then whether anything was installed.
std::string_view DropResultText(bool failed, bool several, bool installedAny = true);

}  // namespace lk::patches
