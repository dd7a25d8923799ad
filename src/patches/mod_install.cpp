// The mod installer's UI side: the drop handler of "MOD自动安装", the queue of drops and
// its worker thread, the results on the drop label, WinRAR's rar.exe from the registry.
#include "patches/mod_install.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "patches/core/mod_install.h"
#include "patches/mod_install_job.h"
#include "patches/script_files.h"

namespace lk::patches {

struct ModInstaller {
  HWND window = nullptr;  // the main window, where results are posted
  StopSignal stop;

  std::mutex lock;
  std::condition_variable wake;
  std::deque<ModJob> jobs;              // under lock
  std::deque<ModJobResult> results;     // under lock
  bool quit = false;                    // under lock
  std::thread worker;

  // UI thread only.
  int outstanding = 0;   // drops queued whose result has not been shown
  bool showing = false;  // a result's message box is up
  std::deque<std::pair<std::string, bool>> dropped;  // taken by the drop area, not yet queued

  Handle stopEvent{CreateEventW(nullptr, TRUE, FALSE, nullptr)};  // stop.event's owner
  ModInstaller() { stop.event = stopEvent.get(); }
  ~ModInstaller() { Stop(); }
  void Stop() {
    {
      std::lock_guard<std::mutex> l(lock);
      quit = true;
      jobs.clear();
    }
    stop.requested = true;
    if (stop.event) SetEvent(stop.event);
    wake.notify_all();
    if (worker.joinable()) worker.join();
  }
};

namespace {

constexpr UINT kDropCaptionResetMs = 3000;

ModInstaller& Installer(Patches& p) {
  if (!p.installer) {
    p.installer = std::make_shared<ModInstaller>();
    p.installer->window = p.ui->hwnd;
  }
  return *p.installer;
}

void SetLabel(Patches& p, std::string_view text) { SetText(p.ui->Ctl(mw::标签8), ShowText(std::string(text))); }

// The worker: one drop after the other until the program closes. It touches no window;
// each result is posted to the main window.
void WorkerLoop(ModInstaller* in) {
  for (;;) {
    ModJob job;
    {
      std::unique_lock<std::mutex> l(in->lock);
      in->wake.wait(l, [&] { return in->quit || !in->jobs.empty(); });
      if (in->quit) return;
      job = std::move(in->jobs.front());
      in->jobs.pop_front();
    }
    ModJobResult result = RunModJob(job, in->stop);
    {
      std::lock_guard<std::mutex> l(in->lock);
      if (in->quit) return;
      in->results.push_back(std::move(result));
    }
    PostMessageW(in->window, WM_APP_MOD_INSTALLED, 0, 0);
  }
}

void Show(Patches& p, const ModJobResult& r) {
  SetLabel(p, DropResultText(r.failed, r.several, r.installedAny));
  p.ui->SetTimerInterval(kDropCaptionReset, kDropCaptionResetMs);
  if (!r.unreadable.empty()) ReadFailed(r.unreadable);
  if (!r.unwritable.empty()) WriteFailed(kDropFailed, r.unwritable);
  if (!r.problems.empty()) {
    // The texts follow the interface; the paths stay as they are.
    std::string text;
    for (const auto& [what, item] : r.problems)
      text += (text.empty() ? "" : "\r\n\r\n") + ShowText(std::string(what)) + "\r\n" + item;
    Error(text);
  }
}

void ShowResults(Patches& p) {
  ModInstaller& in = Installer(p);
  // A message box of an earlier result runs this again from its own loop: the first call
  // shows the rest once the box is closed.
  if (in.showing) return;
  in.showing = true;
  for (;;) {
    ModJobResult r;
    {
      std::lock_guard<std::mutex> l(in.lock);
      if (in.results.empty()) break;
      r = std::move(in.results.front());
      in.results.pop_front();
    }
    --in.outstanding;
    Show(p, r);
  }
  in.showing = false;
}

}  // namespace

void DropFiles(Patches& p, const std::string& list, bool refused) {
  if (p.game->gameRoot.empty()) {
    // The items are not installed: the player drops them again once the root is known.
    if (game::EnsureGameRoot(*p.game)) p.game->gameSeen = false;
    return;
  }
  ModInstaller& in = Installer(p);
  DroppedList dropped = SplitDroppedList(list);
  ModJob job{dropped.items, dropped.several, refused, p.game->gameRoot, WithoutBackslash(p.modsTemp), p.rarPath};
  p.ui->SetTimerInterval(kDropCaptionReset, 0);
  SetLabel(p, kDropWorking);
  {
    std::lock_guard<std::mutex> l(in.lock);
    if (in.quit) return;
    in.jobs.push_back(std::move(job));
  }
  ++in.outstanding;
  in.wake.notify_one();
  if (!in.worker.joinable()) in.worker = std::thread(WorkerLoop, &in);
}

void TakeDrop(Patches& p, const std::string& list, bool refused) {
  Installer(p).dropped.emplace_back(list, refused);
  PostMessageW(p.ui->hwnd, WM_APP_MOD_DROPPED, 0, 0);
}

void OnModMessage(Patches& p, UINT msg) {
  ModInstaller& in = Installer(p);
  if (msg == WM_APP_MOD_INSTALLED) {
    ShowResults(p);
    return;
  }
  while (!in.dropped.empty()) {
    auto [list, refused] = std::move(in.dropped.front());
    in.dropped.pop_front();
    DropFiles(p, list, refused);
  }
}

bool ModInstallBusy(const Patches& p) { return p.installer && p.installer->outstanding > 0; }

void StopModInstalls(Patches& p) {
  if (p.installer) p.installer->Stop();
}

void DropCaptionResetTick(Patches& p) {
  // A drop still being installed shows that rather than the prompt.
  SetLabel(p, ModInstallBusy(p) ? kDropWorking : kDropPrompt);
  p.ui->SetTimerInterval(kDropCaptionReset, 0);
}

void FindRarAtStart(Patches& p) {
  p.rarPath.clear();
  RegKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"WinRAR\\DefaultIcon", 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
    return;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return;
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, (BYTE*)value.data(), &size) != ERROR_SUCCESS) return;
  value.resize(wcslen(value.c_str()));
  std::string rar = RarPathFromDefaultIcon(A(value));
  if (!rar.empty() && FileExists(rar)) p.rarPath = rar;
}

void ModsTempAtStart(Patches& p) { p.modsTemp = settings::DataFolder() + "mods_tmp"; }

}  // namespace lk::patches
