#pragma once
// What the player is told when the game cannot be controlled.
namespace lk::game {

// The game runs with higher rights (as administrator) than this program: the system
// refuses to let it be paused, ended or clicked into.
inline constexpr const char* kGameElevatedText =
    "游戏以管理员身份运行，本程序无权控制它。\r\n请以同样的权限运行本程序。";
inline constexpr const char* kCannotEndGameText = "无法关闭游戏。";
// A restart whose running game could not be ended starts no second one.
inline constexpr const char* kRestartNotEndedText = "无法关闭正在运行的游戏，未重新启动。";
// Clicks the system refused to deliver: the clicker stops.
inline constexpr const char* kClicksRefusedText = "无法向游戏发送鼠标点击，左键连打已停止。";

}  // namespace lk::game
