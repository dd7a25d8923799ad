#pragma once
// The program's resource header: control, menu and timer identifiers, window classes and
// the shared periods. Constants only. Shared with the end-to-end driver, which finds
// controls from outside the program by these numbers.

namespace lk {

// Main window controls; names are the controls' own.
namespace mw {
enum : int {
  分组框1 = 1001,  // "存档管理 "
  按钮_备份,  // "备份当前进度"
  按钮_读取,  // "读取选中备份"
  按钮_删除,  // "删除选中备份"
  按钮_定时备份,  // "定时备份:关"
  透明标签1,  // "每隔      分钟"
  编辑框1,  // "10"
  进度条1,  // timed backup progress
  列表框1,  // backup list
  按钮_存档目录,  // "存档目录": opens the save folder
  按钮_游戏目录,  // "游戏目录": opens the game root
  标签2,  // "存档状态:" (save status caption)
  标签1 = 1020,  // "获取中..": the save status itself
  按钮1,  // "重设路径": shows the path setup dialog
  按钮4,  // "?": what a backup is (help)
  分组框7,  // "MOD自动安装"
  标签8,  // "将需要添加的MOD拖入这里": the mod drop area
  按钮_AdvMODE,  // "╲ A D V ╱": widens the window to the game controls
  标签10,  // "———— (a rule line)"
  按钮6,  // out of view: takes the focus while keys are edited
  分组框2 = 1040,  // "游戏控制      "
  按钮_重启游戏,  // "运行/重启游戏"
  按钮_暂停游戏,  // "暂停游戏"
  按钮_游戏截图,  // "游戏截图"
  按钮_终止游戏,  // "强制关闭游戏"
  按钮_隐藏游戏,  // "隐藏游戏"
  按钮_游戏透明度,  // "游戏透明度调节"
  选择框1,  // "快捷键": hotkeys on or off
  标签3,  // "运行游戏"
  标签5,  // "暂停游戏"
  标签9,  // "游戏截图"
  标签4,  // "关闭游戏"
  标签6,  // "隐藏游戏"
  组合框_R,  // key box: run
  组合框_P,  // key box: pause
  组合框_S,  // key box: screenshot
  组合框_K,  // key box: kill
  组合框_H,  // key box: hide
  按钮5 = 1070,  // "设置" / "保存": enters and leaves key-edit mode
  分组框5,  // "嵌入式一键存档"
  按钮_嵌入,  // "嵌入"
  按钮_卸载,  // "卸载"
  分隔条1,  // separator
  按钮3,  // "1号": one-key save slot 1
  按钮7,  // "2号": slot 2
  按钮9,  // "3号": slot 3
  按钮8,  // "4号": slot 4
  选择框4,  // "冒险模式": the one-key save in adventure mode
  标签13,  // "  更换成功。": the slot change notice
  按钮10,  // "秘密": the tutorial on changing a character with the one-key save
  按钮11,  // "秘密": the tutorial on reviving with "死后不删档"
  分组框4 = 1090,  // "左键连打      "
  透明标签4,  // "快捷键:"
  组合框_C,  // key box: auto-click
  选择框2,  // "启用": the auto-clicker's key on or off
  分组框6 = 1100,  // "死后不删档"
  按钮_嵌入2,  // "嵌入"
  按钮_卸载2,  // "卸载"
  按钮_CHT,  // "数据 编辑器": opens the data editor
  按钮_CHK,  // "检查更新": the update check
  按钮12,  // "截图目录": opens the screenshot folder
  按钮2,  // "我要提议": the feedback window
  分组框3 = 1110,  // transparency panel
  选择框3,  // "启用透明": game transparency on or off
  滑块条1,  // the game window's opacity
  编辑框2,  // hidden, holds the one-key save's hook line "require(\"OneKeySave\");"
  编辑框3,  // hidden, holds the adventure-mode anchor "if SaveGameIndex:GetCurrentMode() == \"survival\" then"
  按钮_AdvMODE2,  // "╲ A D V ╱": the vertical arrangement's widening button
  kLast
};

// Plain-meaning names for the numbered controls above. The numbered names stay the
// primary ones: players' reports use them.
inline constexpr int kBackupGroup = 分组框1;
inline constexpr int kIntervalLabel = 透明标签1;
inline constexpr int kIntervalBox = 编辑框1;
inline constexpr int kTimedProgress = 进度条1;
inline constexpr int kBackupList = 列表框1;
inline constexpr int kSaveStatusCaption = 标签2;
inline constexpr int kSaveStatus = 标签1;
inline constexpr int kResetPathButton = 按钮1;
inline constexpr int kBackupHelpButton = 按钮4;
inline constexpr int kModGroup = 分组框7;
inline constexpr int kModDropArea = 标签8;
inline constexpr int kRuleLine = 标签10;
inline constexpr int kFocusSink = 按钮6;
inline constexpr int kGameGroup = 分组框2;
inline constexpr int kHotkeysCheck = 选择框1;
inline constexpr int kRunKeyLabel = 标签3;
inline constexpr int kPauseKeyLabel = 标签5;
inline constexpr int kShotKeyLabel = 标签9;
inline constexpr int kKillKeyLabel = 标签4;
inline constexpr int kHideKeyLabel = 标签6;
inline constexpr int kKeyEditButton = 按钮5;
inline constexpr int kOneKeySaveGroup = 分组框5;
inline constexpr int kOneKeySeparator = 分隔条1;
inline constexpr int kSlot1Button = 按钮3;
inline constexpr int kSlot2Button = 按钮7;
inline constexpr int kSlot3Button = 按钮9;
inline constexpr int kSlot4Button = 按钮8;
inline constexpr int kAdventureCheck = 选择框4;
inline constexpr int kSlotNotice = 标签13;
inline constexpr int kCharacterTutorialButton = 按钮10;
inline constexpr int kReviveTutorialButton = 按钮11;
inline constexpr int kClickerGroup = 分组框4;
inline constexpr int kClickerKeyLabel = 透明标签4;
inline constexpr int kClickerCheck = 选择框2;
inline constexpr int kKeepSaveGroup = 分组框6;
inline constexpr int kShotFolderButton = 按钮12;
inline constexpr int kFeedbackButton = 按钮2;
inline constexpr int kTransparencyGroup = 分组框3;
inline constexpr int kTransparencyCheck = 选择框3;
inline constexpr int kOpacitySlider = 滑块条1;
inline constexpr int kHookLineBox = 编辑框2;
inline constexpr int kAnchorLineBox = 编辑框3;
}  // namespace mw

// Main window menu commands, named after their captions.
namespace mi {
enum : int {
  更新日志 = 2001, 查看贴吧, BUG反馈,
  横 = 2010, 竖,
  半透明模式 = 2020, 读取删除保护,
  配置浏览 = 2030, 配置存放路径修改, 配置存放路径重置, 配置重置,
  截图路径设置 = 2040, 截图路径打开, 截图PNG, 截图BMP, 截图JPG, 播放音效,
  覆盖模式 = 2050, 排除条件设置,
  与存档同目录 = 2060, 自定义, 打开存档备份目录,
  正體字介面 = 2070,
  外观默认 = 2080, 外观简约,
};
}  // namespace mi

// Path setup dialog controls.
namespace pd {
enum : int {
  分组框1 = 3001,  // "存档路径设置"
  透明标签1,       // "我的游戏版本是.."
  单选框1,         // "Beta11版及以上"
  单选框2,         // "Beta10版及以下"
  分组框2,         // around "盗版" / "正版"
  单选框4,         // "盗版"
  单选框5,         // "正版"
  编辑框1,         // save parent
  选择框1,         // "破解补丁为SKIDROW"
  按钮1,           // "确认"
};
inline constexpr int kEditionGroup = 分组框1;
inline constexpr int kEditionLabel = 透明标签1;
inline constexpr int kBeta11Radio = 单选框1;
inline constexpr int kBeta10Radio = 单选框2;
inline constexpr int kCopyGroup = 分组框2;
inline constexpr int kUnofficialRadio = 单选框4;
inline constexpr int kSteamRadio = 单选框5;
inline constexpr int kSaveParentBox = 编辑框1;
inline constexpr int kSkidrowCheck = 选择框1;
inline constexpr int kConfirmButton = 按钮1;
}  // namespace pd

// Backup limit dialog controls.
namespace ld {
enum : int {
  标签1 = 3101,  // "请设置可保留存档的最少数目"
  编辑框1,       // the limit
  按钮1,         // "确认"
  按钮2,         // "取消"
};
inline constexpr int kPromptLabel = 标签1;
inline constexpr int kLimitBox = 编辑框1;
inline constexpr int kConfirmButton = 按钮1;
inline constexpr int kCancelButton = 按钮2;
}  // namespace ld

// Game data editor window controls and menu items.
namespace ed {
enum : int {
  高级选择夹1 = 4001,  // the five tab pages
  按钮_数据修改,  // "执行本页修改"
  按钮_恢复默认,  // "恢复本页默认"
  按钮_全部恢复,  // "全部恢复"
  分组框1,  // "Tips"
  提示1, 提示2, 提示3, 提示4,  // tip lines
  按钮_项值输出,  // debug dump, out of view
  标签_改标签名,  // out of view, no behaviour
  // Character page: field boxes, their labels, the marks beside fields 1 2 3 4 8 5 6.
  编辑框1_1 = 4020, 编辑框1_2, 编辑框1_3, 编辑框1_4, 编辑框1_5, 编辑框1_6, 编辑框1_7, 编辑框1_8, 编辑框1_9,
  标签1_1 = 4030, 标签1_2, 标签1_3, 标签1_4, 标签1_5, 标签1_6, 标签1_7, 标签1_8, 标签1_9,
  角色标记1 = 4040, 角色标记2, 角色标记3, 角色标记4, 角色标记8, 角色标记5, 角色标记6,
  // Creature page: the selector and its mark, boxes B1..B10 with labels, marks A and B.
  组合框1 = 4050,
  组合框标记,
  编辑框B1 = 4060, 编辑框B2, 编辑框B3, 编辑框B4, 编辑框B5, 编辑框B6, 编辑框B7, 编辑框B8, 编辑框B9, 编辑框B10,
  标签B1 = 4070, 标签B2, 标签B3, 标签B4, 标签B5, 标签B6, 标签B7, 标签B8, 标签B9, 标签B10,
  标记A = 4080,
  标记B,
  // The six special toggles and their value boxes, in the order of editor::Toggle.
  选择框_吹箭 = 4090, 选择框_阿比盖尔, 选择框_跳蛛, 选择框_中鸟, 选择框_狗箱, 选择框_蜘蛛女王,
  编辑框_吹箭 = 4100, 编辑框_阿比盖尔, 编辑框_跳蛛, 编辑框_中鸟, 编辑框_狗箱, 编辑框_蜘蛛女王,
  // World page (no behaviour).
  世界标签1 = 4110, 世界编辑框1, 世界标记1, 世界标签2, 世界编辑框2, 世界标签3, 世界编辑框3, 世界标记2,
  // Menu "保存/读取您的配置": items without an action.
  菜单_保存 = 4200, 菜单_读取, 菜单_说明,
};
}  // namespace ed
// Feedback window controls.
namespace fw {
enum : int {
  分组框1 = 3301,  // "您遇到的问题是.." / "您的建议是.."
  编辑框1,         // the message
  透明标签1,       // "(可选)您的联系方式:"
  编辑框2,         // contact, or the hint
  按钮1,           // "送信"
};
inline constexpr int kMessageGroup = 分组框1;
inline constexpr int kMessageBox = 编辑框1;
inline constexpr int kContactLabel = 透明标签1;
inline constexpr int kContactBox = 编辑框2;
inline constexpr int kSendButton = 按钮1;
}  // namespace fw

// Main window timers, named after their work.
enum Timer : int {
  kStatusTimer = 1,        // game-state poll, then save-status check
  kBackupCooldown = 2,     // one-second lock after a backup
  kTimedBackup = 3,        // counts to the next automatic backup
  kAutoClick = 4,          // posts a click to the game
  kUpdateCaptionReset = 7,  // "检查更新": puts the button's caption back after a while
  kScriptFadeIn = 8,       // the interface script: brightening after the change
  kRestoreCountdown = 9,   // arm-then-confirm of "读取选中备份"
  kDeleteCountdown = 10,   // arm-then-confirm of "删除选中备份"
  kPanelSlideIn = 11,      // the transparency panel slides into view
  kHalfFade = 12,          // half-transparent mode: the window fades
  kPanelSlideOut = 13,     // the transparency panel slides away
  kSlotNoticeGrow = 14,    // the one-key save's "更换成功。" label grows
  kDropCaptionReset = 15,  // the mod drop area's label goes back to its prompt
  kUpdateSlideOut = 16,    // "检查更新": the button moves aside, then the check starts
  kUpdateSlideBack = 17,   // "检查更新": the button moves back with the answer
  kScriptFadeOut = 18,     // the interface script: dimming before the change
  kSlotNoticeShrink = 19,  // the one-key save's label shrinks again
  kTimerCount = 20
};

inline constexpr unsigned kStatusPeriodMs = 600;      // status timer
inline constexpr unsigned kCooldownMs = 1000;         // backup cooldown
inline constexpr unsigned kTimedBackupTickMs = 500;   // timed backup
inline constexpr unsigned kCountdownTickMs = 1000;    // restore / delete countdowns
inline constexpr int kCountdownSeconds = 3;           // "确定读取?(3)"
inline constexpr unsigned kHotkeyPollMs = 10;         // hotkey poller, a thread timer
inline constexpr unsigned kNoticeFadePeriodMs = 10;   // click notice fade
inline constexpr unsigned kNoticePlacePeriodMs = 1;   // click notice placement

// Private window messages, WM_APP (0x8000) + n, written out so this header needs no
// <windows.h>; base/uitask.h checks the base.
inline constexpr unsigned WM_APP_AFTER_SHOWN = 0x8000 + 2;     // main window: start-up steps after the first show
inline constexpr unsigned WM_APP_POSTED_TASK = 0x8000 + 3;     // main window: run and free a queued function

// One-key save setup window controls.
namespace ok {
enum : int {
  分组框1 = 3201,  // frame
  透明标签1,       // "保存键:"
  组合框_OKS,      // the in-game save key, F1 .. F12
  透明标签2,       // "游戏版本:"
  单选框1,         // "12版及以上"
  单选框2,         // "11版及以下"
  按钮2,           // "*重要说明*"
  按钮1,           // "确认嵌入"
};
inline constexpr int kFrame = 分组框1;
inline constexpr int kKeyLabel = 透明标签1;
inline constexpr int kVersionLabel = 透明标签2;
inline constexpr int kVersion12Radio = 单选框1;
inline constexpr int kVersion11Radio = 单选框2;
inline constexpr int kNotesButton = 按钮2;
inline constexpr int kConfirmButton = 按钮1;
}  // namespace ok

// Tutorial window controls and timer.
namespace tw {
enum : int {
  动画框1 = 5001,  // the page's picture
  标签1,           // the page's text
  按钮_前,         // "上一页"
  按钮_后,         // "下一页"
  标签2,           // "n/4"
  按钮_退出,       // "退出"
  时钟1 = 1,       // the page-change fade
};
inline constexpr int kPicture = 动画框1;
inline constexpr int kPageText = 标签1;
inline constexpr int kPageNumber = 标签2;
inline constexpr int kFadeTimer = 时钟1;
}  // namespace tw

// Changelog window controls.
namespace cl {
enum : int {
  标签1 = 5101,    // "Update info", on the frame of box-drawing characters
  标签2,           // the product name
  编辑框1,         // the version history
  按钮1,           // "确认"
};
inline constexpr int kTitleLabel = 标签1;
inline constexpr int kProductLabel = 标签2;
inline constexpr int kHistoryBox = 编辑框1;
inline constexpr int kConfirmButton = 按钮1;
}  // namespace cl

// Window classes, so the driver can tell our windows apart.
inline constexpr const wchar_t* kMainClass = L"LarderkeepMain";
inline constexpr const wchar_t* kPathDialogClass = L"LarderkeepPathSetup";
inline constexpr const wchar_t* kIndicatorClass = L"LarderkeepClickNotice";
inline constexpr const wchar_t* kLimitDialogClass = L"LarderkeepBackupLimit";
inline constexpr const wchar_t* kOneKeySetupClass = L"LarderkeepOneKeySetup";
inline constexpr const wchar_t* kEditorClass = L"LarderkeepEditor";
inline constexpr const wchar_t* kFeedbackClass = L"LarderkeepFeedback";
inline constexpr const wchar_t* kTutorialClass = L"LarderkeepTutorial";
inline constexpr const wchar_t* kChangelogClass = L"LarderkeepChangelog";

}  // namespace lk
