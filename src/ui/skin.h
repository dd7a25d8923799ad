#pragma once
// The skinned look: the engine files written at every start, the engine attached at
// start-up when `Skin` is "1", and the "程序外观" commands.
#include <string>

#include "base/main_surface.h"

namespace lk::ui {

struct Skin {
  MainSurface* ui = nullptr;
  bool simple = false;  // the look chosen: "简约" (takes effect at the next start), else "默认"
  bool filesWritten = false;  // this start wrote the engine and skin files
  // The program restart with the main window's title cleared; the program installs it.
  bool (*restart)(MainSurface& main) = nullptr;
};

inline constexpr const char* kSkinEngineName = "SkinH_EL.dll";
inline constexpr const char* kSkinFileName = "kiss.she";

// Where this run wrote the two files (empty when a write failed).
struct SkinFiles {
  std::string engine, skin;
};

// The engine beside the program (the data folder when the program's folder is not
// writable), the skin into the data folder (the program's folder when the data folder
// cannot be made). Failures leave the program plain.
SkinFiles WriteSkinFiles();

// Start-up step: when `Skin` is "1", writes the two files, attaches the engine and moves
// the menu's check mark.
void SkinAtStart(Skin& s);
// Once the window shows: a plain start writes the two files only now, as nothing needs
// them before.
void SkinFilesAfterShown(Skin& s);

// "默认" and "简约".
void OnPlainLookItem(Skin& s);
void OnSimpleLookItem(Skin& s);

}  // namespace lk::ui
