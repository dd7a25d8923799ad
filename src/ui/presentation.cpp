#include "ui/presentation.h"

#include "base/core/textconv.h"
#include "base/settings.h"

namespace lk::ui {

namespace set = settings;

void LayoutAtStart(Presentation& p) {
  if (set::Get("Layout") == "1") set::Del("Layout");
  if (set::Get("Layout").empty()) set::Set("Layout", "0");
  if (set::Get("Layout") == "0") {
    p.ui->CheckMenu(mi::横, true);
    p.ui->EnableMenu(mi::横, false);
  }
}

void HalfTransparentAtStart(Presentation&) {
  if (set::Get("Alpha").empty()) set::Set("Alpha", "0");
}

void WidenAtStart(Presentation& p) {
  if (set::Get("ADV") == "1")
    SetWindowPos(p.ui->hwnd, nullptr, 0, 0, kWideWidth, kWindowHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TraditionalAtStart(Presentation& p) {
  if (set::Get("CHT") == "1") {
    SetTraditionalInterface(true);
    SetCurrentDirection(kConvToTraditional);
    p.ui->CheckMenu(mi::正體字介面, true);
  }
}

}  // namespace lk::ui
