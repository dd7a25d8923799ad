#pragma once
// The skinned look: the engine files written into the data folder and the engine attached
// at start-up when `Skin` is "1" (a plain start writes nothing), and the "程序外观" commands.
#include <string>

#include "base/main_surface.h"

namespace lk::ui {

struct Skin {
  MainSurface* ui = nullptr;
  bool simple = false;  // the look chosen: "简约" (takes effect at the next start), else "默认"
  // The program restart with the main window's title cleared; the program installs it.
  bool (*restart)(MainSurface& main) = nullptr;
};

inline constexpr const char* kSkinEngineName = "SkinH_EL.dll";
inline constexpr const char* kSkinFileName = "kiss.she";

// The two files in the data folder, and whether each is there now as the program carries it.
struct SkinFiles {
  std::string engine, skin;
  bool engineWritten = false, skinWritten = false;
};

// Writes the engine and the skin into the data folder (an identical file is left alone).
SkinFiles WriteSkinFiles();

// Start-up step: when `Skin` is "1", writes the two files, loads the engine by its full
// path, attaches it and moves the menu's check mark. When a file cannot be written or
// loaded, the look stays plain, "默认" is stored and the player is told which file.
void SkinAtStart(Skin& s);

// "默认" and "简约".
void OnPlainLookItem(Skin& s);
void OnSimpleLookItem(Skin& s);

}  // namespace lk::ui
