// One drop, on the mod installer's worker: every item is unpacked and checked in the temp
// folder, its mods are copied beside the game's mods folder (over a copy of the installed
// folder, so the player's own files in it stay) and then swapped in whole, the old folder
// kept until the registration is written. A failure or the program closing
// puts back what was there.
#include "patches/mod_install_job.h"

#include <vector>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/wintext.h"
#include "patches/core/mod_install.h"
#include "patches/mod_install.h"
#include "patches/script_files.h"

namespace lk::patches {

namespace {

// rar.exe may run this long; it runs hidden, so a question it asks (a password) would
// otherwise never be answered.
constexpr DWORD kRarTimeoutMs = 5 * 60 * 1000;
DWORD g_rarTimeoutMs = 0;

// A mod found in an item: the folder that holds modinfo.lua and the name it goes by.
struct FoundMod {
  std::string path, name;
};

bool HoldsModInfo(const std::string& folder) { return FileExists(folder + "\\" + std::string(kModInfo)); }

// Folders holding modinfo.lua, searched below folder; a mod's own sub-folders are not
// searched (they belong to it). skip is left out (our own staging folder).
bool FindModsBelow(const std::string& folder, const std::wstring& skip, int depth, std::vector<FoundMod>& out) {
  if (depth > 16) return true;
  bool ok = true;
  ForEachFound(W(folder) + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return true;
    std::string name;
    if (!ToGbk(fd.cFileName, name)) {
      // A mod under a name the settings file could not hold; other such folders do not matter.
      if (ExistsW(W(folder) + L"\\" + fd.cFileName + L"\\modinfo.lua")) ok = false;
      return true;
    }
    std::string sub = folder + "\\" + name;
    if (!skip.empty() && IsSameOrInside(W(sub), skip)) return true;
    if (HoldsModInfo(sub))
      out.push_back({sub, name});
    else
      ok = FindModsBelow(sub, skip, depth + 1, out) && ok;
    return true;
  }, true);
  return ok;
}

// A folder that holds modinfo.lua is one mod under rootName; otherwise the mods inside it.
bool FindMods(const std::string& folder, const std::string& rootName, const std::wstring& skip,
              std::vector<FoundMod>& out) {
  if (HoldsModInfo(folder)) {
    if (rootName.empty()) return false;
    out.push_back({folder, rootName});
    return true;
  }
  return FindModsBelow(folder, skip, 0, out);
}

// Bytes of every file below folder; false when it could not be listed.
bool TreeSize(const std::wstring& folder, std::uint64_t& total) {
  bool ok = true;
  bool listed = ForEachFound(folder + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) ok = TreeSize(folder + L"\\" + fd.cFileName, total) && ok;
    } else {
      total = AddSizes(total, ((std::uint64_t)fd.nFileSizeHigh << 32) | fd.nFileSizeLow);
    }
    return true;
  });
  return ok && listed;
}

// source's files and folders over target (which exists): those of the same name are
// replaced, a file by a folder and a folder by a file too, read-only ones as well; the
// others in target stay.
bool MergeTree(const std::wstring& source, const std::wstring& target, const std::function<bool()>& stop) {
  bool ok = true;
  bool listed = ForEachFound(source + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
    if (stop()) return ok = false;
    std::wstring from = source + L"\\" + fd.cFileName, to = target + L"\\" + fd.cFileName;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;
    const bool isDir = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    DWORD there = GetFileAttributesW(to.c_str());
    const bool dirThere = there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY);
    if (there != INVALID_FILE_ATTRIBUTES && !dirThere) {
      SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);  // a read-only file is replaced too
      if (isDir && !RemoveFile(A(to))) return ok = false;
    } else if (dirThere && !isDir && !RemoveTree(A(to))) {
      return ok = false;
    }
    if (isDir && dirThere) return ok = MergeTree(from, to, stop);
    return ok = CopyFolder(A(from), A(to), stop);
  });
  return ok && listed && !stop();
}

// The installed folder of a mod, when it is a real folder (not a link, not a file).
bool InstalledFolder(const std::string& path) {
  DWORD a = GetFileAttributesW(W(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT);
}

// The mod's new folder at to: the installed one, with what the player added to it (a
// userconf.txt), and the item's files over it. Swapped in whole afterwards.
bool StageMod(const std::string& installed, const std::string& from, const std::string& to, const StopSignal& stop) {
  const std::function<bool()> stopping = [&stop] { return stop.Requested(); };
  if (!InstalledFolder(installed)) return CopyFolder(from, to, stopping);
  return CopyFolder(installed, to, stopping) && MergeTree(W(from), W(to), stopping);
}

// rar.exe into temp: it must start, end within the bound and say it succeeded.
Unpacked RunRar(const std::string& rar, const std::string& archive, const std::string& temp, const StopSignal& stop) {
  std::wstring line = W(RarCommandLine(rar, archive, temp));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return Unpacked::kBroken;
  Handle process(pi.hProcess), thread(pi.hThread);
  HANDLE waits[] = {process.get(), stop.event};
  DWORD waited = WaitForMultipleObjects(stop.event ? 2 : 1, waits, FALSE, g_rarTimeoutMs ? g_rarTimeoutMs : kRarTimeoutMs);
  if (waited != WAIT_OBJECT_0) {
    // Stopped, out of time or the wait broke: it must not go on writing into the temp folder.
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), 10000);
    return stop.Requested() ? Unpacked::kStopped : Unpacked::kBroken;
  }
  DWORD code = 1;
  return GetExitCodeProcess(process.get(), &code) && code == 0 ? Unpacked::kOk : Unpacked::kBroken;
}

Unpacked UnpackArchive(const ModJob& job, ArchiveKind kind, const std::string& archive, const StopSignal& stop) {
  UnpackLimits limits{RoomLeft(FreeBytes(job.temp)), &stop};
  if (kind == ArchiveKind::kZip) return UnzipTo(archive, job.temp, limits);
  if (job.rar.empty()) return UnrarTo(archive, job.temp, limits);
  std::uint64_t stated;
  if (RarStatedSize(archive, stated) && stated > limits.room) return Unpacked::kNoSpace;
  return RunRar(job.rar, archive, job.temp, stop);
}

// What was swapped in: the mod's folder and where the folder it replaced waits.
struct Swap {
  std::string target, old;
};

// The new folder at target, the old one (if any) moved aside to old first.
bool SwapIn(const std::string& staged, const std::string& target, const std::string& old, Swap& done) {
  done = {target, ""};
  DWORD a = GetFileAttributesW(W(target).c_str());
  if (a != INVALID_FILE_ATTRIBUTES) {
    if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return false;  // a file of that name is not ours to replace
    if (!MovePath(target, old)) return false;
    done.old = old;
  }
  if (MovePath(staged, target)) return true;
  if (!done.old.empty()) MovePath(done.old, target);
  return false;
}

// Puts back what a swap replaced, newest first.
void Undo(std::vector<Swap>& swaps, size_t keep = 0) {
  while (swaps.size() > keep) {
    Swap s = swaps.back();
    swaps.pop_back();
    RemoveTree(s.target);
    if (!s.old.empty()) MovePath(s.old, s.target);
  }
}

}  // namespace

void SetRarTimeoutForTests(DWORD ms) { g_rarTimeoutMs = ms; }

ModJobResult RunModJob(const ModJob& job, const StopSignal& stop) {
  ModJobResult result;
  result.several = job.several;
  result.failed = job.refused;
  const std::string mods = job.gameRoot + "\\mods";
  const std::string settingsFile = mods + "\\modsettings.lua";
  const std::string staging = mods + "\\" + kStagingName;
  CreateDir(mods);

  // The registrations already there must survive: a settings file that cannot be read is
  // never taken for an empty one.
  std::string settings;
  switch (ReadFileStatus(settingsFile, settings)) {
    case ReadStatus::Unreadable:
      result.failed = true;
      result.unreadable = settingsFile;
      return result;
    case ReadStatus::Missing:
      WriteScript(settingsFile, "");
      break;
    case ReadStatus::Ok:
      break;
  }

  // Leftovers of a run that was cut short are not mods.
  RemoveTree(job.temp);
  RemoveTree(staging);
  if (!CreateDir(staging)) {
    result.failed = true;
    return result;
  }
  const std::wstring wstaging = W(staging);

  // Each item's mods, copied beside the mods folder.
  struct StagedMod {
    std::string staged, name;
  };
  std::vector<std::vector<StagedMod>> items;
  for (size_t i = 0; i < job.items.size() && !stop.Requested(); ++i) {
    const std::string& item = job.items[i];
    std::vector<FoundMod> found;
    bool ok = true;
    if (IsFolderItem(GetFileAttributesW(W(item).c_str()))) {
      ok = FindMods(item, ModFolderName(item), wstaging, found);
    } else if (ArchiveKind kind = ArchiveKindOf(item); kind != ArchiveKind::kNone) {
      RemoveTree(job.temp);
      Unpacked unpacked = CreateDir(job.temp) ? UnpackArchive(job, kind, item, stop) : Unpacked::kBroken;
      if (unpacked == Unpacked::kNoSpace) result.problems.emplace_back(kNoSpaceText, item);
      if (unpacked == Unpacked::kOversized) result.problems.emplace_back(kOversizedText, item);
      if (unpacked == Unpacked::kBadName) result.problems.emplace_back(kReservedNameText, item);
      ok = unpacked == Unpacked::kOk && FindMods(job.temp, ArchiveModName(item), wstaging, found);
    }

    std::vector<StagedMod> staged;
    std::string itemFolder = staging + "\\" + std::to_string(i);
    if (ok && !found.empty()) ok = CreateDir(itemFolder);
    // Every mod of the item must fit on the game's drive, beside what is there.
    std::uint64_t size = 0;
    for (const FoundMod& m : found) {
      ok = ok && TreeSize(W(m.path), size);
      std::string installed = mods + "\\" + m.name;
      if (InstalledFolder(installed)) ok = ok && TreeSize(W(installed), size);  // copied too
    }
    if (ok && !found.empty() && size > RoomLeft(FreeBytes(mods))) {
      ok = false;
      result.problems.emplace_back(kNoSpaceText, item);
    }
    for (const FoundMod& m : found) {
      if (!ok) break;
      std::string to = itemFolder + "\\" + m.name;
      // Two mods of one name in one item: which one is meant is not clear.
      ok = !ExistsW(W(to)) && StageMod(mods + "\\" + m.name, m.path, to, stop);
      staged.push_back({to, m.name});
    }
    if (!ok) {
      result.failed = true;
      staged.clear();
    }
    items.push_back(std::move(staged));
  }
  RemoveTree(job.temp);

  if (stop.Requested()) {
    RemoveTree(staging);
    return result;  // the program is closing: nobody shows it
  }

  // The swaps: quick renames on one drive, run to the end once begun.
  std::vector<Swap> swaps;
  std::vector<std::string> names;
  for (const std::vector<StagedMod>& staged : items) {
    size_t before = swaps.size(), namesBefore = names.size();
    bool ok = true;
    for (const StagedMod& m : staged) {
      Swap s;
      ok = SwapIn(m.staged, mods + "\\" + m.name, staging + "\\old" + std::to_string(swaps.size()), s);
      if (!ok) break;
      swaps.push_back(s);
      names.push_back(m.name);
    }
    if (!ok) {
      Undo(swaps, before);
      names.resize(namesBefore);
      result.failed = true;
    }
  }

  if (!names.empty()) {
    // Read again: the file may have changed while the mods were unpacked.
    ReadStatus read = ReadFileStatus(settingsFile, settings);
    std::string registered = settings;
    for (const std::string& name : names) registered = RegisterMod(registered, name);
    if (read == ReadStatus::Unreadable) {
      result.unreadable = settingsFile;
    } else if (registered != settings && !WriteScript(settingsFile, registered)) {
      result.unwritable = settingsFile;
    }
    if (!result.unreadable.empty() || !result.unwritable.empty()) {
      Undo(swaps);
      names.clear();
      result.failed = true;
    }
  }
  result.installedAny = !names.empty();
  RemoveTree(staging);
  return result;
}

}  // namespace lk::patches
