#pragma once
// The tutorial's pages, its title and the page-change fade, without Windows.
#include <string>
#include <string_view>

namespace lk::ui {

enum class Topic { OneKeySave, Revival };

inline constexpr int kTutorialPages = 4;       // the window's tag text "4"
inline constexpr unsigned kTutorialTickMs = 10;  // 时钟1 while a page change runs
inline constexpr int kFadeStepGrowth = 7;      // the step grows by this much a tick
inline constexpr int kFadeGone = 100;          // transparency at which the old picture goes

// Page text (GBK, CR LF) of a page 1..4; empty outside.
std::string_view TutorialPageText(Topic topic, int page);
// Index 0..7 of the picture of a page: the one-key save topic first.
int TutorialPictureIndex(Topic topic, int page);
// The window title, from the main window's two group captions as they read now.
std::string TutorialTitle(Topic topic, std::string_view oneKeyGroup, std::string_view keepSaveGroup);
// "n/4"
std::string TutorialPageNumber(int page);
// Removes every whole-character occurrence of what from a GBK text.
std::string RemoveGbk(std::string_view text, std::string_view what);

// The page on show, the picture of the page just left while it fades out over it,
// and the fade's step.
struct TutorialState {
  Topic topic = Topic::OneKeySave;
  int page = 1;
  int fadingPage = 0;    // 0: no picture fading
  int transparency = 0;  // of the fading picture, 0 (opaque) .. 100 and beyond (gone)
  int step = 0;
  bool timerOn = false;
};

TutorialState StartTutorial(Topic topic);
bool PreviousEnabled(const TutorialState& s);
bool NextEnabled(const TutorialState& s);
// A page change: false (and nothing changed) at either end. Otherwise the page just left
// starts to fade over the new one from step 0, replacing a fade that still ran.
bool NextPage(TutorialState& s);
bool PreviousPage(TutorialState& s);
// One tick of the transition timer: the fading picture goes once its transparency has
// reached 100 and the timer stops; before that the step grows by 7 and the transparency
// by the step (7, 21, 42, 70, 105).
void TutorialTick(TutorialState& s);
// Opacity 0..255 to draw the fading picture with.
int FadingAlpha(const TutorialState& s);

}  // namespace lk::ui
