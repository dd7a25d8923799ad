#include "base/uitask.h"

#include <atomic>
#include <memory>

namespace lk {

namespace {
std::atomic<HWND> g_uiWindow{nullptr};
// Kept after the window is gone, so late workers are still told apart from the UI thread.
std::atomic<DWORD> g_uiThread{0};

struct UiWork {
  const std::function<void()>* fn;
  bool ran;
};
}  // namespace

void SetUiWindow(HWND hwnd) {
  g_uiWindow = hwnd;
  if (hwnd) g_uiThread = GetWindowThreadProcessId(hwnd, nullptr);
}

bool OnUiThread() { return g_uiThread == 0 || GetCurrentThreadId() == g_uiThread; }

bool RunOnUi(const std::function<void()>& fn) {
  if (OnUiThread()) {
    fn();
    return true;
  }
  HWND hwnd = g_uiWindow;
  // The window (and the state fn works on) is gone: running fn here would race with
  // the end of the program, so nothing runs.
  if (!hwnd) return false;
  UiWork work{&fn, false};
  // A window destroyed meanwhile answers nothing; work.ran stays false.
  SendMessageW(hwnd, WM_APP_RUN_ON_UI, 0, reinterpret_cast<LPARAM>(&work));
  return work.ran;
}

bool PostToUi(std::function<void()> fn) {
  HWND hwnd = g_uiWindow;
  if (!hwnd || !fn) return false;
  auto* task = new std::function<void()>(std::move(fn));
  if (!PostMessageW(hwnd, WM_APP_POSTED_TASK, 0, reinterpret_cast<LPARAM>(task))) {
    delete task;
    return false;
  }
  return true;
}

LRESULT HandlePostedTask(LPARAM lp) {
  std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lp));
  if (task && *task && g_uiWindow) (*task)();
  return 0;
}

namespace {
std::atomic<int> g_workers{0};
std::atomic<bool> g_failStarts{false};

struct WorkerJob {
  std::function<void()> job, done;
};

DWORD WINAPI WorkerMain(void* arg) {
  std::unique_ptr<WorkerJob> w(static_cast<WorkerJob*>(arg));
  w->job();
  if (w->done) PostToUi(std::move(w->done));
  --g_workers;
  return 0;
}
}  // namespace

bool RunOnWorker(std::function<void()> job, std::function<void()> done) {
  if (!job || g_failStarts) return false;
  auto* w = new WorkerJob{std::move(job), std::move(done)};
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

LRESULT HandleRunOnUi(LPARAM lp) {
  auto* work = reinterpret_cast<UiWork*>(lp);
  if (work && work->fn && g_uiWindow) {
    (*work->fn)();
    work->ran = true;
  }
  return 0;
}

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
