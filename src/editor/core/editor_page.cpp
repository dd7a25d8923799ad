/*
 * Works out what the editor window should show or do and returns it as plain values, touching no
 * control. Layout answers come from the catalogue, with special cases for a few creature indexes.
 * Value answers are judged from the box and script texts the caller passes in. Nothing is
 * remembered between calls, so the caller must hand over the current texts each time.
 */
#include "editor/core/editor_page.h"

#include <algorithm>

namespace lk::editor {

namespace {

constexpr std::string_view kTipAttackPeriod = "*即硬直时间。数字越小攻速越快。";

bool IsCreatureIndex(int index) { return index >= 0 && index < kCreatureCount; }

}  // namespace

std::array<std::string_view, 3> PageTips(Page page) {
  switch (page) {
    case Page::Character:
      return {"*沃尔夫冈(Wolfgang)为1.5倍、韦斯(Wes)为0.75倍。",
              "*数字越大饿得越快。韦斯(Wes)为1.25倍。", kTipAttackPeriod};
    case Page::Creature:
      return {kTipAttackPeriod, "*更换生物种类后，未写入游戏的数值将不会保存！", ""};
    case Page::World:
      return {"*数字越小、时间流逝越快。", "*最小等待时间&&最大等待时间", ""};
    case Page::Items:
    case Page::Equipment:
      break;
  }
  return {"", "", ""};
}

CreatureView CreatureViewOf(int index) {
  CreatureView view;
  // These defaults also serve an invalid index and the creatures without tips: mark A hidden, mark
  // B out of view, both tips empty.
  view.markA = {MarkPlace::Hidden, 0};
  view.markB = {MarkPlace::OutOfView, 0};
  if (!IsCreatureIndex(index)) return view;
  const Creature& c = kCreatures[index];
  // A field in the toggle box appears through view.toggle instead, so showBox[0] stays false; a
  // field in box 7 sets showBox[7].
  for (int f = 0; f < c.fieldCount; ++f)
    if (c.fields[f].box != kToggleBox) view.showBox[c.fields[f].box] = true;
  view.toggle = c.toggle;

  switch (index) {
    case 3:  // 火鸡: its spawn chance
      view.markA = {MarkPlace::BesideBox, 6};
      view.tip1 = "*0.5 = 50%几率、1 = 100%几率。以此类推。";
      break;
    case 12:  // 皮弗娄牛: its chase distance
      view.markA = {MarkPlace::BesideBox, 7};
      view.tip1 = "*受到玩家攻击后/发情期时、追逐玩家的距离";
      break;
    case 6:
    case 13:
    case 14:
    case 24:
    case 25:
    case 34:  // no attack period to explain
      break;
    case 17:  // 树精: mark A stays where the previous creature left it
      view.markA = {MarkPlace::Unmoved, 0};
      view.markB = {MarkPlace::BesideBox, 6};
      view.tip1 = kTipAttackPeriod;
      view.tip3 = "*未测试。可能是指每颗刚种下的树成为树精的概率。请按照格式编辑。";
      break;
    default:
      view.markA = {MarkPlace::BesideBox, 3};
      view.tip1 = kTipAttackPeriod;
      break;
  }
  return view;
}

Point MarkPosition(int box) {
  int k = std::clamp(box, 1, kCreatureBoxes);
  // Two columns of five rows, 32 apart: box 7 gives x = 373 and y = 78 + 32 * 1 = 110. Box 0 is
  // clamped to 1 and gives 181, 78.
  return {k <= 5 ? 181 : 373, 78 + 32 * ((k - 1) % 5)};
}

bool ToggleChecked(Toggle t, std::string_view boxText) {
  // InfoOf(None) has an empty checked text, so without the first test an empty box would count as
  // checked.
  return t != Toggle::None && boxText == InfoOf(t).checkedText;
}

bool ToggleEnabled(std::string_view boxText) { return boxText != kErrorText; }

ToggleClear ClearToggle(std::string_view working, std::string_view backup, std::string_view key) {
  ToggleClear out;
  // The key is looked for in the working text, but the value comes from the backup. A miss keeps
  // the working text in use and returns the error text, for which ToggleEnabled gives false.
  if (FindKey(working, key) == std::string_view::npos) {
    out.box = {std::string(kErrorText), false};
    return out;
  }
  out.workingTextIsBackup = true;
  out.box = LoadValue(backup, key, " = ", Rule::Plain);
  return out;
}

PresetUpdate PresetUpdateFor(std::string_view working, int field, std::string_view boxText) {
  if (field < 1 || field > kCharacterFields) return {"", PresetAction::Remove};
  const CharacterField& cf = kCharacterFieldTable[field - 1];
  std::string fileValue;
  // A key missing from the script leaves fileValue empty, which ends in Remove whatever the box
  // holds.
  if (auto value = FindValue(working, cf.key, " = ")) fileValue = CharacterRule(*value);
  bool differs = boxText != fileValue && !fileValue.empty();
  return {cf.presetKey, differs ? PresetAction::Write : PresetAction::Remove};
}

bool HasUnwrittenChanges(std::string_view script, int column, const std::vector<std::string>& boxes) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    const std::string& box = boxes[i];
    if (box.empty() || box == kErrorText) continue;  // a write skips it
    if (box != LoadField(script, column, static_cast<int>(i) + 1).text) return true;
  }
  return false;
}

std::string DumpLine(int k, std::string_view entryText, int itemData) {
  std::string line = std::to_string(k);
  line += " - ";
  line += entryText;
  line += " : ";
  line += std::to_string(itemData);
  line += "\r\n";
  return line;
}

bool BoxWritable(std::string_view box, std::string_view loaded) {
  if (box.empty() || box == kErrorText) return true;
  return IsLuaNumber(box) || box == loaded;
}

int FirstUnwritable(const std::vector<std::string>& boxes, const std::vector<std::string>& loaded) {
  for (size_t i = 0; i < boxes.size(); ++i)
    if (!BoxWritable(boxes[i], i < loaded.size() ? std::string_view(loaded[i]) : std::string_view()))
      return static_cast<int>(i);
  return -1;
}

std::string_view FieldCaption(int column, int field) {
  std::string_view caption;
  if (field < 1 || field > FieldCount(column)) return caption;
  if (column == kCharacterColumn) {
    caption = kCharacterFieldTable[field - 1].label;
  } else {
    int index = column - 2;
    int box = CreatureBox(index, field);
    caption = box == kToggleBox ? InfoOf(kCreatures[index].toggle).caption : kCreatureBoxLabels[box - 1];
  }
  // Captions are GBK, whose second bytes start at 0x40, so a last byte of ':' (0x3A) is a real
  // colon and not half a character.
  if (!caption.empty() && caption.back() == ':') caption.remove_suffix(1);
  return caption;
}

std::string BadValueText(std::string_view caption) {
  return "写入失败，“" + std::string(caption) + "”只能填写数字。\r\n游戏数据文件未被修改。";
}

}  // namespace lk::editor
