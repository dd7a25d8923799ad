// The script text operations on any game script: searches agree with a plain reference,
// replacing between anchors touches only the bytes between them, the one-key save hook
// comes out as it went in, keep-save-after-death puts the game's block back, and the
// version markers land on line 2 / at the end without disturbing other bytes.
// Input: script \0 start anchor \0 end anchor \0 replacement.
#include "editor/core/tuning.h"
#include "patches/core/keep_save.h"
#include "patches/core/one_key_save.h"
#include "patches/core/script_text.h"
#include "fuzz_util.h"

namespace {

namespace pt = lk::patches;

// Folds only ASCII A to Z, byte by byte and whatever the locale; all other bytes must match
// exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An empty pattern finds nothing. The removal loop in TextOperations relies on this, since a hit
// of length zero would never move it forward.
size_t RefFindNoCase(std::string_view t, std::string_view p, size_t from) {
  if (p.empty()) return std::string_view::npos;
  for (size_t i = from; i + p.size() <= t.size(); ++i) {
    size_t k = 0;
    while (k < p.size() && Lower(t[i + k]) == Lower(p[k])) ++k;
    if (k == p.size()) return i;
  }
  return std::string_view::npos;
}

void TextOperations(const std::string& text, const std::string& a, const std::string& b, const std::string& c) {
  LK_CHECK(pt::Find(text, a) == (a.empty() ? std::string::npos : text.find(a)), text, a);
  LK_CHECK(pt::FindNoCase(text, a) == RefFindNoCase(text, a, 0), text, a);
  LK_CHECK(pt::AppendLine(text, a) == text + "\r\n" + a, text, a);

  // The expected text is built from the gaps between hits. The scan resumes after each hit in the
  // original text, so a match formed by joining the pieces stays: removing "ab" from "aabb" gives
  // "ab", one hit and 4 - 2 bytes.
  std::string removed = pt::RemoveAll(text, a);
  size_t hits = 0;
  std::string expect;
  size_t i = 0;
  for (size_t p; (p = RefFindNoCase(text, a, i)) != std::string::npos; i = p + a.size(), ++hits)
    expect.append(text, i, p - i);
  expect.append(text, i);
  LK_CHECK(removed == expect && removed.size() == text.size() - hits * a.size(), text, removed);

  auto span = pt::SpanBetween(text, a, b);
  std::string between = pt::TextBetween(text, a, b);
  std::string replaced = pt::ReplaceBetween(text, a, b, c);
  // An empty result alone does not prove that there is no span, as the two anchors may touch.
  if (!span) {
    LK_CHECK(between.empty() && replaced == text, text, replaced);
  } else {
    size_t s = text.find(a);
    LK_CHECK(!a.empty() && s + a.size() == span->pos, text, a);
    LK_CHECK(text.compare(span->pos + span->length, b.size(), b) == 0, text, b);
    // The span must stop at the first end anchor after the start anchor. An empty end anchor
    // matches at once, so its span can only have length zero.
    LK_CHECK(text.find(b, span->pos) == span->pos + span->length, text, b);
    LK_CHECK(between == text.substr(span->pos, span->length), text, between);
    // Only the bytes between the anchors change; the anchors stay.
    LK_CHECK(replaced == text.substr(0, span->pos) + c + text.substr(span->pos + span->length), text, replaced);
  }
  // Runs from 0 to two past the end, so both outcomes below can occur. With a 10-byte text, 'B'
  // (66) gives 462 % 13 = 7, while 'J' (74) gives 518 % 13 = 11, which is out of range.
  size_t pos = c.empty() ? 0 : static_cast<unsigned char>(c[0]) * 7 % (text.size() + 3);
  size_t len = b.size();
  std::string at = pt::ReplaceAt(text, pos, len, a);
  // A position equal to the size still counts as valid and appends; a length reaching past the end
  // is cut there.
  if (pos > text.size())
    LK_CHECK(at == text, text, at);
  else
    LK_CHECK(at == text.substr(0, pos) + a + text.substr(std::min(text.size(), pos + len)), text, at);
}

void Hook(const std::string& main) {
  std::string out = pt::RemoveHook(main);
  LK_CHECK(!pt::HasHook(out) && RefFindNoCase(out, pt::kOneKeySaveHook, 0) == std::string::npos, main, out);
  // A script that already held the hook cannot make the round trip below, because RemoveHook must
  // take out the earlier copy too.
  if (RefFindNoCase(main, pt::kOneKeySaveHook, 0) != std::string::npos) return;
  LK_CHECK(out == main, main, out);
  std::string in = pt::AddHook(main);
  LK_CHECK(pt::HasHook(in), main, in);
  LK_CHECK(pt::RemoveHook(in) == main, main, pt::RemoveHook(in));
}

void KeepSave(const std::string& logic, const std::string& backup) {
  pt::KeepSaveInstall in = pt::InstallKeepSave(logic, backup);
  if (in.status != pt::KeepSaveStatus::kDone) {
    LK_CHECK(pt::HasKeepSave(logic) || !pt::HasEraseBlock(logic), logic);
    return;
  }
  LK_CHECK(pt::HasKeepSave(in.script) && !pt::HasKeepSave(logic), logic, in.script);
  bool marked = pt::Contains(logic, pt::kGameVersionMarker);
  // Uninstalling needs the backup that would exist after the install: the new one if it is to be
  // written, else the one passed in.
  std::string kept = in.writeBackup ? in.backup : backup;
  if (in.writeBackup) LK_CHECK(in.backup == pt::EraseBlock(logic), logic, in.backup);
  if (kept != pt::EraseBlock(logic) || kept.empty()) return;  // a backup of another copy
  pt::KeepSaveUninstall out = pt::UninstallKeepSave(in.script, kept);
  LK_CHECK(out.status == pt::KeepSaveStatus::kDone, logic, in.script);
  // The version marker line outlives the uninstall, so a script that had none comes back with that
  // line appended.
  std::string expect = marked ? logic : pt::AppendLine(logic, pt::kGameVersionMarkerLine);
  LK_CHECK(out.script == expect, logic, out.script);
}

void VersionMarker(const std::string& recipe) {
  std::string marked = lk::editor::WithVersionMarker(recipe);
  LK_CHECK(lk::editor::HasVersionMarker(marked), recipe, marked);
  LK_CHECK(lk::editor::WithVersionMarker(marked) == marked, marked);
  if (lk::editor::HasVersionMarker(recipe)) {
    LK_CHECK(marked == recipe, recipe, marked);
    return;
  }
  // Only the marker line went in: taking it out gives every other byte back.
  std::string line = std::string(lk::editor::kVersionMarker) + "\r\n";
  // "a\nb" becomes "a\n", the marker, "\r\n", "b". Without a line feed the marker goes last and
  // gets no line end.
  size_t first = recipe.find('\n');
  if (first == std::string::npos)
    LK_CHECK(marked == recipe + "\r\n" + std::string(lk::editor::kVersionMarker), recipe, marked);
  else
    LK_CHECK(marked == recipe.substr(0, first + 1) + line + recipe.substr(first + 1), recipe, marked);
}

void Slot(const std::string& script, unsigned char n) {
  // Gives 0 to 5, so slots on both sides of the valid 1 to 4 are tried. The byte 0x81 (129) means
  // slot 3 with adventure set.
  int slot = n % 6;
  bool adventure = n & 0x80;
  std::string out = pt::ChangeSlot(script, slot, adventure);
  size_t call = pt::Find(script, pt::kSaveCall);
  if (slot < 1 || slot > 4 || call == std::string::npos) {
    LK_CHECK(out == script, script, out);
    return;
  }
  // Bytes before the slot name never change.
  LK_CHECK(out.compare(0, call + pt::kSaveCall.size(), script, 0, call + pt::kSaveCall.size()) == 0, script, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto f = lk::fuzz::Fields(data, size, 4);
  const std::string &text = f[0], &a = f[1], &b = f[2], &c = f[3];
  TextOperations(text, a, b, c);
  Hook(text);
  // The last field serves three checks: replacement text, existing backup, and, by its first byte,
  // the slot choice.
  KeepSave(text, c);
  VersionMarker(text);
  Slot(text, c.empty() ? 1 : c[0]);
  return 0;
}
