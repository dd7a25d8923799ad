// What a save folder holds, from its saveindex and the world files its slots play in, and
// the short text a backup's tooltip shows of it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>

#include "saves/core/save_file.h"
#include "saves/core/save_file_detail.h"

namespace lk::saves {

namespace {

// Turns the index into one SlotSummary for each slot with a character, decodes the world files
// those slots name, and sets each world's day against the day in the index. What fails or
// disagrees becomes a SaveProblem. The two SummarizeSave forms share this path and differ only in
// how they look for world files when the index can't be read. SummaryText works from the finished
// summary and a byte count alone and reads no files.
constexpr const char* kIndexName = "saveindex";
constexpr const char* kWorldModes[] = {"survival", "adventure", "shipwrecked", "volcano", "porkland"};
// Bounds of the search by guessed names: 5 slots, each with the 5 modes above and 3 * 3 cave
// names, so at most 70 reads.
constexpr int kProbeSlots = 5, kProbeCaves = 3, kProbeLevels = 3;

// A whole number the index or a clock gives; false for none, a fraction or nonsense.
bool WholeNumber(const LuaValue* v, int& out) {
  // The range keeps the cast to int defined and leaves room for the + 1 in WorldDay. On failure
  // out is untouched, so callers set their own default.
  if (!v || !v->IsNumber() || !std::isfinite(v->number) || v->number < -1e9 || v->number > 1e9) return false;
  if (v->number != std::floor(v->number)) return false;
  out = static_cast<int>(v->number);
  return true;
}

const std::string* Text(const LuaValue* v) { return v && v->IsString() ? &v->text : nullptr; }

bool Digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The slot's world file of its current mode; empty when the index names none.
std::string WorldFileOf(const LuaValue& mode, std::string_view modeName, int slot, int cave, int level) {
  // A file name written in the mode itself wins. Otherwise only a cave's name can be worked out
  // from its numbers.
  if (const std::string* f = Text(mode.Get("file")); f && !f->empty()) return *f;
  if (modeName != "cave" || cave <= 0 || level <= 0) return {};
  // Cave 1, level 3 of slot 2 gives "cave_1_3_2". It counts only if the mode's "files" lists it,
  // so a cave the index doesn't list is not reported as missing.
  std::string guess = "cave_" + std::to_string(cave) + "_" + std::to_string(level) + "_" + std::to_string(slot);
  if (const LuaValue* files = mode.Get("files"); files && files->IsTable())
    for (const auto& [k, v] : files->fields)
      if (v.IsString() && v.text == guess) return guess;
  return {};
}

// The day a world file's clock gives: numcycles + 1, 1 for an empty clock.
SaveFileError WorldDay(const std::string& bytes, int& day) {
  LuaValue world;
  // Worlds are decoded on several threads at once; the language makes the first initialization of
  // this static safe among them, and afterwards it is only read.
  static const std::vector<std::vector<std::string>> kClock = {{"map", "persistdata", "clock"}};
  if (SaveFileError e = ReadSaveFileKeeping(bytes, kClock, world); e != SaveFileError::kNone) return e;
  int cycles = 0;
  // A numcycles of 11 gives day 12; one that is absent or not whole gives day 1.
  day = WholeNumber(world.Path({"map", "persistdata", "clock", "numcycles"}), cycles) ? cycles + 1 : 1;
  return SaveFileError::kNone;
}

// What a slot's world file gives: read, then decoded and checked (on a thread of its own).
struct WorldCheck {
  std::string bytes;
  bool found = false;
  SaveFileError error = SaveFileError::kNone;
  int day = 0;
};

// The world files decoded side by side, each started as soon as it is read: inflating one
// of a few MB takes most of the summary's time, and the files do not depend on each other.
// The reader is the caller's and stays on the caller's thread.
void CheckWorlds(const std::vector<SlotSummary>& slots, const SaveFileReader& read, std::vector<WorldCheck>& checks) {
  // Each call touches only its own WorldCheck, so the jobs need no lock between them.
  auto run = [](WorldCheck& c) {
    if (c.found) c.error = WorldDay(c.bytes, c.day);
  };
  // The last slot that names a file is decoded on the caller's thread, which would otherwise only
  // wait. slots.size() stands for no such slot.
  std::size_t last = slots.size();
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (!slots[i].file.empty()) last = i;
  std::vector<std::unique_ptr<detail::Latch>> done;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].file.empty()) continue;
    // The job keeps this pointer, so checks must have its full size beforehand and not be resized
    // until the waits below are over.
    WorldCheck* c = &checks[i];
    c->found = read(slots[i].file, c->bytes);
    if (!c->found) continue;
    if (i == last) {
      run(*c);
      continue;
    }
    // The latch lives on the heap so that its address holds while done grows and moves its
    // pointers.
    auto latch = std::make_unique<detail::Latch>();
    detail::Latch* l = latch.get();
    // Captured by copy, since c, l and the loop's other locals are gone by the time the job may
    // run. When RunBeside returns false the job was not run, so its latch is dropped and not
    // waited for.
    if (detail::RunBeside([=] {
          run(*c);
          l->Set();
        }))
      done.push_back(std::move(latch));
    else
      run(*c);  // no thread to be had: here, one after another
  }
  // The jobs write into the caller's checks, so returning before they end would leave them writing
  // to freed memory.
  for (auto& l : done) l->Wait();
}

// Works in two passes: first the slots are gathered from the index, then their worlds are decoded
// together. Problems are added afterwards in slot order, so the result does not depend on which
// thread ends first.
void CheckSlots(const LuaValue& index, const SaveFileReader& read, SaveSummary& s) {
  const LuaValue* slots = index.Get("slots");
  if (!slots || !slots->IsTable()) return;
  // Points into index, which must stay unchanged while order is in use.
  std::vector<std::pair<int, const LuaValue*>> order;
  for (const auto& [k, v] : slots->fields) {
    int n = 0;
    if (k.IsNumber() && WholeNumber(&k, n) && n >= 1 && v.IsTable()) order.emplace_back(n, &v);
  }
  // Stable, so entries with the same slot number keep the order they have in the index.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [n, slot] : order) {
    const std::string* character = Text(slot->Get("character"));
    // A slot without a character is taken as unused and gets no entry.
    if (!character || character->empty()) continue;
    SlotSummary one;
    one.slot = n;
    one.character = *character;
    const std::string* modeName = Text(slot->Get("current_mode"));
    one.mode = modeName ? *modeName : "survival";
    const LuaValue* modes = slot->Get("modes");
    const LuaValue* mode = modes ? modes->Get(one.mode) : nullptr;
    if (mode && mode->IsTable()) {
      if (!WholeNumber(mode->Get("world"), one.world)) one.world = 0;
      if (!WholeNumber(mode->Get("day"), one.day)) one.day = 1;
      int cave = 0;
      if (one.mode == "cave") {
        if (!WholeNumber(mode->Get("current_level"), one.caveLevel)) one.caveLevel = 1;
        if (!WholeNumber(mode->Get("current_cave"), cave)) cave = 1;
      }
      one.file = WorldFileOf(*mode, one.mode, n, cave, one.caveLevel);
    } else {
      // Without a table for the current mode there is no file to name, so the world check passes
      // this slot by.
      one.day = 1;
    }
    s.slots.push_back(one);
  }

  // One entry for each slot at the same position; CheckWorlds hands out pointers into it.
  std::vector<WorldCheck> checks(s.slots.size());
  CheckWorlds(s.slots, read, checks);
  for (std::size_t i = 0; i < s.slots.size(); ++i) {
    const SlotSummary& one = s.slots[i];
    const WorldCheck& c = checks[i];
    if (one.file.empty()) continue;
    if (!c.found) {
      s.problems.push_back({one.file, SaveProblem::Kind::kMissingWorld, SaveFileError::kMissing});
    } else if (c.error != SaveFileError::kNone) {
      s.problems.push_back({one.file, SaveProblem::Kind::kBadFile, c.error});
    } else if (c.day != one.day) {
      // An index day of 12 against a numcycles of 10 (world day 11) ends here.
      SaveProblem p{one.file, SaveProblem::Kind::kDayMismatch};
      p.indexDay = one.day;
      p.worldDay = c.day;
      s.problems.push_back(p);
    }
  }
}

// hasWorldFile is asked only when the index can't be read. Worlds without an index are a problem;
// a folder with neither gives a summary with no slots and no problems.
SaveSummary Summarize(const SaveFileReader& read, const std::function<bool()>& hasWorldFile) {
  SaveSummary s;
  std::string bytes;
  if (!read(kIndexName, bytes)) {
    if (hasWorldFile()) s.problems.push_back({kIndexName, SaveProblem::Kind::kNoIndex, SaveFileError::kMissing});
    return s;
  }
  s.hasIndex = true;
  LuaValue index;
  if (SaveFileError e = ReadSaveFile(bytes, index); e != SaveFileError::kNone) {
    s.problems.push_back({kIndexName, SaveProblem::Kind::kBadFile, e});
    return s;
  }
  CheckSlots(index, read, s);
  return s;
}

// Printable ASCII as it is; anything else (a name no slot screen would show) as "?".
std::string Plain(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 40)) out += c >= 0x20 && c < 0x7F ? c : '?';
  return out;
}

std::string SizeText(std::uint64_t bytes) {
  char buf[48];
  // The unit is chosen before rounding: 1048575 bytes is still below the MB bound and shows as
  // "1024 KB", 1572864 as "1.5 MB".
  if (bytes < 1024)
    std::snprintf(buf, sizeof buf, "%u 字节", static_cast<unsigned>(bytes));
  else if (bytes < (1u << 20))
    std::snprintf(buf, sizeof buf, "%.0f KB", bytes / 1024.0);
  else if (bytes < (1u << 30))
    std::snprintf(buf, sizeof buf, "%.1f MB", bytes / 1048576.0);
  else
    std::snprintf(buf, sizeof buf, "%.1f GB", bytes / 1073741824.0);
  return buf;
}

std::string ModeName(std::string_view mode) {
  static constexpr std::pair<std::string_view, const char*> kModes[] = {
      {"survival", "生存"}, {"adventure", "冒险"},    {"cave", "洞穴"},
      {"shipwrecked", "海难"}, {"volcano", "火山"}, {"porkland", "哈姆雷特"},
  };
  for (const auto& [k, v] : kModes)
    if (k == mode) return v;
  return Plain(mode);
}

std::string ProblemText(const SaveProblem& p) {
  std::string out = Plain(p.file) + "：";
  switch (p.kind) {
    case SaveProblem::Kind::kMissingWorld: return out + "世界文件不存在";
    case SaveProblem::Kind::kBadFile: return out + SaveFileErrorText(p.error);
    case SaveProblem::Kind::kDayMismatch:
      return out + "天数不符（索引第" + std::to_string(p.indexDay) + "天，世界第" + std::to_string(p.worldDay) + "天）";
    case SaveProblem::Kind::kNoIndex: return out + "缺少存档索引";
  }
  return out;
}

}  // namespace

bool IsWorldFileName(std::string_view name) {
  // Needs at least one digit after the underscore: "survival_3" passes, "survival_" does not.
  for (std::string_view mode : kWorldModes)
    if (name.size() > mode.size() + 1 && name.substr(0, mode.size()) == mode && name[mode.size()] == '_')
      return Digits(name.substr(mode.size() + 1));
  if (name.substr(0, 5) != "cave_") return false;
  name.remove_prefix(5);
  // The first two parts end at an underscore and the third takes all that is left: "cave_1_2_3"
  // passes, "cave_1_2" lacks a part, and "cave_1_2_3_4" fails because "3_4" is not all digits.
  for (int part = 0; part < 3; ++part) {
    std::size_t end = part < 2 ? name.find('_') : name.size();
    if (end == std::string_view::npos || !Digits(name.substr(0, end))) return false;
    name.remove_prefix(part < 2 ? end + 1 : end);
  }
  return true;
}

// For a caller with no list of names: it tries likely names through read and stops at the first
// that succeeds, so worlds beyond the probe bounds go unnoticed.
SaveSummary SummarizeSave(const SaveFileReader& read) {
  return Summarize(read, [&] {
    std::string bytes;
    for (int slot = 1; slot <= kProbeSlots; ++slot) {
      const std::string n = std::to_string(slot);
      for (const char* mode : kWorldModes)
        if (read(std::string(mode) + "_" + n, bytes)) return true;
      for (int cave = 1; cave <= kProbeCaves; ++cave)
        for (int level = 1; level <= kProbeLevels; ++level)
          if (read("cave_" + std::to_string(cave) + "_" + std::to_string(level) + "_" + n, bytes)) return true;
    }
    return false;
  });
}

SaveSummary SummarizeSave(const SaveFileReader& read, const std::vector<std::string>& names) {
  return Summarize(read, [&] { return std::any_of(names.begin(), names.end(), [](const std::string& n) { return IsWorldFileName(n); }); });
}

std::string CharacterName(std::string_view prefab) {
  static constexpr std::pair<std::string_view, const char*> kNames[] = {
      {"wilson", "威尔逊"},     {"willow", "薇洛"},       {"wolfgang", "沃尔夫冈"}, {"wendy", "温蒂"},
      {"wx78", "WX-78"},        {"wickerbottom", "薇克巴顿"}, {"woodie", "伍迪"},   {"wes", "韦斯"},
      {"waxwell", "麦斯威尔"},  {"wathgrithr", "薇格弗德"}, {"webber", "韦伯"},   {"walani", "瓦拉尼"},
      {"warly", "沃利"},        {"wilbur", "威尔伯"},     {"woodlegs", "伍德莱格"}, {"wormwood", "沃姆伍德"},
      {"wheeler", "薇勒"},      {"wagstaff", "瓦格斯塔夫"}, {"wilba", "薇尔芭"},
  };
  for (const auto& [k, v] : kNames)
    if (k == prefab) return v;
  return Plain(prefab);
}

std::string SummaryText(const SaveSummary& s, std::uint64_t bytes) {
  std::vector<std::string> lines;
  for (const SlotSummary& slot : s.slots) {
    std::string line = "存档" + std::to_string(slot.slot) + "：" + CharacterName(slot.character) + " " + ModeName(slot.mode);
    // The world is 0 when the index gave none; it is shown as 1, as is a cave level below 1.
    if (slot.mode == "adventure") line += " 第" + std::to_string(std::max(slot.world, 1)) + "个世界";
    if (slot.mode == "cave") line += " 第" + std::to_string(std::max(slot.caveLevel, 1)) + "层";
    line += " 第" + std::to_string(slot.day) + "天";
    lines.push_back(line);
  }
  if (s.slots.empty()) lines.push_back("没有存档");
  lines.push_back("大小：" + SizeText(bytes));
  if (s.Complete()) {
    lines.push_back("完整");
  } else {
    lines.push_back("损坏：");
    for (const SaveProblem& p : s.problems) lines.push_back(ProblemText(p));
  }
  std::string out;
  // The break goes before each line but the first, so the text has none at its end.
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out;
}

}  // namespace lk::saves
