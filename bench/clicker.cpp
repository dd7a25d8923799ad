// Rate of the auto-clicker: clicks the fake game receives per second over 10 s, started
// with the click key while the game is in front.
#include "harness.h"

int main() {
  bench::Config config;
  config.Set("GameVersion", "11+");
  bench::FakeGame game;
  if (!game.Start("lk bench clicks ")) {
    std::printf("clicker: the fake game did not start\n");
    return 1;
  }
  bench::Proc app;
  HWND main = bench::StartProgram(app);
  if (!main) {
    std::printf("clicker: the program did not start\n");
    return 1;
  }
  Sleep(1500);  // the first status poll finds the game
  auto clicks = [&] { return bench::Count(game.Input(), "WM_LBUTTONDOWN"); };
  // The program does not see keys while its own window is in front.
  bench::ToFront(game.window);
  Sleep(500);
  bench::Key(VK_F1, true);
  Sleep(200);
  bench::Key(VK_F1, false);
  double until = bench::NowMs() + 5000;
  while (clicks() == 0 && bench::NowMs() < until) Sleep(5);
  if (clicks() == 0) {
    std::printf("clicker: no click arrived\n");
    app.End(main);
    return 1;
  }
  // Whole seconds from the first click seen.
  int c0 = clicks();
  double t0 = bench::NowMs();
  Sleep(10000);
  int c1 = clicks();
  double t1 = bench::NowMs();
  bench::Key(VK_F1, true);
  Sleep(200);
  bench::Key(VK_F1, false);
  Sleep(300);
  app.End(main);
  double rate = (c1 - c0) * 1000.0 / (t1 - t0);
  std::printf("clicker: %d clicks in %.0f ms\n", c1 - c0, t1 - t0);
  std::printf("clicker rate: %.2f clicks/s (target 20 +- 0.5)\n", rate);
  return 0;
}
