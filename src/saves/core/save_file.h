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
                    // (a text that ends before its table closes is kCut)
  kTooDeep,         // nesting deeper than the reader allows
  kTooLarge,        // more bytes than the reader allows
};
// A short GBK description of the error for messages ("文件不完整", …).
const char* SaveFileErrorText(SaveFileError e);

// The text inside a persistent string. Both forms: "KLEI     1 " + text, and
// "KLEI     1D" + base64(header + zlib data). The encoded form is checked whole: its size
// against the header's compressed length (shorter: kCut, whatever else is wrong, unless a
// character is not base64), every character, the zlib stream ending exactly where the data
// does with its Adler-32 right and exactly the raw length of text. text is empty on an error.
SaveFileError DecodePersistentString(std::string_view file, std::string& text);
// The same with a bound on the text's length (kTooLarge above it); the one above allows
// LuaLimits{}.maxBytes. A header whose raw length no zlib stream of its compressed length
// can give is kHeaderMismatch, so a bad header never makes a large buffer.
SaveFileError DecodePersistentString(std::string_view file, std::string& text, std::size_t maxBytes);
// The game's own writing of a persistent string (compressed with the header, or plain).
std::string EncodePersistentString(std::string_view text, bool compressed);

// A Lua value as data. Tables keep their fields in file order; keys are values too
// (strings for name= and ["…"]=, numbers for list items and [n]=).
struct LuaValue {
  // Declared, so that clang's C++20 library does not ask whether a LuaValue is default
  // constructible while it is still incomplete (pair<LuaValue, LuaValue> below).
  LuaValue() = default;
  enum class Kind { kNil, kBoolean, kNumber, kString, kTable, kOpaque };
  Kind kind = Kind::kNil;
  bool boolean = false;
  double number = 0;
  std::string text;  // kString: the decoded bytes; kOpaque: the source of loadstring("…")
  std::vector<std::pair<LuaValue, LuaValue>> fields;  // kTable

  // The field of that name or list index (the last of equal keys, as in the game's table);
  // nullptr when absent or not a table.
  const LuaValue* Get(std::string_view name) const;
  const LuaValue* At(double index) const;
  // Walks names, e.g. Path({"map", "persistdata", "clock"}).
  const LuaValue* Path(std::initializer_list<std::string_view> names) const;
  bool IsTable() const { return kind == Kind::kTable; }
  bool IsString() const { return kind == Kind::kString; }
  bool IsNumber() const { return kind == Kind::kNumber; }
};

// The deepest nesting any parse allows, whatever LuaLimits asks: a LuaValue's copy and
// destructor recurse over its nesting, so the bound must hold before a thread's stack does.
inline constexpr int kMaxLuaDepth = 1000;

struct LuaLimits {
  int maxDepth = 256;               // tables in tables; the top table is depth 1
  std::size_t maxBytes = 64u << 20;  // of the text (kTooLarge above)
  std::size_t maxValues = 1u << 21;  // fields stored (kTooLarge above); skipped ones do not count
};
// Parses the table text in one pass: `return {…}` or `local t = {…}` (then optionally
// `return t`), with Lua 5.1's strings, long brackets, comments and numerals, true, false,
// nil, the dumper's math.huge and 0/0, [key]= and name= keys, "," and ";"; a
// loadstring("…") value is kept as kOpaque with its source, never run; anything else that
// Lua would have to run is kNotATable. On an error out is nil and where (when given) the
// byte offset.
SaveFileError ParseLuaTable(std::string_view text, LuaValue& out, const LuaLimits& limits = {},
                            std::size_t* where = nullptr);
// The same check of the whole text, but only the fields on one of the keep paths (names
// from the top table, e.g. {"map", "persistdata", "clock"}) are stored, each with all that
// is under it; every other field is read as strictly and dropped. One pass, no values made
// for what is dropped: the quick way to one field of a world file of several MB.
SaveFileError ParseLuaTableKeeping(std::string_view text, const std::vector<std::vector<std::string>>& keep,
                                   LuaValue& out, const LuaLimits& limits = {}, std::size_t* where = nullptr);
// DecodePersistentString, then ParseLuaTable. A large encoded file is decoded, inflated and
// parsed side by side (on threads the reader keeps; all done when it returns); the result
// is the same as one step after the other, a fault of the file before one of its text.
SaveFileError ReadSaveFile(std::string_view file, LuaValue& out, const LuaLimits& limits = {});
// The same with ParseLuaTableKeeping: how the summary reads a world file's clock.
SaveFileError ReadSaveFileKeeping(std::string_view file, const std::vector<std::vector<std::string>>& keep,
                                  LuaValue& out, const LuaLimits& limits = {});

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

// Reads a save folder's file by its name; false when the file is missing. It is called on
// the summary's caller's thread only. (A file that is there but cannot be read: false
// makes it a missing one, true with no bytes a cut one; either way the save is damaged.)
using SaveFileReader = std::function<bool(const std::string& name, std::string& bytes)>;
// What the save folder holds: saveindex read, each occupied slot's world file of its
// current mode read and checked (whole, and its day equals the index's day). A folder
// without saveindex gives hasIndex false and no problems when it is empty of game files.
//
// What counts:
// - A slot is occupied when it names a character; slots are numbered by their place in
//   `slots`. The slot's world file is its current mode's `file` (a cave without one: the
//   cave_<current_cave>_<current_level>_<slot> its `files` lists); a mode that names no
//   file yet (the game had not saved that world) needs none. The day is the mode's `day`,
//   1 when the index gives none, as the slot screen shows it.
// - Problems, slot by slot: kMissingWorld (error kMissing) when read finds no such file;
//   kBadFile with the error when it does not decode or parse; kDayMismatch when its
//   map.persistdata.clock.numcycles + 1 (1 for an empty clock) is not the index's day.
// - Only the current mode's file is read: the other files a mode lists (caves visited
//   earlier, the survival world before an adventure) keep older clocks by right.
// - saveindex there but bad: hasIndex true, no slots, one kBadFile problem on "saveindex".
// - no saveindex: hasIndex false, and one kNoIndex problem (error kMissing) on
//   "saveindex" when the folder
//   holds a world file (IsWorldFileName). This form looks for those by name: every mode
//   for slots 1 to 5, caves 1 to 3 with levels 1 to 3.
// - profile, morgue, modindex, boot_modindex and the game's own backup files are not read.
// The world files are decoded side by side (see ReadSaveFile); about 15 ms under Wine for
// a save of 8 MB whose three current world files are 0.6 to 2 MB (bench/save_summary.cpp).
SaveSummary SummarizeSave(const SaveFileReader& read);
// The same when the caller has listed the folder: its file names decide kNoIndex, none
// are guessed.
SaveSummary SummarizeSave(const SaveFileReader& read, const std::vector<std::string>& names);
// A world file's name: survival_N, adventure_N, shipwrecked_N, volcano_N, porkland_N or
// cave_C_L_N (numbers of decimal digits).
bool IsWorldFileName(std::string_view name);

// The tooltip text (GBK, simplified; CR LF between lines): one line per occupied slot
// (slot, the character's Chinese name, the mode, the world and the day, the cave level
// when in a cave), then the size and whether the backup is complete; a damaged one says
// "损坏" and names each problem.
//   存档1：威尔逊 生存 第12天
//   存档2：薇洛 冒险 第3个世界 第5天
//   存档3：沃尔夫冈 洞穴 第2层 第30天
//   大小：3.2 MB
//   完整        (or "损坏：" and one line a problem: "survival_1：文件不完整",
//               "cave_1_2_3：天数不符（索引第30天，世界第29天）", …)
// "没有存档" stands for the slot lines when no slot is occupied. Names the index gives
// that are not printable ASCII show their other bytes as "?".
std::string SummaryText(const SaveSummary& s, std::uint64_t bytes);
// The game's Chinese name of a character ("wilson" → "威尔逊"); others by their own name.
std::string CharacterName(std::string_view prefab);

}  // namespace lk::saves
