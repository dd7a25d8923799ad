#pragma once
// One copy at a time on the worker for backups, restores and deletes: the window keeps
// answering, a copy that takes a while shows how far it is in the save-status label, and
// a second press meanwhile is refused quietly.
#include <functional>
#include <memory>
#include <string>

#include "saves/checked_copy.h"
#include "saves/saves.h"

namespace lk::saves {

// Runs job on the worker with a fresh progress record, then done on the UI thread.
// False when a copy is already running (nothing happens) or no worker could be started
// (then nothing ran and the caller says so).
bool StartCopy(Saves& sv, const char* busyText, std::function<void(CopyProgress&)> job,
               std::function<void()> done);
// Tests and closing: true while a copy runs.
inline bool CopyRunning(const Saves& sv) { return sv.backup.busy; }

// The newest listed backup by the time in its name; empty when none.
std::string NewestBackupName(const Saves& sv);

// A failed timed backup says so once: no second box while its box is open, and a backup
// that succeeds meanwhile closes it.
void TimedBackupFailed(Saves& sv, const std::string& text);
void BackupSucceeded(Saves& sv);

}  // namespace lk::saves
