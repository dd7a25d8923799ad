#include "base/uitask.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace lk {

namespace {

std::atomic<HWND> g_uiWindow{nullptr};

// The queued functions, by number: the posted message carries only the number, so a
// message that never arrives (its window went) leaves nothing behind that could run
// against another window's state. Each entry belongs to the window (generation) it was
// queued under.
struct Queued {
  unsigned generation;
  std::function<void()> fn;
};
std::mutex g_lock;
std::map<std::uint64_t, Queued> g_tasks;  // under g_lock
std::uint64_t g_nextTask = 1;             // under g_lock
unsigned g_generation = 0;                // under g_lock; a new one with every UI window

unsigned CurrentGeneration() {
  std::lock_guard<std::mutex> hold(g_lock);
  return g_generation;
}

bool PostFor(unsigned generation, std::function<void()>&& fn) {
  if (!fn) return false;
  std::uint64_t id = 0;
  HWND hwnd = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    hwnd = g_uiWindow;
    if (!hwnd || generation != g_generation) return false;
    id = g_nextTask++;
    g_tasks.emplace(id, Queued{generation, std::move(fn)});
  }
  if (PostMessageW(hwnd, WM_APP_POSTED_TASK, 0, (LPARAM)id)) return true;
  std::function<void()> refused;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_tasks.find(id);
    if (it != g_tasks.end()) {
      refused = std::move(it->second.fn);
      g_tasks.erase(it);
    }
  }
  return false;
}

}  // namespace

void SetUiWindow(HWND hwnd) {
  std::map<std::uint64_t, Queued> dropped;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    g_uiWindow = hwnd;
    ++g_generation;
    // What was queued to the window before is never run: its state goes with it.
    dropped.swap(g_tasks);
  }
  // Freed here, outside the lock: a function's captures may queue more.
  dropped.clear();
}

bool PostToUi(std::function<void()> fn) { return PostFor(CurrentGeneration(), std::move(fn)); }

LRESULT HandlePostedTask(LPARAM lp) {
  std::function<void()> fn;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = g_tasks.find((std::uint64_t)lp);
    if (it == g_tasks.end()) return 0;
    if (it->second.generation == g_generation && g_uiWindow) fn = std::move(it->second.fn);
    g_tasks.erase(it);
  }
  if (fn) fn();
  return 0;
}

int PendingUiTasks() {
  std::lock_guard<std::mutex> hold(g_lock);
  return (int)g_tasks.size();
}

namespace {
std::atomic<int> g_workers{0};
std::atomic<bool> g_failStarts{false};

struct WorkerJob {
  std::function<void()> job, done;
  unsigned generation;
};

DWORD WINAPI WorkerMain(void* arg) {
  std::unique_ptr<WorkerJob> w(static_cast<WorkerJob*>(arg));
  w->job();
  w->job = nullptr;
  // Queued before the count drops: whoever sees no worker left finds the continuation
  // already in the queue.
  if (w->done) PostFor(w->generation, std::move(w->done));
  w.reset();
  --g_workers;
  return 0;
}
}  // namespace

bool RunOnWorker(std::function<void()> job, std::function<void()> done) {
  if (!job || g_failStarts) return false;
  auto* w = new WorkerJob{std::move(job), std::move(done), CurrentGeneration()};
  ++g_workers;
  HANDLE t = CreateThread(nullptr, 0, WorkerMain, w, 0, nullptr);
  if (!t) {
    --g_workers;
    delete w;
    return false;
  }
  CloseHandle(t);
  return true;
}

int RunningWorkers() { return g_workers; }
void FailWorkerStartsForTests(bool fail) { g_failStarts = fail; }

void PumpPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void WaitPumping(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages();
    DWORD spent = GetTickCount() - start;
    if (spent >= ms) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
  }
}

}  // namespace lk
