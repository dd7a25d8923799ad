#include "app/commands.h"

#include "base/fileops.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/wintext.h"
#include "game/game_control.h"
#include "saves/backups.h"
#include "saves/location.h"

namespace lk {

namespace set = settings;

void ProgramRestart(MainWindow& mw, bool clearTitle) {
  if (clearTitle) SetText(mw.hwnd, "");
  StartProgram(set::ExePath());
  PostMessageW(mw.hwnd, WM_CLOSE, 0, 0);
}

void OnOpenSettingsFile(MainWindow&) { ShellOpen(set::File()); }

void OnMoveSettingsFile(MainWindow& mw) {
  std::string old = set::Read(set::DefaultFile(), set::kSection, "iniPath");
  std::string chosen = ChooseFolder("请选择新的配置文件路径。");
  set::Write(set::DefaultFile(), set::kSection, "iniPath", chosen);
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
  mw.SetTimerInterval(kStatusTimer, 0);
  std::string file = set::File();
  RemoveFile(file);
  if (FileExists(file)) {
    // Still there (held open by another program): nothing was reset, so say so.
    mw.SetTimerInterval(kStatusTimer, 600);
    Error("重置失败。");
    return;
  }
  Msg("重置成功。\r\n本程序将重启。", "");
  ProgramRestart(mw, true);
}

void RunCommand(MainWindow& mw, int id, int notify) {
  switch (id) {
    // Settings location menu.
    case mi::配置浏览: OnOpenSettingsFile(mw); break;
    case mi::配置存放路径修改: OnMoveSettingsFile(mw); break;
    case mi::配置存放路径重置: OnResetSettingsLocation(mw); break;
    case mi::配置重置: OnResetAllSettings(mw); break;

    // Game root and save folder.
    case mw::按钮1: saves::OnResetPath(mw); break;
    case mw::按钮_存档目录: saves::OnOpenSaveFolder(mw); break;
    case mw::按钮_游戏目录: saves::OnOpenGameFolder(mw); break;

    // Backups.
    case mw::按钮_备份: saves::BackUp(mw, false); break;
    case mw::按钮_读取: saves::OnRestoreClick(mw); break;
    case mw::按钮_删除: saves::OnDeleteClick(mw); break;
    case mw::按钮_定时备份: saves::OnTimedSwitch(mw); break;
    case mw::按钮4: saves::OnHelpClick(mw); break;
    case mw::编辑框1:
      if (notify == EN_CHANGE) saves::OnMinutesChanged(mw);
      break;
    case mi::与存档同目录: saves::OnSameFolderMenu(mw); break;
    case mi::自定义: saves::OnCustomFolderMenu(mw); break;
    case mi::打开存档备份目录: saves::OnOpenBackupFolderMenu(mw); break;
    case mi::读取删除保护: saves::OnProtectMenu(mw); break;
    case mi::覆盖模式: saves::OnOverwriteMenu(mw); break;
    case mi::排除条件设置: saves::OnLimitMenu(mw); break;

    // Game control.
    case mw::按钮_重启游戏: game::RunOrRestart(mw); break;
    case mw::按钮_暂停游戏: game::PauseToggle(mw); break;
    case mw::按钮_终止游戏: game::ForceClose(mw); break;
    case mw::按钮_隐藏游戏: game::HideToggle(mw); break;
  }
}

void RunTimer(MainWindow& mw, int id) {
  switch (id) {
    case kStatusTimer:
      game::GameStatePoll(mw);
      saves::SaveStatusCheck(mw);
      break;
    case kBackupCooldown: saves::OnCooldownTick(mw); break;
    case kTimedBackup: saves::OnTimedTick(mw); break;
    case kRestoreCountdown: saves::OnRestoreTick(mw); break;
    case kDeleteCountdown: saves::OnDeleteTick(mw); break;
  }
}

}  // namespace lk
