#pragma once
// The presentation subsystem: the widened window, the two arrangements, half-transparency
// and the interface script of the main window.
#include <windows.h>

#include <span>

#include "base/main_surface.h"
#include "game/game.h"
#include "ui/core/fade.h"

namespace lk::ui {

// The controls the arrangements move.
inline constexpr int kArrangedCount = 6;

struct Presentation {
  MainSurface* ui = nullptr;
  game::Game* game = nullptr;  // key-edit mode and the click notice
  Fade fade;                   // the main window's opacity while it fades
  bool scriptAtStart = false;  // the start-up switch converts at once, without the fade
  bool halfTransparent = false;  // "半透明模式"; the check mark shows it
  POINT builtPlaces[kArrangedCount]{};  // where the window was built with the moved controls
  bool builtPlacesKnown = false;
};

// Its fade timers.
void OnHalfFadeTick(Presentation& p);       // 时钟12
void OnScriptFadeOutTick(Presentation& p);  // 时钟18
void OnScriptFadeInTick(Presentation& p);   // 时钟8
void OnForumItem(Presentation& p);          // "查看贴吧"

void WidenToggle(Presentation& p);             // 按钮_AdvMODE
void ArrangeHorizontal(Presentation& p);       // "横"
void ArrangeVertical(Presentation& p);         // "竖"
void HalfTransparentToggle(Presentation& p);   // "半透明模式"
void ScriptToggle(Presentation& p);            // "正體字介面  :D"
// Every Chinese text of the main window, its menus and the click notice, in the current
// direction.
void ConvertAllTexts(Presentation& p);
// Controls made after the interface switched to traditional characters get them too.
void ConvertNewControls(Presentation& p, std::span<const int> ids);

// Start-up steps.
void LayoutAtStart(Presentation& p);           // Layout: always back to horizontal
void HalfTransparentAtStart(Presentation& p);  // Alpha
void TraditionalAtStart(Presentation& p);      // CHT

}  // namespace lk::ui
