#include "patches/core/one_key_save.h"

namespace lk::patches {

namespace {

// Offset of the slot name after "SaveGame(": the call's nine bytes and its quote.
constexpr size_t kSlotNameOffset = 10;
constexpr size_t kSurvivalNameLength = 10;   // "survival_N"
constexpr size_t kAdventureNameLength = 11;  // "adventure_N"

std::string FramedHook() {
  std::string s(kCrLf);
  s.append(kOneKeySaveHook).append(kCrLf);
  return s;
}

// Length of the line break at pos (CR LF or LF), 0 when there is none.
size_t LineBreakAt(std::string_view text, size_t pos) {
  if (text.substr(pos, 2) == "\r\n") return 2;
  if (text.substr(pos, 1) == "\n") return 1;
  return 0;
}

// One pass over hooks that are not framed the way AddHook frames them. Returns false
// when none was found.
bool RemoveLooseHooks(std::string& text) {
  std::string_view hook = kOneKeySaveHook;
  std::string out;
  size_t i = 0;
  size_t p = FindNoCase(text, hook);
  if (p == std::string_view::npos) return false;
  for (; p != std::string_view::npos; p = FindNoCase(text, hook, i)) {
    out.append(text, i, p - i);
    size_t after = p + hook.size();
    bool lineStart = p == 0 || text[p - 1] == '\n';
    size_t brk = LineBreakAt(text, after);
    if (lineStart && brk > 0) {
      i = after + brk;
      continue;
    }
    if (lineStart && after == text.size()) {
      // Last line of the file: drop the break that led to it.
      if (out.ends_with("\r\n"))
        out.resize(out.size() - 2);
      else if (out.ends_with('\n'))
        out.pop_back();
    }
    i = after;
  }
  out.append(text, i);
  text = std::move(out);
  return true;
}

}  // namespace

std::string KeyName(int fkey) {
  if (fkey < 1 || fkey > 12) return {};
  return "KEY_F" + std::to_string(fkey);
}

std::string SlotName(int n, bool adventure) {
  if (n < 1 || n > 4) return {};
  return (adventure ? "adventure_" : "survival_") + std::to_string(n);
}

std::string ApplySaveKey(std::string_view script, int fkey) {
  std::string key = KeyName(fkey);
  size_t p = Find(script, kTemplateKey);
  if (key.empty() || p == std::string_view::npos) return std::string(script);
  return ReplaceAt(script, p, kTemplateKey.size(), key);
}

std::string ApplyNumberedSlots(std::string_view script) {
  size_t p = Find(script, kSingleSaveName);
  if (p == std::string_view::npos) return std::string(script);
  return ReplaceAt(script, p, kSingleSaveName.size(), kFirstNumberedSlot);
}

std::string OneKeySaveScript(int fkey, bool numberedSlots) {
  if (KeyName(fkey).empty()) return {};
  std::string script = ApplySaveKey(kOneKeySaveTemplate, fkey);
  if (numberedSlots) script = ApplyNumberedSlots(script);
  return script;
}

bool HasHook(std::string_view mainScript) { return Contains(mainScript, kOneKeySaveHook); }

std::string AddHook(std::string_view mainScript) {
  return AppendLine(mainScript, kOneKeySaveHook).append(kCrLf);
}

std::string RemoveHook(std::string_view mainScript) {
  const std::string framed = FramedHook();
  std::string text;
  size_t i = 0;
  for (size_t p; (p = FindNoCase(mainScript, framed, i)) != std::string_view::npos; i = p + framed.size()) {
    text.append(mainScript.substr(i, p - i));
    // Something appended after the hook starts on its own line; keep it there rather
    // than gluing it to the line before the hook.
    size_t after = p + framed.size();
    if (after < mainScript.size() && mainScript[after] != '\r' && mainScript[after] != '\n') text.append(kCrLf);
  }
  text.append(mainScript.substr(i));
  // Removing one hook can join the bytes around it into another; go on until none is left.
  while (RemoveLooseHooks(text)) {
  }
  return text;
}

std::string ChangeSlot(std::string_view script, int n, bool adventure) {
  std::string name = SlotName(n, adventure);
  size_t call = Find(script, kSaveCall);
  if (name.empty() || call == std::string_view::npos) return std::string(script);
  size_t length = IsAdventureScript(script) ? kAdventureNameLength : kSurvivalNameLength;
  return ReplaceAt(script, call + kSlotNameOffset, length, name);
}

bool CanChangeSlot(std::string_view script) { return Contains(script, kSaveCall); }

int CurrentSlot(std::string_view script) {
  for (int n = 1; n <= 4; ++n)
    if (Contains(script, SlotName(n, false)) || Contains(script, SlotName(n, true))) return n;
  return 0;
}

bool IsAdventureScript(std::string_view script) { return Contains(script, kAdventureWord); }

bool MarkedSlotClickable(std::string_view script, int n, bool adventureTicked) {
  std::string other = SlotName(n, !adventureTicked);
  return !other.empty() && Contains(script, other);
}

OneKeySaveAtStart CheckOneKeySaveAtStart(std::optional<std::string_view> script) {
  OneKeySaveAtStart r;
  if (!script) return r;
  if (!Contains(*script, kFormatMarker)) {
    r.removeOldScript = true;
    return r;
  }
  r.enableSlots = !Contains(*script, kSingleSaveName);
  r.currentSlot = CurrentSlot(*script);
  r.tickAdventure = IsAdventureScript(*script);
  r.hideTutorial = !r.enableSlots;
  return r;
}

}  // namespace lk::patches
