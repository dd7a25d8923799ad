#pragma once
// Small helpers shared by the Windows tests and the end-to-end tests.
#include <windows.h>

#include <string>

namespace lk::testutil {

// Whole file, opened with full sharing: the stand-in game may be writing it.
std::string ReadShared(const std::string& path);
// Same folder or file, whatever the case, short names or trailing backslashes.
bool SamePath(const std::wstring& a, const std::wstring& b);
// The user's Documents folder, without trailing backslash.
std::string DocumentsFolder();

}  // namespace lk::testutil
