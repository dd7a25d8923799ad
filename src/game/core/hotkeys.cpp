/*
 * Turns stored key settings into a table of registered keys and, on each poller tick, into the
 * actions to fire. RegisterAll converts the settings and fills the HotkeyTable; PollHotkeys then
 * steps the active entries against one keyboard sample, and ActionAllowed is a separate check on
 * the action. The key state lives in the entries, so it carries over from tick to tick and
 * survives unregistering.
 */
#include "game/core/hotkeys.h"

#include <algorithm>

#include "base/core/textconv.h"

namespace lk::game {

const HotkeySetting& SettingOf(HotkeyAction action) {
  for (const auto& s : kHotkeySettings)
    if (s.action == action) return s;
  return kHotkeySettings[0];  // every action has a row
}

int KeyNumberOfSetting(std::string_view text) {
  // Exactly the texts the key boxes store: no blanks, signs or leading zeros.
  if (text.empty() || text.size() > 2 || text[0] < '1' || text[0] > '9') return 0;
  int n = text[0] - '0';
  if (text.size() == 2) {
    if (text[1] < '0' || text[1] > '9') return 0;
    n = n * 10 + (text[1] - '0');
  }
  // "12" gives 1, then 1 * 10 + 2 = 12; "13" passes the digit checks and is refused here.
  return n <= 12 ? n : 0;
}

int KeyCodeOfSetting(std::string_view text) {
  int n = KeyNumberOfSetting(text);
  return n ? kVkF1 + n - 1 : 0;
}

int BoxIndexOfSetting(std::string_view text) { return KeyNumberOfSetting(text) - 1; }

std::string SettingOfBoxIndex(int index) { return std::to_string(index + 1); }

std::string KeyItemText(int index) {
  if (index < 0 || index > 11) return {};
  return "F" + std::to_string(index + 1);
}

int HotkeyTable::Register(HotkeyAction action, int keyCode, int modifiers) {
  // SampleKeys indexes its 256 flags with these codes unchecked, so the range has to be enforced
  // here. A setting that names no key arrives as 0.
  if (keyCode < 1 || keyCode > 255) return 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    HotkeyEntry& e = entries_[i];
    if (e.keyCode == keyCode && e.modifiers == modifiers) {
      e.action = action;
      // The id comes from the position, so a reactivated entry gets its old id back. keyState is
      // left alone: a key still held since it was handled does not fire again.
      if (e.id == 0) e.id = kHotkeyIdBase + (int)i + 1;
      KeepActiveKeys();
      return e.id;
    }
  }
  HotkeyEntry e;
  e.action = action;
  e.keyCode = keyCode;
  e.modifiers = modifiers;
  e.id = kHotkeyIdBase + (int)entries_.size() + 1;
  entries_.push_back(e);
  KeepActiveKeys();
  return e.id;
}

void HotkeyTable::UnregisterAll() {
  for (auto& e : entries_) e.id = 0;
  KeepActiveKeys();
}

// Has to follow each change to an id or new entry, or SampleKeys would read a stale list. Two
// entries may share a key code with different modifiers, hence the duplicate check.
void HotkeyTable::KeepActiveKeys() {
  active_.clear();
  for (const auto& e : entries_)
    if (e.id != 0 && std::find(active_.begin(), active_.end(), e.keyCode) == active_.end())
      active_.push_back(e.keyCode);
}

// With click and screenshot both set to "4", Screenshot comes last and takes over the entry,
// leaving Click without that key. Entries already in the table are not deactivated here.
void RegisterAll(HotkeyTable& table, const std::array<std::string, 6>& keySettings) {
  for (HotkeyAction a : kRegisterOrder) {
    for (size_t i = 0; i < kHotkeySettings.size(); ++i)
      if (kHotkeySettings[i].action == a) table.Register(a, KeyCodeOfSetting(keySettings[i]));
  }
}

int HeldModifiers(const KeySample& sample) {
  int m = 0;
  if (sample.Down(kVkAlt)) m += kModAlt;
  if (sample.Down(kVkControl)) m += kModCtrl;
  if (sample.Down(kVkShift)) m += kModShift;
  if (sample.Down(kVkLeftWin)) m += kModLeftWin;
  return m;
}

EdgeStep StepKey(std::uint8_t keyState, bool keyDown, int heldModifiers, int wantedModifiers) {
  if (!keyDown) return {kKeyArmed, false};
  // Pressed lasts only within this call: a fresh press moves on to handled at once, and a held key
  // stays handled until a sample finds it up.
  if (keyState == kKeyArmed) keyState = kKeyPressed;
  if (keyState == kKeyPressed)
    // Handled even when refused: letting go of the modifier must not fire it later.
    return {kKeyHandled, heldModifiers == wantedModifiers};
  return {keyState, false};
}

std::vector<FiredHotkey> PollHotkeys(HotkeyTable& table, const KeySample& sample) {
  std::vector<FiredHotkey> fired;
  const int held = HeldModifiers(sample);
  for (auto& e : table.Entries()) {
    if (e.id == 0) continue;
    EdgeStep s = StepKey(e.keyState, sample.Down(e.keyCode), held, e.modifiers);
    e.keyState = s.keyState;
    if (s.fire) fired.push_back({e.id, e.action});
  }
  return fired;
}

bool ActionAllowed(HotkeyAction action, const GuardState& s) {
  const bool on = s.masterSwitchOn && !s.keyEditMode;
  switch (action) {
    case HotkeyAction::RunGame:
    case HotkeyAction::KillGame:
    case HotkeyAction::Screenshot:
      return on;
    case HotkeyAction::PauseGame:
      return on && s.pauseButtonEnabled;
    case HotkeyAction::HideGame:
      return (on && s.hideButtonEnabled) || (!s.masterSwitchOn && s.gameHidden);
    case HotkeyAction::Click:
      return true;
  }
  return false;
}

namespace {
bool IsKeyIndex(int i) { return i >= 0 && i <= 11; }
}  // namespace

bool KeyBoxesConflict(const std::array<int, 6>& boxIndices) {
  for (size_t i = 0; i < boxIndices.size(); ++i) {
    // Two boxes at -1 are equal but hold no key, so this check must come before the comparison.
    if (!IsKeyIndex(boxIndices[i])) continue;
    for (size_t j = i + 1; j < boxIndices.size(); ++j)
      if (boxIndices[i] == boxIndices[j]) return true;
  }
  return false;
}

bool ClickKeyConflicts(int clickIndex, const std::array<int, 5>& otherIndices) {
  if (!IsKeyIndex(clickIndex)) return false;
  for (int o : otherIndices)
    if (o == clickIndex) return true;
  return false;
}

std::string CaptionWithKey(std::string_view plain, std::string_view keySetting) {
  std::string s(plain);
  s += "(F";
  s += keySetting;
  s += ")";
  return s;
}

std::string KeyEditButtonCaption(bool editing, bool traditional) {
  if (!editing) return kKeyEditEnter;
  return traditional ? "储存" : "保存";
}

}  // namespace lk::game
