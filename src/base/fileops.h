#pragma once
// File and folder operations on GBK paths (W functions underneath).
#include <string>

namespace lk {

bool FileExists(const std::string& path);   // an existing file (not a folder)
bool IsDir(const std::string& path);        // an existing folder
bool ReadFileBytes(const std::string& path, std::string& out);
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

}  // namespace lk
