#pragma once
// The tuning script as the data editor sees it: literal keys found where the game's Lua
// finds them (lua_scan.h), and a value is the text after its key on that key's line.
// All texts are raw GBK bytes of the game's files; nothing is re-encoded and a write
// changes no byte outside the value it replaces.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk::editor {

// Shown in a box whose key is not in the text; such boxes are never written.
inline constexpr std::string_view kErrorText = "*Error*";
// Line 2 of the recipe script while Tuning.bak belongs to the game's current scripts.
inline constexpr std::string_view kVersionMarker = "--larderkeepGameVerCheck";

// How a value is shown. Character: as it stands. Creature: without spaces and with the
// player's health variable named 玩家HP. Plain: as it stands (a cleared toggle's value
// from the backup). All three show a leading point as "0.".
enum class Rule { Character, Creature, Plain };

// Rule of a column's boxes: the character rule for column 1, the creature rule else.
Rule RuleOf(int column);

// ---- Lines and values ----

// Position of the key at the assignment the game uses: outside comments and strings, the
// last TUNING field (or later TUNING.NAME assignment) of that name, the local definition
// in scope for "local " keys; npos when there is none. No key starts inside a
// double-byte character.
size_t FindKey(std::string_view text, std::string_view key);

// The line that holds the key found by FindKey, without its line break. A line ends at
// LF, with or without a CR before it. A view into text; nullopt when the key is absent.
std::optional<std::string_view> FindKeyLine(std::string_view text, std::string_view key);

// The value of the key found by FindKey (a view into text): the text after the key up to
// the next separator, the line end or the first comment or string, without surrounding
// blanks and without one final comma. Those stay in the file untouched, so a comma and
// a comment such as ", --stomach size" survive every write; nullopt when the key is absent.
std::optional<std::string_view> FindValue(std::string_view text, std::string_view key, std::string_view sep);

// FindValue on one line (a view into line); empty when the key is not on it.
std::string_view ValuePart(std::string_view line, std::string_view key, std::string_view sep);

// The display value of a value part under a rule.
std::string CharacterRule(std::string_view value);
std::string CreatureRule(std::string_view value);
std::string PlainRule(std::string_view value);
std::string ApplyRule(std::string_view value, Rule rule);

// ---- Boxes ----

// What a field box shows after a load: key missing -> "*Error*", disabled; value
// empty -> empty, disabled; otherwise the display value, enabled.
struct BoxContent {
  std::string text;
  bool enabled = false;
};

bool operator==(const BoxContent& a, const BoxContent& b);

// Loads one key from a text with the given separator and rule.
BoxContent LoadValue(std::string_view text, std::string_view key, std::string_view sep, Rule rule);
// Loads field (1-based) of a column with the column's separator and rule.
BoxContent LoadField(std::string_view text, int column, int field);
// Loads fields 1..FieldCount(column) in order.
std::vector<BoxContent> LoadColumn(std::string_view text, int column);

// ---- Writes ----

// A number as Lua reads it in the script: an optional minus, digits with an optional
// fraction (".5" and "5." included) and an optional exponent ("1e3", "2E-4"). Nothing
// else, not even a blank: anything more could end the line, comment out its comma or
// name a value the game does not have.
bool IsLuaNumber(std::string_view text);

struct TuningWrite {
  std::string text;  // the new tuning text (the old one where nothing was written)
  bool ok = true;    // false when a box holding a value found no key to write to
  int written = 0;   // number of values replaced
};

// Puts a box's content in place of the key's value. A box that is empty or "*Error*" is
// skipped (ok). Under the creature rule the first 玩家HP of the box becomes
// wilson_health again. The content is not checked here; the window lets only what
// BoxWritable (editor_page.h) allows come this far.
TuningWrite WriteValue(std::string_view text, std::string_view key, std::string_view sep, Rule rule,
                       std::string_view box);
// WriteValue for field (1-based) of a column.
TuningWrite WriteField(std::string_view text, int column, int field, std::string_view box);
// Writes fields 1..FieldCount(column) from boxes[0..], each on the text that already
// holds the earlier fields' changes. Missing boxes count as empty.
TuningWrite WritePage(std::string_view text, int column, const std::vector<std::string>& boxes);

// ---- Recipe marker and backup ----

// Line 2 of a text (same line rule as above); empty when there is none.
std::string_view SecondLine(std::string_view text);
// True when line 2 of the recipe text is exactly the version marker.
bool HasVersionMarker(std::string_view recipe);
// The recipe text with the marker as its line 2: inserted with CR LF right after the
// first line break, or appended after CR LF when the text has no line break. A text
// that already has it comes back unchanged.
std::string WithVersionMarker(std::string_view recipe);
// Whether the pristine copy must be (re)made from the tuning file: when the marker is
// missing (first use, or the game replaced its scripts). With the marker there the file
// may hold this program's edits, so a lost copy is never remade from it. Make the copy
// first and write the marker only once the copy is in place, so that a failed copy is
// tried again at the next opening.
bool BackupMustBeMade(std::string_view recipe);

// ---- The pristine copy ----

// The text with the value of every catalogue key replaced by one 0x01 byte: two texts
// that mask alike differ only in the values the editor writes.
std::string MaskValues(std::string_view text);
// True when restoring `copy` over `current` changes nothing but the editor's values.
bool SameApartFromValues(std::string_view copy, std::string_view current);

// The record kept beside a pristine copy: the game folder it was made from, and whether
// this program has written that folder's tuning file since (a copy of an edited file
// would keep the edits as "defaults").
struct CopyRecord {
  std::string gameRoot;  // empty: no record (a copy made before records were kept)
  bool edited = true;
};
std::string FormatRecord(const CopyRecord& r);
CopyRecord ParseRecord(std::string_view text);
// The same game folder: ASCII letters in any case, a final backslash or not.
bool SameGameRoot(std::string_view a, std::string_view b);
// File name of the pristine copy of a game folder other than Tuning.bak's own:
// "Tuning-" + eight hex digits derived from the folder + ".bak".
std::string CopyNameFor(std::string_view gameRoot);

// ---- Paths ----

// Game root + "\data\scripts\tuning.lua"; empty when the game root is unknown.
std::string TuningFilePath(std::string_view gameRoot);
// Game root + "\data\scripts\recipe.lua"; empty when the game root is unknown.
std::string RecipeFilePath(std::string_view gameRoot);
// Data folder + "Tuning.bak" (the data folder of the settings file's default location,
// which a custom settings path does not move); empty for an empty folder.
std::string TuningBackupPath(std::string_view dataFolder);

}  // namespace lk::editor
