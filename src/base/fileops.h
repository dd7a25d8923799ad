#pragma once
// File and folder operations on GBK paths (W functions underneath).
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lk {

bool FileExists(const std::string& path);   // an existing file (not a folder)
bool IsDir(const std::string& path);        // an existing folder
bool ReadFileBytes(const std::string& path, std::string& out);
// A missing file is not an unreadable one: a file held open without sharing, a folder
// in its place or a read error must never be taken for an empty file.
enum class ReadStatus { Ok, Missing, Unreadable };
ReadStatus ReadFileStatus(const std::string& path, std::string& out);
// Replaces the file through a temporary file beside it, so a crash or a full disk
// never leaves a half-written file behind.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);
bool CreateDir(const std::string& path);
// True for "", "C:", "C:\" and "\\": paths that must never be removed whole.
bool IsDriveRootOrEmpty(const std::string& path);
// Removes a folder with all its files and sub-folders. Refuses empty paths and
// drive roots. True when the folder is gone afterwards.
bool RemoveTree(const std::string& path);
bool RemoveFile(const std::string& path);
// Renames or moves (same volume), failing when the target exists.
bool MovePath(const std::string& from, const std::string& to);

// The same on UTF-16 paths; SlashW appends a backslash unless there is one.
bool IsDirW(const std::wstring& path);
bool ExistsW(const std::wstring& path);
std::wstring SlashW(std::wstring path);

// Calls fn for every entry matching pattern ("dir\*", or one name), "." and ".." left
// out; fn returns false to stop early. With dirsOnly the system may skip files. False
// when nothing matched or the listing broke off.
bool ForEachFound(const std::wstring& pattern, const std::function<bool(const WIN32_FIND_DATAW&)>& fn,
                  bool dirsOnly = false);

// Calls fn with the name and attributes of every entry of the folder dir, "." and ".."
// left out; fn returns false to stop early. The folder is read in large batches without
// short names, far fewer calls than FindNextFile for thousands of entries. False when the
// folder cannot be listed or the listing broke off.
bool ForEachEntry(const std::wstring& dir, const std::function<bool(std::wstring_view name, DWORD attributes)>& fn);

// Copies the folder source with all its sub-folders and files into target (created
// when missing; an existing target is reused and its files overwritten). A source that
// is a file is copied as a file. Links to folders are not followed. False when anything
// could not be read, created or copied, when the source is missing, or when target lies
// inside source. Files keep their times and attributes, folders their hidden, system,
// read-only and not-indexed marks.
bool CopyFolder(const std::string& source, const std::string& target);
// The same, stoppable: stop is asked before every file and while a large one is copied
// (where the system reports progress); once it answers true the copy ends, false.
bool CopyFolder(const std::string& source, const std::string& target, const std::function<bool()>& stop);

// Full path of p, without trailing backslash (a drive root keeps its own).
std::wstring FullPathW(const std::wstring& p);
// child is parent itself or lies somewhere below it (names compared without case).
bool IsSameOrInside(const std::wstring& child, const std::wstring& parent);

// The primitives every write above goes through. A file that a scanner, the indexer or a
// cloud client holds for a moment (access denied, sharing or lock violation) is tried
// again with a short backoff, for kRetryBudgetMs in all; what still fails returns false
// with GetLastError() saying why.
inline constexpr DWORD kRetryBudgetMs = 3000;
bool MoveFileRetrying(const std::wstring& from, const std::wstring& to, DWORD flags);
bool CopyFileRetrying(const std::wstring& from, const std::wstring& to, bool failIfExists);
bool DeleteFileRetrying(const std::wstring& path);
bool RemoveDirRetrying(const std::wstring& path);

// 0 when a new file can be made in folder now (it is removed at once), else the error
// that refused it (ERROR_ACCESS_DENIED from a protected folder).
DWORD ProbeWrite(const std::string& folder);

// Tests: the total wait of the retries (kRetryBudgetMs restores it).
void SetRetryBudgetForTests(DWORD totalMs);
DWORD RetryBudgetMs();
// Tests: asked with every path the primitives above, CreateDir, WriteFileAtomic and
// ProbeWrite are about to write; a non-zero answer fails that attempt with that error, as
// a protected folder or a held file would (nullptr removes the fault).
void SetWriteFaultForTests(std::function<DWORD(const std::wstring& path)> fault);

// Tests: called with each source file right before CopyFolder copies it, and with what
// that copy's stop answers (never stopping for a copy without one).
using CopyHook = std::function<void(const std::string& sourceFile, const std::function<bool()>& stopping)>;
void SetCopyHookForTests(CopyHook hook);
void SetCopyHookForTests(std::function<void(const std::string& sourceFile)> hook);
inline void SetCopyHookForTests(std::nullptr_t) { SetCopyHookForTests(CopyHook()); }

}  // namespace lk
