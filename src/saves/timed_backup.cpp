// The timed backup, its minutes box, and overwrite mode with its pruning.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "base/write_refused.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backups.h"
#include "saves/core/backup_name.h"
#include "saves/limit_dialog.h"
#include "saves/path_dialog.h"
#include "saves/save_folders.h"

namespace lk::saves {

namespace set = settings;

namespace {
// Ticks of 500 ms in the minutes of the box; 0 for a box that holds no positive number.
int TicksOfMinutes(const std::string& text) {
  long long minutes = ToInt(text);
  if (minutes <= 0) return 0;
  return minutes > INT_MAX / 120 ? INT_MAX : (int)(minutes * 120);
}
}  // namespace

void OnTimedSwitch(Saves& sv) {
  if (!FolderExists(sv.loc.SaveFolder())) {  // the folder that is copied
    Error("您还没有游戏进度。");
    return;
  }
  HWND sw = sv.ui->Ctl(mw::按钮_定时备份);
  HWND bar = sv.ui->Ctl(mw::进度条1);
  std::string caption = GetText(sw);
  if (!sv.backup.timedOn) {
    int ticks = TicksOfMinutes(GetText(sv.ui->Ctl(mw::编辑框1)));
    if (ticks <= 0) return;  // no interval to count to
    sv.backup.timedOn = true;
    sv.backup.timedTicksDue = ticks;
    SetText(sw, ReplaceLastChar(caption, TraditionalInterfaceOn() ? "開" : "开"));
    Enable(sv.ui->Ctl(mw::编辑框1), false);
    Enable(sv.ui->Ctl(mw::按钮1), false);
    SendMessageW(bar, PBM_SETRANGE32, 0, ticks);
    sv.ui->SetTimerInterval(kTimedBackup, kTimedBackupTickMs);
  } else {
    sv.backup.timedOn = false;
    SetText(sw, ReplaceLastChar(caption, TraditionalInterfaceOn() ? "關" : "关"));
    Enable(sv.ui->Ctl(mw::按钮1), true);
    Enable(sv.ui->Ctl(mw::编辑框1), true);
    sv.ui->SetTimerInterval(kTimedBackup, 0);
    sv.backup.timedTicks = 0;
    SendMessageW(bar, PBM_SETPOS, 0, 0);
  }
}

void OnTimedTick(Saves& sv) {
  BackupState& b = sv.backup;
  HWND bar = sv.ui->Ctl(mw::进度条1);
  // Counted here; the bar only shows the count.
  b.timedTicks = std::min(b.timedTicks + 1, b.timedTicksDue);
  SendMessageW(bar, PBM_SETPOS, b.timedTicks, 0);
  if (b.timedTicks != b.timedTicksDue) return;
  b.timedTicks = 0;
  SendMessageW(bar, PBM_SETPOS, 0, 0);
  BackUp(sv, true);
}

void OnMinutesChanged(Saves& sv) {
  std::string text = GetText(sv.ui->Ctl(mw::编辑框1));
  if (!text.empty() && !sv.fillingMinutes) set::Set("TimeRemaining", text);
  // Without a positive number of minutes there is nothing to count to.
  Enable(sv.ui->Ctl(mw::按钮_定时备份), TicksOfMinutes(text) > 0);
}

namespace {
void ShowOverwrite(Saves& sv) {
  sv.ui->CheckMenu(mi::覆盖模式, sv.backup.overwrite);
  sv.ui->EnableMenu(mi::排除条件设置, sv.backup.overwrite);
}
}  // namespace

void OnOverwriteMenu(Saves& sv) {
  sv.backup.overwrite = !sv.backup.overwrite;
  set::Set("owMode", sv.backup.overwrite ? "1" : "0");
  ShowOverwrite(sv);
}

void OnLimitMenu(Saves& sv) { RunLimitDialog(sv); }

void OverwritePruning(Saves& sv) {
  if (!sv.backup.overwrite || !sv.backup.timedOn) return;
  // Automatic backups: entries ending with "]" whose folder is one of ours. The oldest
  // by the time in its name goes: neither the list's order nor the file system's
  // listing order is the order in which they were made.
  const std::vector<std::string>& entries = sv.backup.entries;
  int count = 0, oldest = -1;
  std::string oldestName;
  LocalTime oldestTime;
  for (int i = 0, n = (int)entries.size(); i < n; ++i) {
    const std::string& entry = entries[(size_t)i];
    if (!IsAutomaticEntry(entry)) continue;
    std::string name = FolderNameOfEntry(entry);
    LocalTime t;
    if (!BackupTimeOf(name, t)) continue;
    ++count;
    if (oldest < 0 || Earlier(t, oldestTime)) {
      oldest = i;
      oldestName = name;
      oldestTime = t;
    }
  }
  if (count <= sv.backup.overwriteLimit || oldest < 0) return;
  DeleteResult r = DeleteBackup(BackupFolder(sv), oldestName);
  if (EntryGoes(r))
    RemoveEntry(sv.backup.entries, BackupListBox(sv), (size_t)oldest);
  else
    Error(DeleteFailedText(r) + (r == DeleteResult::kRefused ? "" : WriteRefusedReason(BackupFolder(sv))));
}

void MinutesAtStart(Saves& sv) {
  // Filling the box fires its change handler, which must not store the value it was given.
  sv.fillingMinutes = true;
  SetText(sv.ui->Ctl(mw::编辑框1), set::Get("TimeRemaining", "10"));
  sv.fillingMinutes = false;
}

}  // namespace lk::saves
