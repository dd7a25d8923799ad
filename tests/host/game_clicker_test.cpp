// Auto-clicker: when its key acts, the click rate against the clock, the click messages,
// and the fade and placement of its notice.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/core/clicker.h"

namespace lk::game {
namespace {

TEST(ClickToggle, WhenTheKeyStartsOrStops) {
  using T = ClickToggle;
  struct {
    bool enable, game, running;
    T want;
  } cases[] = {
      {true, true, false, T::Start},
      {true, true, true, T::Stop},
      {false, true, false, T::Nothing},  // "启用" unchecked
      {false, true, true, T::Nothing},
      {true, false, false, T::Nothing},  // no game, nothing to start
      {false, false, false, T::Nothing},
      {true, false, true, T::Stop},  // the game is gone: stop clicking
      {false, false, true, T::Stop},
  };
  for (auto& c : cases)
    EXPECT_EQ(DecideClickToggle(c.enable, c.game, c.running), c.want)
        << c.enable << c.game << c.running;
}

// Clicks sent over a run of timer ticks at start + k * tickMs (truncated to whole ms,
// as a millisecond clock reads), k = 1 .. while below start + durationMs.
long long ClicksOver(double tickMs, long long durationMs, long long start = 1000) {
  ClickSchedule s = StartClickSchedule(start);
  long long clicks = 0;
  for (long long k = 1;; ++k) {
    long long now = start + (long long)std::floor(k * tickMs);
    if (now > start + durationMs) break;
    int due = DueClicks(s, now);
    EXPECT_GE(due, 0);
    EXPECT_LE(due, kMaxClicksPerTick);
    clicks += due;
  }
  return clicks;
}

TEST(ClickSchedule, TwentyClicksASecondWhateverTheTimerTick) {
  struct {
    const char* name;
    double tickMs;
  } cases[] = {
      {"a precise 50 ms timer", 50.0},
      {"15.6 ms system ticks", 15.6},
      {"a 50 ms timer late to the fourth system tick", 62.4},
      {"a 10 ms timer", 10.0},
      {"1 ms", 1.0},
  };
  for (auto& c : cases) {
    long long n = ClicksOver(c.tickMs, 10000);
    EXPECT_GE(n, 199) << c.name;
    EXPECT_LE(n, 201) << c.name;
  }
  // The clock's origin does not matter (a tick count near the 32-bit limit and past it).
  EXPECT_NEAR(ClicksOver(15.6, 10000, 4294960000LL), 200, 1);
}

TEST(ClickSchedule, FirstClickAfterOnePeriodAndNeverForTheSameTime) {
  ClickSchedule s = StartClickSchedule(5000);
  EXPECT_EQ(DueClicks(s, 5000), 0);
  EXPECT_EQ(DueClicks(s, 5049), 0);
  EXPECT_EQ(DueClicks(s, 5050), 1);
  EXPECT_EQ(DueClicks(s, 5050), 0);
  EXPECT_EQ(DueClicks(s, 5099), 0);
  EXPECT_EQ(DueClicks(s, 5100), 1);
  EXPECT_EQ(DueClicks(s, 4000), 0) << "a clock going back owes nothing";
  EXPECT_EQ(DueClicks(s, 5150), 1);
}

TEST(ClickSchedule, AStallDropsTheBacklogInsteadOfBursting) {
  ClickSchedule s = StartClickSchedule(0);
  EXPECT_EQ(DueClicks(s, 100), 2);
  // Five seconds without a tick: at most a couple of clicks, then the plain rate again.
  EXPECT_EQ(DueClicks(s, 5100), kMaxClicksPerTick);
  EXPECT_EQ(DueClicks(s, 5120), 0);
  EXPECT_EQ(DueClicks(s, 5150), 1);
  long long n = 0;
  for (long long t = 5160; t <= 6150; t += 10) n += DueClicks(s, t);
  EXPECT_EQ(n, 20);
}

TEST(ClickMessages, PositionPackedAsTwoSixteenBitWords) {
  struct {
    int x, y;
    std::uint32_t lParam;
  } cases[] = {
      {10, 20, 10u + 65536u * 20u},
      {0, 0, 0},
      {1919, 1079, 1919u + 65536u * 1079u},
      // Left of or above the client area: the other coordinate stays intact.
      {-5, 10, 0x000AFFFBu},
      {7, -1, 0xFFFF0007u},
      {-1, -1, 0xFFFFFFFFu},
  };
  for (auto& c : cases) {
    std::uint32_t p = PackClickPosition(c.x, c.y);
    EXPECT_EQ(p, c.lParam) << c.x << "," << c.y;
    EXPECT_EQ((int)(std::int16_t)(p & 0xFFFF), c.x);
    EXPECT_EQ((int)(std::int16_t)(p >> 16), c.y);
  }
  EXPECT_EQ(kClickMessages[0].message, 0x0200u);
  EXPECT_EQ(kClickMessages[1].wParam, 1u);
  EXPECT_EQ(kClickMessages[2].message, 0x0202u);
}

// Alphas applied by fade ticks until the timer stops (the stopping tick's own alpha last,
// if it applies one).
std::vector<int> RunFade(IndicatorFade& f, bool running, int* ticks = nullptr) {
  std::vector<int> applied;
  int n = 0;
  for (; n < 100; ++n) {
    FadeTick t = StepIndicatorFade(f, running);
    if (t.apply) applied.push_back(t.alpha);
    if (t.stop) break;
  }
  if (ticks) *ticks = n + 1;
  return applied;
}

TEST(IndicatorFade, InOverThirteenStepsOutOverNine) {
  IndicatorFade f;
  EXPECT_EQ(RunFade(f, true), (std::vector<int>{3, 8, 15, 24, 35, 48, 63, 80, 99, 120, 143, 168, 195}));
  EXPECT_EQ(f.alpha, 195);
  EXPECT_EQ(f.step, 26);
  // Once at 180 or more the timer only stops.
  FadeTick again = StepIndicatorFade(f, true);
  EXPECT_FALSE(again.apply);
  EXPECT_TRUE(again.stop);
  EXPECT_EQ(f.alpha, 195);

  EXPECT_EQ(RunFade(f, false), (std::vector<int>{169, 144, 120, 97, 75, 54, 34, 15, 0}));
  EXPECT_EQ(f.alpha, 0);
}

TEST(IndicatorFade, StoppedHalfwayFallsToZeroWithoutGoingBelow) {
  for (int inTicks = 0; inTicks <= 13; ++inTicks) {
    IndicatorFade f;
    for (int i = 0; i < inTicks; ++i) StepIndicatorFade(f, true);
    int ticks = 0;
    std::vector<int> out = RunFade(f, false, &ticks);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), 0) << inTicks;
    EXPECT_LT(ticks, 20) << inTicks;
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LT(out[i], out[i - 1]) << inTicks;
    for (int a : out) EXPECT_GE(a, 0) << inTicks;
  }
}

TEST(IndicatorFade, OddStatesEndTheFadeOut) {
  // A step that has run out never raises alpha again.
  IndicatorFade f{40, 0};
  FadeTick t = StepIndicatorFade(f, false);
  EXPECT_TRUE(t.stop);
  EXPECT_EQ(t.alpha, 0);
  IndicatorFade g{40, -3};
  EXPECT_TRUE(StepIndicatorFade(g, false).stop);
}

TEST(IndicatorPlacement, FollowsTheGameWindowByTheOwnFrame) {
  // Own window 310 x 392 around a 302 x 364 client: border 4, caption 24.
  ScreenPoint p = IndicatorPosition(200, 100, 310, 302, 392, 364);
  EXPECT_EQ(p.x, 200 + 4 + 15);
  EXPECT_EQ(p.y, 100 + 24 - 3);
  // An odd frame difference truncates the border.
  p = IndicatorPosition(-50, -20, 307, 302, 390, 364);
  EXPECT_EQ(p.x, -50 + 2 + 15);
  EXPECT_EQ(p.y, -20 + (390 - 364 - 2) - 3);
  // At 150 % the frame comes measured at its size; the notice's own offsets grow with it.
  p = IndicatorPosition(200, 100, 465, 453, 588, 546, 144);
  EXPECT_EQ(p.x, 200 + 6 + 23);  // 15 x 1.5 = 22.5, rounded up
  EXPECT_EQ(p.y, 100 + 36 - 5);  // 3 x 1.5 = 4.5
}

TEST(IndicatorPlacement, ShownOnlyOverTheGameByItsExactName) {
  EXPECT_TRUE(IndicatorShownFor("dontstarve_steam.exe"));
  for (const char* name : {"DontStarve_Steam.exe", "dontstarve_steam.exe ", "Larderkeep.exe", ""})
    EXPECT_FALSE(IndicatorShownFor(name)) << name;
}

TEST(ClickPosition, ScaledFromTheMonitorsPixelsToTheGameWindows) {
  struct Case {
    int dx, dy, windowDpi, monitorDpi, x, y;
  } cases[] = {
      {60, 30, 96, 144, 40, 20},     // not DPI-aware at 150 %
      {61, 31, 96, 144, 41, 21},     // 40.67, 20.67: the nearest pixel
      {-61, -31, 96, 144, -41, -21}, // left of and above the client area alike
      {100, 50, 96, 120, 80, 40},    // 125 %
      {100, 51, 96, 192, 50, 26},    // 200 %: 25.5 goes away from zero
      {100, 50, 144, 144, 100, 50},  // a DPI-aware game: its pixels are ours
      {100, 50, 0, 144, 100, 50},    // Windows 7: nothing to ask
      {100, 50, 96, 0, 100, 50},
  };
  for (const Case& c : cases) {
    ClientOffset p = ToWindowPixels(c.dx, c.dy, c.windowDpi, c.monitorDpi);
    EXPECT_EQ(p.x, c.x) << c.dx << " at " << c.windowDpi << "/" << c.monitorDpi;
    EXPECT_EQ(p.y, c.y) << c.dy << " at " << c.windowDpi << "/" << c.monitorDpi;
  }
}

TEST(AutoClickSetting, OnlyFalseTurnsItOff) {
  EXPECT_TRUE(AutoClickOnAtStart(""));
  EXPECT_TRUE(AutoClickOnAtStart("true"));
  EXPECT_TRUE(AutoClickOnAtStart("0"));
  EXPECT_FALSE(AutoClickOnAtStart("false"));
}

}  // namespace
}  // namespace lk::game
