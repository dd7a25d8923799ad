// The save-file reader on any bytes: it never crashes or runs away, a parse that keeps
// only some paths finds exactly the faults of the full parse and the same values on those
// paths, a text read as it arrives in pieces reads as the whole, a decoded text encodes
// back to itself in both forms, and the summary of any saveindex and world file is a GBK
// tooltip.
// Input: saveindex file \0 world file (the world file also stands for every other file).
#include <cmath>
#include <cstring>

#include "base/core/gbk.h"
#include "fuzz_util.h"
#include "saves/core/save_file.h"
#include "saves/core/save_file_detail.h"

namespace {

namespace sv = lk::saves;

bool Same(const sv::LuaValue& a, const sv::LuaValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case sv::LuaValue::Kind::kNil: return true;
    case sv::LuaValue::Kind::kBoolean: return a.boolean == b.boolean;
    case sv::LuaValue::Kind::kNumber: return std::memcmp(&a.number, &b.number, sizeof a.number) == 0 ||
                                             (std::isnan(a.number) && std::isnan(b.number));
    case sv::LuaValue::Kind::kString:
    case sv::LuaValue::Kind::kOpaque: return a.text == b.text;
    case sv::LuaValue::Kind::kTable: break;
  }
  if (a.fields.size() != b.fields.size()) return false;
  for (std::size_t i = 0; i < a.fields.size(); ++i)
    if (!Same(a.fields[i].first, b.fields[i].first) || !Same(a.fields[i].second, b.fields[i].second)) return false;
  return true;
}

// A text that arrives `step` bytes at a time.
struct StepFeed : lk::saves::detail::TextFeed {
  std::size_t size, step;
  StepFeed(std::size_t size, std::size_t step) : size(size), step(step) {}
  std::size_t Wait(std::size_t have) override { return std::min(size, have + step); }
};

// The text as a table, in full, keeping two paths and arriving in pieces: the same fault
// at the same place, or the same values.
void Parse(const std::string& text) {
  sv::LuaValue full, kept;
  std::size_t whereFull = 0, whereKept = 0;
  sv::LuaLimits limits;
  limits.maxDepth = 64;
  sv::SaveFileError e = sv::ParseLuaTable(text, full, limits, &whereFull);
  sv::SaveFileError k =
      sv::ParseLuaTableKeeping(text, {{"map", "persistdata", "clock"}, {"slots"}}, kept, limits, &whereKept);
  LK_CHECK(e == k, text, sv::SaveFileErrorText(k));
  {
    sv::LuaValue pieces;
    std::size_t wherePieces = 0;
    StepFeed feed(text.size(), 1 + text.size() % 5);
    LK_CHECK(sv::detail::ParseFed(text, &feed, nullptr, pieces, limits, &wherePieces) == e && Same(pieces, full), text);
    if (e != sv::SaveFileError::kNone) LK_CHECK(wherePieces == whereFull, text);
  }
  if (e != sv::SaveFileError::kNone) {
    LK_CHECK(whereFull == whereKept && whereFull <= text.size(), text);
    LK_CHECK(full.kind == sv::LuaValue::Kind::kNil && kept.kind == sv::LuaValue::Kind::kNil, text);
    return;
  }
  LK_CHECK(full.IsTable() && kept.IsTable(), text);
  const sv::LuaValue* a = full.Path({"map", "persistdata", "clock"});
  const sv::LuaValue* b = kept.Path({"map", "persistdata", "clock"});
  LK_CHECK((a == nullptr) == (b == nullptr) && (!a || Same(*a, *b)), text);
  a = full.Get("slots");
  b = kept.Get("slots");
  LK_CHECK((a == nullptr) == (b == nullptr) && (!a || Same(*a, *b)), text);
}

void File(const std::string& file) {
  std::string text;
  sv::SaveFileError e = sv::DecodePersistentString(file, text);
  if (e != sv::SaveFileError::kNone) {
    LK_CHECK(text.empty(), file);
    sv::LuaValue v;
    LK_CHECK(sv::ReadSaveFile(file, v) == e && v.kind == sv::LuaValue::Kind::kNil, file);
    return;
  }
  for (bool compressed : {false, true}) {
    std::string again;
    LK_CHECK(sv::DecodePersistentString(sv::EncodePersistentString(text, compressed), again) == sv::SaveFileError::kNone &&
                 again == text,
             text, again);
  }
  Parse(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto f = lk::fuzz::Fields(data, size, 2);
  const std::string& index = f[0];
  const std::string& world = f[1];
  File(index);
  File(world);
  Parse(index);  // the bytes as plain table text too

  sv::SaveSummary s = sv::SummarizeSave([&](const std::string& name, std::string& bytes) {
    if (name == "saveindex") {
      if (index.empty()) return false;
      bytes = index;
    } else {
      if (world.empty()) return false;
      bytes = world;
    }
    return true;
  });
  const std::string text = sv::SummaryText(s, size);
  LK_CHECK(lk::IsValidGbk(text) && !text.empty(), text);
  LK_CHECK(s.hasIndex == !index.empty(), index);
  for (const sv::SaveProblem& p : s.problems)
    if (p.kind == sv::SaveProblem::Kind::kBadFile)
      LK_CHECK(p.error != sv::SaveFileError::kNone && text.find(sv::SaveFileErrorText(p.error)) != std::string::npos, text);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') LK_CHECK(i > 0 && text[i - 1] == '\r', text);
  return 0;
}
