/*
 * Builds the changelog text from a constant table, in table order. Each release holds its changes
 * as one string, which is split at the line feeds and written out again line by line with a
 * prefix.
 */
#include "ui/core/changelog.h"

namespace lk::ui {

namespace {

// One release: its version and its changes, one a line; a line that starts with "└"
// continues the change above it.
struct Release {
  std::string_view version;
  std::string_view changes;
};

constexpr Release kHistory[] = {
    {"1.77",
     "+ 正體字介面：全部文字可切换为繁体。\n"
     "* 更换存档角色、尸体复活的引申用法\n"
     "└ 加入图文教程 (点击\"秘密\")。\n"
     "* 修正竖排布局下按钮位置错乱。"},
    {"1.76",
     "+ 半透明模式。\n"
     "* 数据编辑器写入失败时给出提示，\n"
     "└ 不再显示\"修改成功\"。"},
    {"1.75",
     "+ 程序外观：可选\"简约\"皮肤。\n"
     "+ 布局：横 / 竖 两种排列。"},
    {"1.74",
     "+ BUG反馈与提议：直接发送邮件。\n"
     "* 检查更新改为后台进行，界面不再卡住。"},
    {"1.73",
     "+ 检查更新。\n"
     "* 读取备份先复制到临时目录，\n"
     "└ 复制完成后再替换原存档。"},
    {"1.72",
     "+ 左键连打 (每秒20次)。\n"
     "+ 游戏透明度调节。"},
    {"1.71",
     "+ 数据编辑器：人物与36种生物的数值。\n"
     "+ 恢复本页默认 / 全部恢复。"},
    {"1.7",
     "+ MOD自动安装：拖入文件夹、zip或rar。\n"
     "- 移除手动选择MOD目录。"},
    {"1.6",
     "+ 死后不删档。\n"
     "* 卸载补丁时还原游戏脚本。"},
    {"1.5",
     "+ 嵌入式一键存档，可选存档位置1~4号。\n"
     "+ 支持冒险模式。"},
    {"1.4",
     "+ 游戏截图：PNG、BMP、JPG三种格式，\n"
     "└ 可选截图目录与快门音效。"},
    {"1.3",
     "+ 快捷键：运行/重启、暂停、关闭、隐藏游戏。\n"
     "+ 快捷键可自行设置 (F1~F12)。"},
    {"1.2",
     "+ 定时备份与覆盖模式。\n"
     "+ 读取/删除保护：3秒内再次点击确认。"},
    {"1.1",
     "+ 删除选中备份。\n"
     "* 修正路径含特殊汉字时找不到存档。"},
    {"1.0",
     "+ 备份当前进度、读取选中备份。\n"
     "+ 自动识别正版/盗版存档目录。"},
};

}  // namespace

std::string ChangelogText() {
  std::string out;
  for (const Release& r : kHistory) {
    // The first CR LF ends the previous release's last line, the second makes the empty line.
    if (!out.empty()) out += "\r\n\r\n";
    std::string_view rest = r.changes;
    bool first = true;
    while (!rest.empty()) {
      size_t end = rest.find('\n');
      std::string_view line = rest.substr(0, end);
      // Without a line feed end is npos, and npos + 1 wraps to 0: substr would return the same
      // text and the loop would never end.
      rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
      if (!first) out += "\r\n";
      // The blanks follow the version's length: four under "1.77", three under "1.7".
      out += first ? std::string(r.version) : std::string(r.version.size(), ' ');
      out += "丨";
      // Two blanks take the place of a mark and its space.
      if (line.starts_with("└")) out += "  ";
      out += line;
      first = false;
    }
  }
  return out;
}

}  // namespace lk::ui
