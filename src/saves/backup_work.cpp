#include "saves/backup_work.h"

#include "base/core/textconv.h"
#include "base/prompt.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "saves/core/backup_name.h"

namespace lk::saves {

namespace {

// The progress timer runs on the main window with a procedure of its own, so it needs
// no row among the window's numbered timers.
constexpr UINT_PTR kProgressTimer = 0x4C4B5052;
constexpr UINT kProgressMs = 200;
constexpr ULONGLONG kShowAfterMs = 1000;  // quick copies show nothing
Saves* g_copying = nullptr;
ULONGLONG g_startedAt = 0;
bool g_progressShown = false;  // the label shows the copy, not the save's state

void CALLBACK OnProgressTimer(HWND, UINT, UINT_PTR, DWORD) {
  Saves* sv = g_copying;
  if (!sv || !sv->backup.busy || !sv->backup.progress) return;
  if (GetTickCount64() - g_startedAt < kShowAfterMs) return;
  std::string text = ShowText(std::string(sv->backup.busyText) + std::to_string(sv->backup.progress->Percent()) + "%");
  HWND label = sv->ui->Ctl(mw::标签1);
  if (GetText(label) != text) {
    sv->statusColor = RGB(0, 0, 160);
    SetText(label, text);
    g_progressShown = true;
    InvalidateRect(label, nullptr, TRUE);
  }
}

void EndCopy(Saves& sv) {
  sv.backup.busy = false;
  sv.backup.progress.reset();
  if (sv.ui->hwnd) KillTimer(sv.ui->hwnd, kProgressTimer);
  if (g_copying == &sv) g_copying = nullptr;
  if (g_progressShown) SaveStatusCheck(sv);  // the label shows the save's state again
  g_progressShown = false;
}

BOOL CALLBACK CloseNotice(HWND h, LPARAM text) {
  wchar_t cls[16];
  if (!GetClassNameW(h, cls, 16) || wcscmp(cls, L"#32770") != 0) return TRUE;
  HWND body = GetDlgItem(h, 0xFFFF);
  if (body && GetText(body) == *reinterpret_cast<const std::string*>(text)) PostMessageW(h, WM_COMMAND, IDOK, 0);
  return TRUE;
}

std::string g_noticeText;

}  // namespace

bool StartCopy(Saves& sv, const char* busyText, std::function<void(CopyProgress&)> job, std::function<void()> done) {
  if (sv.backup.busy) return false;
  auto progress = std::make_shared<CopyProgress>();
  sv.backup.busy = true;
  sv.backup.busyText = busyText;
  sv.backup.progress = progress;
  bool started = RunOnWorker([progress, job = std::move(job)] { job(*progress); },
                             [&sv, progress, done = std::move(done)] {
                               // A continuation of an older window's copy has no business here.
                               if (sv.backup.progress != progress) return;
                               EndCopy(sv);
                               done();
                             });
  if (!started) {
    sv.backup.busy = false;
    sv.backup.progress.reset();
    return false;
  }
  g_copying = &sv;
  g_startedAt = GetTickCount64();
  if (sv.ui->hwnd) SetTimer(sv.ui->hwnd, kProgressTimer, kProgressMs, OnProgressTimer);
  return true;
}

std::string NewestBackupName(const Saves& sv) {
  std::string newest;
  LocalTime newestTime;
  for (const std::string& e : sv.backup.entries) {
    std::string name = FolderNameOfEntry(e);
    LocalTime t;
    if (!BackupTimeOf(name, t)) continue;
    if (newest.empty() || Earlier(newestTime, t)) {
      newest = name;
      newestTime = t;
    }
  }
  return newest;
}

void TimedBackupFailed(Saves& sv, const std::string& text) {
  if (sv.backup.timedNoticeOpen) return;
  sv.backup.timedNoticeOpen = true;
  g_noticeText = text;
  Error(text);
  sv.backup.timedNoticeOpen = false;
}

void BackupSucceeded(Saves& sv) {
  if (!sv.backup.timedNoticeOpen) return;
  // The box belongs to this thread (it is showing in a message loop further down the
  // stack); OK closes it, and its caller clears the flag.
  EnumThreadWindows(GetCurrentThreadId(), CloseNotice, reinterpret_cast<LPARAM>(&g_noticeText));
}

}  // namespace lk::saves
