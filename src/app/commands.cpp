/*
 * Carries out the menu commands that open, move or reset the settings file. Moving it and both
 * resets end in ProgramRestart, which starts a new copy first and closes this window only once
 * that has worked. A moved location is stored as iniPath in the default file, which therefore
 * stays the fixed place to look it up.
 */
#include "app/commands.h"

#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/wintext.h"

namespace lk {

namespace set = settings;

bool ProgramRestart(MainWindow& mw, bool clearTitle) {
  if (!editor::MayClose(mw.editor)) return false;  // asked before a new copy starts
  std::string title = GetText(mw.hwnd);
  if (clearTitle) SetText(mw.hwnd, "");
  if (!StartProgram(set::ExePath())) {
    // No new copy: closing now would end the program for good.
    if (clearTitle) SetText(mw.hwnd, title);
    Error("无法启动新的程序副本，本程序将继续运行。");
    return false;
  }
  // Posted, not sent: closing frees mw, so it must wait until the running command has returned.
  PostMessageW(mw.hwnd, WM_CLOSE, 0, 0);
  return true;
}

void OnOpenSettingsFile(MainWindow&) { ShellOpen(set::File()); }

void OnMoveSettingsFile(MainWindow& mw) {
  std::string old = set::Read(set::DefaultFile(), set::kSection, "iniPath");
  std::string chosen = ChooseFolder("请选择新的配置文件路径。");
  set::Write(set::DefaultFile(), set::kSection, "iniPath", chosen);
  // Reading back catches a write that failed as well as an empty chosen path; either way the old
  // location returns.
  if (set::Read(set::DefaultFile(), set::kSection, "iniPath").empty()) {
    set::Write(set::DefaultFile(), set::kSection, "iniPath", old);
    Msg("设置失败。", "");
    return;
  }
  Msg("设置成功。\r\n本程序将重启。", "");
  ProgramRestart(mw, false);
}

void OnResetSettingsLocation(MainWindow& mw) {
  if (!AskOkCancel("确定重置?", "")) return;
  set::Remove(set::DefaultFile(), set::kSection, "iniPath");
  Msg("重置成功。\r\n本程序将重启。", "");
  ProgramRestart(mw, false);
}

void OnResetAllSettings(MainWindow& mw) {
  if (!AskOkCancel("注意:此操作不可逆!!\r\n\r\n将会重置所有已保存的配置。\r\n如 您的游戏路径、本程序的快捷键等。",
                   "确定重置?"))
    return;
  // The status timer rests while the file is deleted and gets its period back on both paths below
  // that leave this copy running.
  mw.SetTimerInterval(kStatusTimer, 0);
  std::string file = set::File();
  RemoveFile(file);
  if (FileExists(file)) {
    // Still there (held open by another program): nothing was reset, so say so.
    mw.SetTimerInterval(kStatusTimer, kStatusPeriodMs);
    Error("重置失败。");
    return;
  }
  Msg("重置成功。\r\n本程序将重启。", "");
  if (!ProgramRestart(mw, true)) mw.SetTimerInterval(kStatusTimer, kStatusPeriodMs);
}

}  // namespace lk
