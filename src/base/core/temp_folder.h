#pragma once
// Folders that archive viewers unpack a program into for one run, and delete afterwards.
#include <string_view>

namespace lk {

// One folder name: Explorer's "Temp1_x.zip", 7-Zip's "7zO…", WinRAR's "Rar$EX…" /
// "Rar$DI…", Bandizip's "BNZ.…" (ASCII letters without regard to case).
bool IsExtractionFolderName(std::string_view name);
// Some folder of the GBK path (split at real backslashes only) has such a name.
bool LiesInExtractionFolder(std::string_view path);

}  // namespace lk
