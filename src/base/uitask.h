#pragma once
// How work crosses threads: a job runs off the UI thread on a worker, and what it found
// goes back to the UI thread as a queued function posted to the main window. Workers
// never touch windows or subsystem state themselves and never wait for the UI thread.
#include <windows.h>

#include <functional>

#include "base/ids.h"

namespace lk {

static_assert(WM_APP == 0x8000, "base/ids.h numbers the private messages from 0x8000");

// The window whose thread is the UI thread; its window procedure hands
// WM_APP_POSTED_TASK to HandlePostedTask. nullptr once that window is gone: from then on
// queued functions are dropped, also those of workers that end later.
void SetUiWindow(HWND hwnd);

// Queues fn to run on the UI thread, from any thread, and returns at once. On the UI
// thread itself fn is queued too (it runs after the current handler). False when fn
// will not run: the UI window is gone, or the queue refused it. fn is dropped unrun when
// the window it was queued to goes first.
bool PostToUi(std::function<void()> fn);
// The main window's WM_APP_POSTED_TASK: runs and frees the posted function.
LRESULT HandlePostedTask(LPARAM lp);
// Functions queued and not yet run or dropped.
int PendingUiTasks();

// Runs job on a new worker thread, then done (when given) on the UI thread. False when
// no thread could be started: then neither runs, and the caller says so. done is dropped
// when the UI window it was started under is gone by the time job ends. job must hold
// its own copies of what it needs: the state of the window may be gone while it runs.
bool RunOnWorker(std::function<void()> job, std::function<void()> done = {});
// Workers started and not yet ended (their continuations may still be queued).
int RunningWorkers();
// Tests: a thread start that fails, as when the system is out of resources.
void FailWorkerStartsForTests(bool fail);

// Lets pending window messages run (the "process events" of long operations).
void PumpPendingMessages();
// Waits ms milliseconds while handling window messages.
void WaitPumping(DWORD ms);

}  // namespace lk
