// Time from a key press to the action it starts: the hide key against the fake game,
// from the synthesised press to the game window's visibility changing, while another
// program is in front (as when a player is in the game). Beside it, the same for a
// minimal program that polls the key every 10 ms and does nothing else: under Wine,
// GetAsyncKeyState answers "up" from a per-thread copy for up to 50 ms after its last
// refresh, which puts a floor under any poller.
#include "harness.h"

namespace {

// Presses the hide key n times with `front` in front and returns the ms from each press
// to the game window's visibility changing; empty when a press started nothing.
std::vector<double> Presses(HWND game, HWND front, int n) {
  std::vector<double> ms;
  for (int i = 0; i < n; ++i) {
    if (GetForegroundWindow() != front) bench::ToFront(front);
    Sleep(400);
    bool visible = IsWindowVisible(game) != 0;
    double t0 = bench::NowMs();
    bench::Key(VK_F10, true);
    double seen = -1;
    while (bench::NowMs() - t0 < 2000) {
      if ((IsWindowVisible(game) != 0) != visible) {
        seen = bench::NowMs() - t0;
        break;
      }
      Sleep(0);
    }
    Sleep(100);
    bench::Key(VK_F10, false);
    if (seen < 0) return {};
    ms.push_back(seen);
  }
  // The game is left shown.
  if (!IsWindowVisible(game)) {
    bench::Key(VK_F10, true);
    Sleep(150);
    bench::Key(VK_F10, false);
    Sleep(500);
  }
  return ms;
}

void Report(const char* who, const std::vector<double>& ms) {
  std::vector<double> s = ms;
  std::sort(s.begin(), s.end());
  std::printf("hotkey: %s: press to action %.1f ms median, %.1f min, %.1f max (%zu presses)\n", who,
              bench::Median(ms), s.front(), s.back(), ms.size());
}

}  // namespace

int main() {
  bench::Config config;
  config.Set("GameVersion", "11+");
  bench::FakeGame game, other;
  if (!game.Start("lk bench keys ") || !other.Start("lk bench front ", "notes.exe")) {
    std::printf("hotkey: the fake programs did not start\n");
    return 1;
  }
  const int presses = 21;
  std::vector<double> app, peer;
  {
    bench::Proc p;
    HWND main = bench::StartProgram(p);
    if (!main) {
      std::printf("hotkey: the program did not start\n");
      return 1;
    }
    Sleep(1500);  // the first status poll finds the game
    // The program does not see keys while its own window is in front.
    app = Presses(game.window, other.window, presses);
    p.End(main);
  }
  {
    bench::Proc p;
    HWND w = nullptr;
    if (!p.Start(bench::OwnFolder() + "\\bench_peer_hotkey.exe", std::to_string((long long)(INT_PTR)game.window)) ||
        !(w = bench::WaitWindow(p.pi.dwProcessId, L"PeerHotkey"))) {
      std::printf("hotkey: the peer did not start\n");
      return 1;
    }
    peer = Presses(game.window, other.window, presses);
    p.End(w);
  }
  if (app.empty() || peer.empty()) {
    std::printf("hotkey: a press started nothing\n");
    return 1;
  }
  Report("Larderkeep (hide key)", app);
  Report("minimal 10 ms poller", peer);
  std::printf("hotkey latency: %.1f ms median (target <= 20); the minimal poller %.1f ms, ratio %.2f\n",
              bench::Median(app), bench::Median(peer), bench::Median(app) / bench::Median(peer));
  return 0;
}
