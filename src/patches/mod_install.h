#pragma once
// The mod installer: folders, zip and rar archives dropped on "MOD自动安装" go into the
// game's mods folder and are registered in mods\modsettings.lua. A drop is taken at once;
// the install runs as a worker job, one drop after the other, and its result comes back
// to the UI thread as the job's continuation.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "patches/patches.h"

namespace lk::patches {

// The drop area's files-dropped event. list is the dropped-list text (one path, or each
// path followed by CR LF); refused says that an item could not be passed as GBK text and
// counts as failed. Queues the install and shows that it is working.
void DropFiles(Patches& p, const std::string& list, bool refused = false);
// The drop area: the list is queued for DropFiles once the drop call has returned, so the
// shell never waits on the installer (nor on the game-root question).
void TakeDrop(Patches& p, const std::string& list, bool refused);
void DropCaptionResetTick(Patches& p);
// Drops queued or being installed whose result has not been shown yet.
bool ModInstallBusy(const Patches& p);

// Start-up steps and the closing step.
void FindRarAtStart(Patches& p);        // rar.exe of WinRAR, from the registry
void ModsTempAtStart(Patches& p);       // data folder + mods_tmp
void DropTargetAtStart(Patches& p);     // the drop area accepts files and folders
void RevokeDropTarget(Patches& p);      // before the main window goes
// Before the main window goes: the running install puts back what it began, waiting
// drops are forgotten; returns once the running job has ended.
void StopModInstalls(Patches& p);

// Tests: the free bytes of a folder's drive instead of the system's figure (nullptr: the
// system's again).
void SetFreeSpaceHookForTests(std::function<std::uint64_t(const std::string& folder)> hook);
// Tests: how long rar.exe may run (0: the normal bound).
void SetRarTimeoutForTests(DWORD ms);
// Tests: the mods are copied by CopyFolder, whose copy hook (base/fileops.h) sees each
// file and the closing program's stop.

}  // namespace lk::patches
