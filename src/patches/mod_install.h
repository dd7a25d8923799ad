#pragma once
// The mod installer: folders, zip and rar archives dropped on "MOD自动安装" go into the
// game's mods folder and are registered in mods\modsettings.lua.
#include <string>

#include "patches/patches.h"

namespace lk::patches {

// Unpacks every entry of the zip archive below destination (created when missing).
// An entry whose name would leave destination fails the whole archive before anything
// is written. False unless every entry was written.
bool UnzipTo(const std::string& archive, const std::string& destination);
// The same for RAR4 and RAR5 archives, without WinRAR. Links are not unpacked.
bool UnrarTo(const std::string& archive, const std::string& destination);

// A path or name as GBK; false when some character has no GBK form (passed on, it would
// name another file).
bool ExactGbk(const std::wstring& w, std::string& out);

// The drop area's files-dropped event. list is the dropped-list text (one path, or each
// path followed by CR LF); refused says that an item could not be passed as GBK text and
// counts as failed.
void DropFiles(Patches& p, const std::string& list, bool refused = false);
void DropCaptionResetTick(Patches& p);

// Start-up steps and the closing step.
void FindRarAtStart(Patches& p);        // rar.exe of WinRAR, from the registry
void ModsTempAtStart(Patches& p);       // data folder + mods_tmp
void DropTargetAtStart(Patches& p);     // the drop area accepts files and folders
void RevokeDropTarget(Patches& p);      // before the main window goes

}  // namespace lk::patches
