#pragma once
// Decisions of the data editor window that need no window: what a creature load shows
// and where it puts the field marks, the tip lines of each page, the special toggles'
// value rules, the preset record and the debug dump line. The window applies them.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/core/catalogue.h"
#include "editor/core/tuning.h"

namespace lk::editor {

// Tab pages in their order.
enum class Page { Character = 0, Creature = 1, Items = 2, Equipment = 3, World = 4 };

// Tip lines 1..3 that a page load sets (the creature load then replaces lines 1 and 3).
std::array<std::string_view, 3> PageTips(Page page);

// Where a creature load puts a field mark.
enum class MarkPlace {
  BesideBox,  // moved beside box `box` and shown
  Hidden,     // hidden
  OutOfView,  // moved out of the visible area
  Unmoved,    // left where the previous creature put it, shown
};

struct Mark {
  MarkPlace place;
  int box = 0;  // 1..10 for BesideBox
};

struct CreatureView {
  std::array<bool, kCreatureBoxes + 1> showBox{};  // [1..10]: label and box Bk shown
  Toggle toggle = Toggle::None;                    // the one special toggle shown
  Mark markA;                                      // tip line 1's colour
  Mark markB;                                      // tip line 3's colour
  std::string_view tip1;
  std::string_view tip3;  // tip line 2 is left as the page load set it
};

// What selecting creature `index` shows; an index outside 0..35 shows nothing.
CreatureView CreatureViewOf(int index);

struct Point {
  int x;
  int y;
};
// Top-left corner of a mark beside box Bk (k = 1..10).
Point MarkPosition(int box);

// A toggle's check box is checked exactly when its value box holds the toggle's text.
bool ToggleChecked(Toggle t, std::string_view boxText);
// ... and enabled exactly when the value box does not show "*Error*".
bool ToggleEnabled(std::string_view boxText);

// Clearing a toggle: the value box's new content, and whether the window's working
// text is now the backup's (it is, once the key was found in the working text).
struct ToggleClear {
  BoxContent box;
  bool workingTextIsBackup = false;
};
ToggleClear ClearToggle(std::string_view working, std::string_view backup, std::string_view key);

// Preset record of a changed character field: written while the box differs from the
// file's value (and that value is not empty), removed otherwise.
enum class PresetAction { Write, Remove };
struct PresetUpdate {
  std::string_view key;  // key in section CharInfo
  PresetAction action;
};
// field is 1..9; the file's value is read from the working text with the character rule.
PresetUpdate PresetUpdateFor(std::string_view working, int field, std::string_view boxText);

// One line of the debug dump: "k - text : data" + CR LF.
std::string DumpLine(int k, std::string_view entryText, int itemData);

// ---- Checking the boxes before a page write ----

// Whether a box may go into the tuning script. Empty and "*Error*" boxes are skipped by
// the write. Otherwise the box must hold a Lua number, or exactly what the editor put in
// it from the game's own files (`loaded`): the game's expressions, such as
// "wilson_health * .5", go back as they came, anything else typed would break the script.
bool BoxWritable(std::string_view box, std::string_view loaded);

// Index (0-based) of the first box that BoxWritable refuses; -1 when all may be written.
// loaded[i] belongs to boxes[i]; a missing entry counts as empty.
int FirstUnwritable(const std::vector<std::string>& boxes, const std::vector<std::string>& loaded);

// Whether the boxes of a page (fields 1.. of a column) hold what a page write would put
// into the script: a box that is neither empty, "*Error*" nor the script's own value.
bool HasUnwrittenChanges(std::string_view script, int column, const std::vector<std::string>& boxes);

// What names field (1-based) of a column to the user: the caption of its label without
// the closing colon, or the caption of the toggle whose value box holds it.
std::string_view FieldCaption(int column, int field);

// The error of a page write refused for a field's content.
std::string BadValueText(std::string_view caption);

// Texts of the editor window.
namespace texts {
inline constexpr std::string_view kTitle = "Pantrywright Beta - 没有更新。让你失望了。";
inline constexpr std::string_view kWriteAsk = "将本页数据写入游戏?";
inline constexpr std::string_view kWriteDoneRestart =
    "写入成功。\r\n请重启游戏以使其生效。\r\n按下确认钮将重启。";
inline constexpr std::string_view kWriteDone = "写入成功。";
inline constexpr std::string_view kRestorePageAsk = "将本页数据恢复默认?";
inline constexpr std::string_view kRestorePageDone =
    "已恢复。\r\n数据还未被写入游戏。如需写入,请点击确认钮。";
inline constexpr std::string_view kRestoreAllAsk = "将所有游戏数据还原?";
inline constexpr std::string_view kRestoreAllDone = "成功还原。";
inline constexpr std::string_view kLeaveAsk = "有未写入的修改，是否放弃？";
inline constexpr std::string_view kBackupMade = "游戏数据文件已备份为Tuning.bak。请不要将其删除。";
inline constexpr std::string_view kTip4 = "*由于技(tou)术(lan)原因，暂时仅支持部分数值的编辑。";
inline constexpr std::string_view kDumpDone = "完毕";
inline constexpr std::string_view kDumpFileName = "_组合框数据.txt";
// Failures that the window reports instead of a success text (title "错误").
inline constexpr std::string_view kBackupFailed =
    "无法将游戏数据文件备份为Tuning.bak。\r\n修改后将无法恢复默认数据。";
inline constexpr std::string_view kWriteFailed = "写入失败，游戏数据文件未被修改。";
inline constexpr std::string_view kRestoreFailed = "还原失败，游戏数据文件未被修改。";
inline constexpr std::string_view kDumpFailed = "无法写入文件:\r\n";  // + the dump's path
// The pristine copy and the game's script disagree on more than the values: the copy
// belongs to another version of the game.
inline constexpr std::string_view kCopyChanged = "游戏数据文件在备份之后已被更改（可能是游戏更新了），没有还原任何数据。";
inline constexpr std::string_view kCopyRenewed = "已重新备份现在的游戏数据文件。";
inline constexpr std::string_view kVerifyFiles =
    "本程序修改过这个文件，无法再得到它的默认数据。\r\n如需恢复默认数据，请用 Steam 的“验证游戏文件完整性”。";
// The copy is gone while the script may hold edits: no copy is made of it. "%s" is the
// copy's file name.
inline constexpr std::string_view kCopyMissingEdited =
    "找不到游戏数据文件的备份%s。\r\n游戏数据文件可能已被本程序修改过，因此没有重新备份，将无法恢复默认数据。\r\n"
    "如需恢复默认数据，请用 Steam 的“验证游戏文件完整性”。";
}  // namespace texts

}  // namespace lk::editor
