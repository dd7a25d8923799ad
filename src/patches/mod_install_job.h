#pragma once
// What the mod installer's worker thread does with one drop: unpack, find the mods, copy
// them beside the mods folder, swap each in whole and register them. Nothing here touches
// a window; the result goes back to the UI thread.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk::patches {

// Set when the program closes: the worker undoes what it began and ends.
struct StopSignal {
  std::atomic<bool> requested{false};
  HANDLE event = nullptr;  // manual-reset, set with requested (wakes a wait on rar.exe)
  bool Requested() const { return requested.load(); }
};

// --- archives ---

enum class Unpacked {
  kOk,
  kBroken,     // unreadable, damaged (checksum), an unsafe name, a file that could not be written
  kBadName,    // an entry Windows cannot name as the archive does (CON, "aux.lua", "a.")
  kNoSpace,    // the stated sizes do not fit on the destination's drive
  kOversized,  // an entry turned out larger than its stated size
  kStopped,
};
struct UnpackLimits {
  std::uint64_t room = UINT64_MAX;  // bytes that may be written
  const StopSignal* stop = nullptr;
};
// Every entry of the archive below destination (created when missing). Names and stated
// sizes are checked before anything is written; each entry must come out at exactly
// its stated size and, for zip, with its checksum.
Unpacked UnzipTo(const std::string& archive, const std::string& destination, const UnpackLimits& limits);
// The same for RAR4 and RAR5 archives, without WinRAR. Links are not unpacked.
Unpacked UnrarTo(const std::string& archive, const std::string& destination, const UnpackLimits& limits);
// The sum of the stated sizes of a rar archive's files; false when its headers could not
// be read through (WinRAR may still know the archive).
bool RarStatedSize(const std::string& archive, std::uint64_t& total);

// Free bytes on the drive of folder (the test hook's figure when one is set).
std::uint64_t FreeBytes(const std::string& folder);

// --- one drop ---

struct ModJob {
  std::vector<std::string> items;  // full paths, in the shell's order
  bool several = false;            // the dropped list held CR LF
  bool refused = false;            // an item had no GBK form
  std::string gameRoot;
  std::string temp;                // data folder + mods_tmp
  std::string rar;                 // WinRAR's rar.exe, empty without WinRAR
};

struct ModJobResult {
  bool several = false;
  bool failed = false;
  bool installedAny = false;
  std::string unreadable;             // mods\modsettings.lua could not be read
  std::string unwritable;             // mods\modsettings.lua could not be written
  // Messages for the player: a text of mod_install's core and the item it is about.
  std::vector<std::pair<std::string_view, std::string>> problems;
};

// Runs on the worker. Each dropped item is installed whole or not at all; the mods of
// the items that came through are registered in one write, and put back as they were
// when that write fails.
ModJobResult RunModJob(const ModJob& job, const StopSignal& stop);

// The folder below the game's mods folder where new mods are copied before the swap and
// the replaced ones wait to be deleted.
inline constexpr char kStagingName[] = "~larderkeep_install";

}  // namespace lk::patches
