#pragma once
// The game's save files read as data: the persistent string around them (plain or
// base64 + zlib), the Lua table text inside (parsed, never run), and what a whole save
// folder holds (its slots, and whether every file a slot needs is there and whole).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lk::saves {

// Every way a save file can be bad; kNone for a good one.
enum class SaveFileError {
  kNone,
  kMissing,         // the file is not there (set by the folder summary)
  kCut,             // shorter than its header or its encoded length says
  kWrongMarker,     // does not start with "KLEI     1" + ' ' or 'D'
  kBadBase64,       // a character or padding base64 does not allow
  kHeaderMismatch,  // the 16-byte header's numbers disagree with each other or the data
  kZlibError,       // the compressed data does not inflate to the raw length
  kNotATable,       // the text is not a Lua table constructor (as `return {…}` or `local t = {…}`)
  kTooDeep,         // nesting deeper than the reader allows
  kTooLarge,        // more bytes than the reader allows
};
// A short GBK description of the error for messages ("文件不完整", …).
const char* SaveFileErrorText(SaveFileError e);

// The text inside a persistent string. Both forms: "KLEI     1 " + text, and
// "KLEI     1D" + base64(header + zlib data).
SaveFileError DecodePersistentString(std::string_view file, std::string& text);
// The game's own writing of a persistent string (compressed with the header, or plain).
std::string EncodePersistentString(std::string_view text, bool compressed);

// A Lua value as data. Tables keep their fields in file order; keys are values too
// (strings for name= and ["…"]=, numbers for list items and [n]=).
struct LuaValue {
  enum class Kind { kNil, kBoolean, kNumber, kString, kTable, kOpaque };
  Kind kind = Kind::kNil;
  bool boolean = false;
  double number = 0;
  std::string text;  // kString: the decoded bytes; kOpaque: the source of loadstring("…")
  std::vector<std::pair<LuaValue, LuaValue>> fields;  // kTable

  // The field of that name or list index; nullptr when absent or not a table.
  const LuaValue* Get(std::string_view name) const;
  const LuaValue* At(double index) const;
  // Walks names, e.g. Path({"map", "persistdata", "clock"}).
  const LuaValue* Path(std::initializer_list<std::string_view> names) const;
  bool IsTable() const { return kind == Kind::kTable; }
  bool IsString() const { return kind == Kind::kString; }
  bool IsNumber() const { return kind == Kind::kNumber; }
};

struct LuaLimits {
  int maxDepth = 256;
  std::size_t maxBytes = 64u << 20;
};
// Parses the table text in one pass. On an error, where (when given) is the byte offset.
SaveFileError ParseLuaTable(std::string_view text, LuaValue& out, const LuaLimits& limits = {},
                            std::size_t* where = nullptr);
// DecodePersistentString, then ParseLuaTable.
SaveFileError ReadSaveFile(std::string_view file, LuaValue& out, const LuaLimits& limits = {});

// One occupied slot of saveindex, as the game's slot screen shows it.
struct SlotSummary {
  int slot = 0;            // 1-based
  std::string character;   // the game's prefab name ("wilson")
  std::string mode;        // "survival", "adventure", "cave", "shipwrecked", "volcano", "porkland"
  int world = 0;           // the index's world number of that mode (0 when it gives none)
  int day = 0;             // the index's day of that mode
  int caveLevel = 0;       // current_level when in a cave, else 0
  std::string file;        // the mode's world file
};

// A file of the save folder that is not as the index needs it.
struct SaveProblem {
  std::string file;  // the file's name in the save folder
  enum class Kind { kMissingWorld, kBadFile, kDayMismatch, kNoIndex } kind;
  SaveFileError error = SaveFileError::kNone;  // kBadFile: how
  int indexDay = 0, worldDay = 0;              // kDayMismatch
};

struct SaveSummary {
  bool hasIndex = false;
  std::vector<SlotSummary> slots;
  std::vector<SaveProblem> problems;
  bool Complete() const { return problems.empty(); }
};

// Reads a save folder's file by its name; false when the file is missing.
using SaveFileReader = std::function<bool(const std::string& name, std::string& bytes)>;
// What the save folder holds: saveindex read, each occupied slot's world file of its
// current mode read and checked (whole, and its day equals the index's day). A folder
// without saveindex gives hasIndex false and no problems when it is empty of game files.
SaveSummary SummarizeSave(const SaveFileReader& read);

// The tooltip text (GBK, simplified; CR LF between lines): one line per occupied slot
// (slot, the character's Chinese name, the mode, the world and the day, the cave level
// when in a cave), then the size and whether the backup is complete; a damaged one says
// "损坏" and names each problem.
std::string SummaryText(const SaveSummary& s, std::uint64_t bytes);
// The game's Chinese name of a character ("wilson" → "威尔逊"); others by their own name.
std::string CharacterName(std::string_view prefab);

}  // namespace lk::saves
