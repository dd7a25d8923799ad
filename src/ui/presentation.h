#pragma once
// The presentation subsystem: arrangement, skin, half-transparency and the interface
// script of the main window.
#include "base/main_surface.h"

namespace lk::ui {

struct Presentation {
  MainSurface* ui = nullptr;
};

// Start-up steps.
void LayoutAtStart(Presentation& p);           // Layout: always back to horizontal
void HalfTransparentAtStart(Presentation& p);  // Alpha
void WidenAtStart(Presentation& p);            // ADV
void TraditionalAtStart(Presentation& p);      // CHT

}  // namespace lk::ui
