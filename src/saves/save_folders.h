#pragma once
// Where each edition of the game keeps its saves, and the save-status check.
#include <string>

#include "saves/saves.h"

namespace lk::saves {

// Folder exists as the backups see it: the parent holds a sub-folder of exactly that
// name. An empty path gives false.
bool FolderExists(const std::string& path);

// Save parents of the editions, with trailing backslash, for the running system.
std::string Beta11Parent();
std::string Beta10Parent();
std::string SkidrowParent();
bool IsXp();
bool Is7();
std::string ProfileFolder();

// Main window buttons.
void OnResetPath(Saves& sv);       // "重设路径"
void OnOpenSaveFolder(Saves& sv);  // "存档目录"
void OnOpenGameFolder(Saves& sv);  // "游戏目录"

}  // namespace lk::saves
