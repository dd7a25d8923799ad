// The mod installer's UI side: the drop handler of "MOD自动安装", the queue of drops,
// the results on the drop label, WinRAR's rar.exe from the registry. Each drop is
// installed by a worker job of its own, one drop after the other (they share the temp
// folder and mods\modsettings.lua), and its result comes back as its continuation.
#include "patches/mod_install.h"

#include <deque>
#include <memory>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "patches/core/mod_install.h"
#include "patches/mod_install_job.h"
#include "patches/script_files.h"

namespace lk::patches {

// The UI thread's, but for what the running job shares with it: the stop signal and the
// event that says the job has ended.
struct ModInstaller {
  std::shared_ptr<StopSignal> stop;
  bool quit = false;       // the program closes: no more drops are taken
  bool running = false;    // a job is installing a drop
  Handle jobEnded;         // manual-reset, set by the running job when it returns
  std::deque<ModJob> jobs;             // waiting for the running one
  std::deque<ModJobResult> results;    // to be shown
  int outstanding = 0;   // drops queued whose result has not been shown
  bool showing = false;  // a result's message box is up

  ModInstaller()
      : stop(new StopSignal, [](StopSignal* s) {
          if (s->event) CloseHandle(s->event);
          delete s;
        }) {
    stop->event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  ~ModInstaller() { Stop(); }
  void Stop() {
    quit = true;
    jobs.clear();
    stop->requested = true;
    if (stop->event) SetEvent(stop->event);
    // The running job puts back what it began; the program ends once it has.
    if (running && jobEnded) WaitForSingleObject(jobEnded.get(), INFINITE);
    running = false;
  }
};

namespace {

constexpr UINT kDropCaptionResetMs = 3000;

ModInstaller& Installer(Patches& p) {
  if (!p.installer) p.installer = std::make_shared<ModInstaller>();
  return *p.installer;
}

void SetLabel(Patches& p, std::string_view text) { SetText(p.ui->Ctl(mw::标签8), ShowText(std::string(text))); }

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
  while (!in.results.empty()) {
    ModJobResult r = std::move(in.results.front());
    in.results.pop_front();
    --in.outstanding;
    Show(p, r);
  }
  in.showing = false;
}

void StartNextJob(Patches& p) {
  ModInstaller& in = Installer(p);
  while (!in.running && !in.quit && !in.jobs.empty()) {
    ModJob job = std::move(in.jobs.front());
    in.jobs.pop_front();
    if (!in.jobEnded) in.jobEnded.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!in.jobEnded) break;
    ResetEvent(in.jobEnded.get());
    auto stop = in.stop;
    HANDLE ended = in.jobEnded.get();
    auto result = std::make_shared<ModJobResult>();
    Patches* pp = &p;
    // The job holds its own copies; the ended event lives as long as the installer, which
    // waits for it before it goes.
    in.running = RunOnWorker(
        [job = std::move(job), stop, ended, result] {
          *result = RunModJob(job, *stop);
          SetEvent(ended);
        },
        [pp, result] {
          ModInstaller& done = Installer(*pp);
          done.running = false;
          done.results.push_back(std::move(*result));
          StartNextJob(*pp);
          ShowResults(*pp);
        });
    if (!in.running) {
      // Nothing of the drop was touched: it is said, and the player may drop it again.
      --in.outstanding;
      SetLabel(p, kDropFailed);
      p.ui->SetTimerInterval(kDropCaptionReset, kDropCaptionResetMs);
      Error("无法安装MOD。\r\n系统资源不足，请稍后再试。");
    }
  }
}

}  // namespace

void DropFiles(Patches& p, const std::string& list, bool refused) {
  if (p.game->gameRoot.empty()) {
    // The items are not installed: the player drops them again once the root is known.
    if (game::EnsureGameRoot(*p.game)) p.game->gameSeen = false;
    return;
  }
  ModInstaller& in = Installer(p);
  if (in.quit) return;
  DroppedList dropped = SplitDroppedList(list);
  ModJob job{dropped.items, dropped.several, refused, p.game->gameRoot, WithoutBackslash(p.modsTemp), p.rarPath};
  p.ui->SetTimerInterval(kDropCaptionReset, 0);
  SetLabel(p, kDropWorking);
  in.jobs.push_back(std::move(job));
  ++in.outstanding;
  StartNextJob(p);
}

void TakeDrop(Patches& p, const std::string& list, bool refused) {
  Patches* pp = &p;
  PostToUi([pp, list, refused] { DropFiles(*pp, list, refused); });
}

bool ModInstallBusy(const Patches& p) { return p.installer && p.installer->outstanding > 0; }

void StopModInstalls(Patches& p) {
  if (p.installer) p.installer->Stop();
}

void DropCaptionResetTick(Patches& p) {
  // A drop still being installed shows that rather than the prompt.
  SetLabel(p, ModInstallBusy(p) ? kDropWorking : p.shellDropsRefused ? kDropRefusedPrompt : kDropPrompt);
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
