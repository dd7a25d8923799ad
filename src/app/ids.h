#pragma once
// Control and menu command identifiers. Shared with the end-to-end driver, which finds
// controls from outside the program by these numbers.

namespace lk {

// Main window controls; names are the controls' own.
namespace mw {
enum : int {
  分组框1 = 1001, 按钮_备份, 按钮_读取, 按钮_删除, 按钮_定时备份, 透明标签1, 编辑框1, 进度条1,
  列表框1, 按钮_存档目录, 按钮_游戏目录, 标签2,
  标签1 = 1020, 按钮1, 按钮4, 分组框7, 标签8, 按钮_AdvMODE, 标签10, 按钮6,
  分组框2 = 1040, 按钮_重启游戏, 按钮_暂停游戏, 按钮_游戏截图, 按钮_终止游戏, 按钮_隐藏游戏,
  按钮_游戏透明度, 选择框1, 标签3, 标签5, 标签9, 标签4, 标签6, 组合框_R, 组合框_P, 组合框_S,
  组合框_K, 组合框_H,
  按钮5 = 1070, 分组框5, 按钮_嵌入, 按钮_卸载, 分隔条1, 按钮3, 按钮7, 按钮9, 按钮8, 选择框4,
  标签13, 按钮10, 按钮11,
  分组框4 = 1090, 透明标签4, 组合框_C, 选择框2,
  分组框6 = 1100, 按钮_嵌入2, 按钮_卸载2, 按钮_CHT, 按钮_CHK, 按钮12, 按钮2,
  分组框3 = 1110, 选择框3, 滑块条1, 编辑框2, 编辑框3,
  kLast
};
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
  分组框1 = 3001, 透明标签1, 单选框1, 单选框2, 分组框2, 单选框4, 单选框5, 编辑框1, 选择框1, 按钮1,
};
}  // namespace pd

// Backup limit dialog controls.
namespace ld {
enum : int { 标签1 = 3101, 编辑框1, 按钮1, 按钮2 };
}  // namespace ld

// Window classes, so the driver can tell our windows apart.
inline constexpr const wchar_t* kMainClass = L"LarderkeepMain";
inline constexpr const wchar_t* kPathDialogClass = L"LarderkeepPathSetup";
inline constexpr const wchar_t* kIndicatorClass = L"LarderkeepClickNotice";
inline constexpr const wchar_t* kLimitDialogClass = L"LarderkeepBackupLimit";

}  // namespace lk
