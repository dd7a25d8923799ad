// CPU time the program costs while it waits: the program plus Wine's server over 30 s,
// with the fake game in front, the hotkeys registered and the click notice alive, against
// a minimal program running the same timers with empty handlers, in the same run.
#include "harness.h"

namespace {

constexpr DWORD kSettleMs = 3000;   // start-up work is not idle time
constexpr DWORD kMeasureMs = 10000;  // a round
constexpr int kRounds = 3;           // alternating, so a change in the machine's load hits both

struct Idle {
  double program = 0, server = 0;
};

// Starts exe, waits for its window of class cls, puts the game in front and measures.
// (Wine gives no CPU times of other processes: both are read from the host.)
// Adds the round's CPU times to out.
bool Measure(const std::string& dir, const std::string& exe, const wchar_t* cls, HWND game, int server, Idle& out) {
  bench::Proc p;
  if (!p.Start(dir + "\\" + exe)) return false;
  HWND w = bench::WaitWindow(p.pi.dwProcessId, cls);
  int host = bench::HostPidOfProgram(exe);
  if (!w || !host) return false;
  bench::ToFront(game);
  Sleep(kSettleMs);
  double p0 = bench::HostCpuMs(host), s0 = bench::HostCpuMs(server);
  Sleep(kMeasureMs);
  double program = bench::HostCpuMs(host) - p0, onServer = bench::HostCpuMs(server) - s0;
  std::printf("  round: %s %.0f ms + wineserver %.0f ms\n", exe.c_str(), program, onServer);
  out.program += program;
  out.server += onServer;
  p.End(w);
  return true;
}

}  // namespace

int main() {
  bench::Config config;
  config.Set("GameVersion", "11+");
  bench::FakeGame game;
  if (!game.Start("lk bench idle ")) {
    std::printf("idle: the fake game did not start\n");
    return 1;
  }
  int server = bench::WineserverPid();
  if (!server) {
    std::printf("idle: wineserver of this prefix not found\n");
    return 1;
  }
  std::string dir = bench::OwnFolder();
  Idle app, peer;
  for (int round = 0; round < kRounds; ++round) {
    if (!Measure(dir, "Larderkeep.exe", L"LarderkeepMain", game.window, server, app) ||
        !Measure(dir, "bench_peer_idle.exe", L"PeerIdle", game.window, server, peer)) {
      std::printf("idle: a window or its host process did not appear\n");
      return 1;
    }
  }
  std::printf("idle: Larderkeep %.0f ms + wineserver %.0f ms, minimal timer program %.0f ms + wineserver %.0f ms"
              " (CPU over %u s each, in %d alternating rounds)\n",
              app.program, app.server, peer.program, peer.server, (unsigned)(kRounds * kMeasureMs / 1000), kRounds);
  double a = app.program + app.server, b = peer.program + peer.server;
  std::printf("idle ratio: %.2f (target <= 1.3)\n", b > 0 ? a / b : 0.0);
  return 0;
}
