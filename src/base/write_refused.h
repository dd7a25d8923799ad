#pragma once
// Why Windows refused a write: the lines added under a failure message.
#include <windows.h>

#include <string>

namespace lk {

// For ERROR_ACCESS_DENIED: "\r\n" + lines that name the folder and the likely cause (a
// folder that needs administrator rights, such as one under Program Files; otherwise
// Windows' ransomware protection "受控文件夹访问" or a security program). "" for any
// other error.
std::string WriteRefusedReason(const std::string& folder, DWORD error);
// The same for a write into folder that failed just now: the folder is asked whether it
// takes a new file (the nearest existing folder above it, when it does not exist).
std::string WriteRefusedReason(const std::string& folder);
// The folder of a file's path.
std::string FolderOf(const std::string& path);

}  // namespace lk
