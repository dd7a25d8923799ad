// The timed backup, its minutes box, and overwrite mode with its pruning.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <map>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "base/write_refused.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backup_work.h"
#include "saves/checked_copy.h"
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
  if (CopyRunning(sv)) {  // its turn comes at the next tick
    b.timedTicks = b.timedTicksDue - 1;
    SendMessageW(bar, PBM_SETPOS, b.timedTicks, 0);
    return;
  }
  b.timedTicks = 0;
  SendMessageW(bar, PBM_SETPOS, 0, 0);
  BackUp(sv, true);
}

void RetryTimedAtNextTick(Saves& sv) {
  BackupState& b = sv.backup;
  if (b.timedTicksDue <= 0) return;
  b.timedTicks = b.timedTicksDue - 1;
  SendMessageW(sv.ui->Ctl(mw::进度条1), PBM_SETPOS, b.timedTicks, 0);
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

namespace {
bool ByAge(const std::string& a, const std::string& b) {
  LocalTime x, y;
  BackupTimeOf(a, x);
  BackupTimeOf(b, y);
  return Earlier(x, y);
}
}  // namespace

PrunePlan PlanPruning(Saves& sv, const std::string& newName) {
  PrunePlan plan;
  plan.run = sv.backup.overwrite && sv.backup.timedOn;
  if (!plan.run) return plan;
  plan.limit = sv.backup.overwriteLimit;
  // Automatic backups: entries ending with "]" whose folder is one of ours. The oldest
  // by the time in its name goes: neither the list's order nor the file system's
  // listing order is the order in which they were made.
  for (const std::string& entry : sv.backup.entries) {
    std::string name = FolderNameOfEntry(entry);
    LocalTime t;
    if (!BackupTimeOf(name, t)) continue;
    plan.all.push_back(name);
    if (IsAutomaticEntry(entry)) plan.autos.push_back(name);
  }
  plan.all.push_back(newName);
  if (IsAutomaticEntry(newName)) plan.autos.push_back(newName);
  std::stable_sort(plan.autos.begin(), plan.autos.end(), ByAge);
  std::stable_sort(plan.all.begin(), plan.all.end(), ByAge);
  return plan;
}

bool WorldLost(const SlotSummary& b, const SaveSummary& current) {
  for (const SlotSummary& c : current.slots) {
    if (c.slot != b.slot) continue;
    // Another character, or the same mode at an earlier day: a new world in that slot.
    return c.character != b.character || (c.mode == b.mode && c.day < b.day);
  }
  return true;  // the slot was cleared (a death) or erased
}

PruneOutcome Prune(const PrunePlan& plan, const std::string& backupFolder, const SaveSummary& current) {
  PruneOutcome out;
  if (!plan.run || (long long)plan.autos.size() <= plan.limit) return out;
  std::map<std::string, SaveSummary> read;
  auto summary = [&](const std::string& name) -> const SaveSummary& {
    auto it = read.find(name);
    if (it == read.end()) it = read.emplace(name, SummarizeFolder(WithBackslash(backupFolder) + name)).first;
    return it->second;
  };
  // Slots of a backup that hold a world the current save no longer has.
  auto lostSlots = [&](const std::string& name) {
    std::vector<int> lost;
    const SaveSummary& s = summary(name);
    for (const SlotSummary& slot : s.slots) {
      bool whole = true;
      for (const SaveProblem& p : s.problems) whole = whole && p.file != slot.file;
      if (whole && WorldLost(slot, current)) lost.push_back(slot.slot);
    }
    return lost;
  };
  // The newest backup holding a lost world of a slot is the last good save of that slot.
  auto lastGood = [&](const std::string& name) {
    std::vector<int> lost = lostSlots(name);
    if (lost.empty()) return false;
    auto at = std::find(plan.all.begin(), plan.all.end(), name);
    for (int slot : lost) {
      bool newer = false;
      for (auto it = at + 1; it != plan.all.end() && !newer; ++it) {
        std::vector<int> l = lostSlots(*it);
        newer = std::find(l.begin(), l.end(), slot) != l.end();
      }
      if (!newer) return true;
    }
    return false;
  };
  for (const std::string& name : plan.autos) {
    if (lastGood(name)) continue;
    out.name = name;
    out.result = DeleteBackup(backupFolder, name);
    out.gone = EntryGoes(out.result);
    break;
  }
  return out;
}

void ForgetEntry(Saves& sv, const std::string& name, bool gone) {
  if (!gone) return;
  for (size_t i = 0; i < sv.backup.entries.size(); ++i) {
    if (FolderNameOfEntry(sv.backup.entries[i]) == name) {
      RemoveEntry(sv.backup.entries, BackupListBox(sv), i);
      break;
    }
  }
  sv.backup.described.erase(name);
}

void MinutesAtStart(Saves& sv) {
  // Filling the box fires its change handler, which must not store the value it was given.
  sv.fillingMinutes = true;
  SetText(sv.ui->Ctl(mw::编辑框1), set::Get("TimeRemaining", "10"));
  sv.fillingMinutes = false;
}

}  // namespace lk::saves
