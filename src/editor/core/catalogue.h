#pragma once
// What the data editor can change in the game's tuning script: the search keys of
// every editable value, which page and box shows it, and the special toggles.
// Column 1 is the character page; column k + 2 is creature k of the selector.
#include <array>
#include <string_view>

namespace lk::editor {

inline constexpr int kColumns = 37;
inline constexpr int kCharacterColumn = 1;
inline constexpr int kCharacterFields = 9;
inline constexpr int kCreatureCount = 36;
inline constexpr int kMaxCreatureFields = 6;

// The creature page's ten field boxes are B1..B10; a field in box 0 goes to the
// hidden value box of the creature's special toggle.
inline constexpr int kToggleBox = 0;
inline constexpr int kCreatureBoxes = 10;

// The six special toggles, named after their controls (选择框_吹箭 / 编辑框_吹箭 ...).
enum class Toggle { None, 吹箭, 阿比盖尔, 跳蛛, 中鸟, 狗箱, 蜘蛛女王 };

struct CharacterField {
  std::string_view key;        // literal search key in the tuning text
  std::string_view label;      // caption of the field's label
  std::string_view presetKey;  // key in section CharInfo of config2.ini
};

struct CreatureField {
  std::string_view key;
  int box;  // 1..10 for B1..B10, kToggleBox for the toggle value box
};

struct Creature {
  std::string_view name;       // selector text
  std::string_view separator;  // what follows the key's name: " = ", or "= " for two
  int fieldCount;              // item data of the selector entry
  std::array<CreatureField, kMaxCreatureFields> fields;
  Toggle toggle;
};

struct ToggleInfo {
  std::string_view caption;      // check box caption
  std::string_view checkedText;  // value put in the value box when checked
};

// Fields 1..9 of the character page, in field order.
extern const std::array<CharacterField, kCharacterFields> kCharacterFieldTable;
// The selector's entries in index order.
extern const std::array<Creature, kCreatureCount> kCreatures;
// Labels of B1..B10 (index 0 is B1).
extern const std::array<std::string_view, kCreatureBoxes> kCreatureBoxLabels;

// Column of creature k of the selector.
constexpr int ColumnOfCreature(int index) { return index + 2; }

// Number of fields of a column: 9 for the character page, the creature's field count
// otherwise; 0 outside 1..37.
int FieldCount(int column);

// Search key of a field (both 1-based); empty outside the table.
std::string_view TuningKey(int column, int field);

// Separator that ends a field's key on this column: "= " for the two nightmare
// creatures, whose attack-period keys have no space before the equals sign, " = " else.
std::string_view Separator(int column);

// Box of a creature field (1..10, or kToggleBox); -1 outside the table.
int CreatureBox(int index, int field);

// Caption and checked value of a toggle; empty texts for Toggle::None.
const ToggleInfo& InfoOf(Toggle t);

// Field number (1-based) of the creature that its toggle shows; 0 when it has none.
int ToggleField(int index);

}  // namespace lk::editor
