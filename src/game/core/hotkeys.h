#pragma once
// Global hotkeys without Windows: the key settings and their defaults, the table of
// registered keys, the press detector the 10 ms poller steps, the guards each action
// checks, the key conflicts of the key boxes and the game buttons' captions.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lk::game {

// The six actions a function key can run.
enum class HotkeyAction { RunGame, PauseGame, KillGame, HideGame, Screenshot, Click };

// Virtual-key codes the detector needs.
inline constexpr int kVkF1 = 112;   // F1; F12 is 123
inline constexpr int kVkShift = 16;
inline constexpr int kVkControl = 17;
inline constexpr int kVkAlt = 18;   // VK_MENU
inline constexpr int kVkLeftWin = 91;

// Modifier set of an entry: a sum of these.
inline constexpr int kModAlt = 1, kModCtrl = 2, kModShift = 4, kModLeftWin = 8;

// Key state of an entry: armed (key seen up), pressed in this sample, press handled.
inline constexpr std::uint8_t kKeyArmed = 0, kKeyPressed = 1, kKeyHandled = 88;

// Ids of active entries are the position (from 1) plus this.
inline constexpr int kHotkeyIdBase = 1000000;

// One key setting: the action it runs, its settings key and the default written at start
// when it is empty.
struct HotkeySetting {
  HotkeyAction action;
  const char* key;
  const char* defaultValue;
};

// In the order the settings and their boxes are listed (run, pause, kill, hide,
// screenshot, click).
inline constexpr std::array<HotkeySetting, 6> kHotkeySettings = {{
    {HotkeyAction::RunGame, "HK_RunGame", "9"},
    {HotkeyAction::PauseGame, "HK_PauseGame", "11"},
    {HotkeyAction::KillGame, "HK_KillGame", "12"},
    {HotkeyAction::HideGame, "HK_HideGame", "10"},
    {HotkeyAction::Screenshot, "HK_Screenshot", "4"},
    {HotkeyAction::Click, "HK_Click", "1"},
}};

// Register all hotkeys goes in this order; a later equal key replaces an earlier action.
inline constexpr std::array<HotkeyAction, 6> kRegisterOrder = {
    HotkeyAction::RunGame, HotkeyAction::PauseGame, HotkeyAction::KillGame,
    HotkeyAction::HideGame, HotkeyAction::Click, HotkeyAction::Screenshot};

// The master switch "快捷键" (选择框1): only a stored "false" turns it off at start.
inline constexpr const char* kMasterSwitchKey = "HotKey";
inline bool MasterSwitchOnAtStart(std::string_view v) { return v != "false"; }
inline const char* MasterSwitchSetting(bool checked) { return checked ? "true" : "false"; }

// The row of kHotkeySettings for an action.
const HotkeySetting& SettingOf(HotkeyAction action);

// "1" .. "12" -> 1 .. 12; any other text (blank, sign, leading zero, 13, letters) -> 0.
int KeyNumberOfSetting(std::string_view text);
// "1" -> 112 (F1) .. "12" -> 123 (F12); any other text -> 0, which registers nothing.
int KeyCodeOfSetting(std::string_view text);
// Selection of a key box for a setting: value - 1, or -1 (no selection) for no key.
int BoxIndexOfSetting(std::string_view text);
// Setting stored for a box selection: index + 1 as decimal text.
std::string SettingOfBoxIndex(int index);
// Item text of a key box: 0 -> "F1" .. 11 -> "F12"; empty outside that range.
std::string KeyItemText(int index);

// One entry of the hotkey table.
struct HotkeyEntry {
  int id = 0;  // 0 while inactive
  HotkeyAction action = HotkeyAction::RunGame;
  int keyCode = 0;
  int modifiers = 0;
  std::uint8_t keyState = kKeyArmed;
};

// The growing table of registered keys. Entries are never removed: unregistering makes
// them inactive and a later registration of the same key reuses them.
class HotkeyTable {
 public:
  // Registers (or re-binds) a key; returns the entry's id, 0 when the key code is not
  // 1..255 and nothing was registered.
  int Register(HotkeyAction action, int keyCode, int modifiers = 0);
  // Sets every id to 0; entries stay and keep their key state.
  void UnregisterAll();
  // True once an entry exists: the poller runs from then on.
  bool PollerNeeded() const { return !entries_.empty(); }
  const std::vector<HotkeyEntry>& Entries() const { return entries_; }
  std::vector<HotkeyEntry>& Entries() { return entries_; }
  // The key codes of the active entries, each once, kept from the last change of the
  // table: the poller reads them every tick.
  const std::vector<int>& ActiveKeys() const { return active_; }

 private:
  void KeepActiveKeys();
  std::vector<HotkeyEntry> entries_;
  std::vector<int> active_;
};

// Registers the six actions in kRegisterOrder with the key settings given in the order of
// kHotkeySettings (run, pause, kill, hide, screenshot, click).
void RegisterAll(HotkeyTable& table, const std::array<std::string, 6>& keySettings);

// One sample of the keyboard: down[vk] is true when the key's high bit was set.
struct KeySample {
  std::array<bool, 256> down{};
  bool Down(int vk) const { return vk >= 0 && vk < 256 && down[vk]; }
};

// One tick's sample through read(vk) -> down: the active keys, then the modifiers only
// when one of those keys is down (a held modifier changes nothing for a key that is up),
// so an idle tick reads the registered keys alone.
template <class Read>
KeySample SampleKeys(const HotkeyTable& table, Read read) {
  KeySample s;
  bool anyDown = false;
  for (int vk : table.ActiveKeys()) anyDown |= s.down[vk] = read(vk);
  if (anyDown)
    for (int vk : {kVkAlt, kVkControl, kVkShift, kVkLeftWin}) s.down[vk] = read(vk);
  return s;
}

// Modifiers held in a sample, as a sum of kModAlt, kModCtrl, kModShift, kModLeftWin.
int HeldModifiers(const KeySample& sample);

// The press detector of one entry for one sample.
struct EdgeStep {
  std::uint8_t keyState;  // kKeyArmed or kKeyHandled after every sample
  bool fire;
};
EdgeStep StepKey(std::uint8_t keyState, bool keyDown, int heldModifiers, int wantedModifiers);

// An action to start on a thread of its own, with the id of its entry.
struct FiredHotkey {
  int id;
  HotkeyAction action;
};

// One poller tick: steps every active entry with the sample and returns what fires.
// A press refused for a held modifier is handled all the same: it never fires later.
std::vector<FiredHotkey> PollHotkeys(HotkeyTable& table, const KeySample& sample);

// What an action checks when it runs.
struct GuardState {
  bool masterSwitchOn = true;
  bool keyEditMode = false;
  bool pauseButtonEnabled = true;  // 按钮_暂停游戏
  bool hideButtonEnabled = true;   // 按钮_隐藏游戏
  bool gameHidden = false;         // hidden flag of the game control state
};
// Whether a fired action may run. The hide key always brings hidden windows back, even
// with the master switch off; the click key is not guarded here (the clicker decides).
bool ActionAllowed(HotkeyAction action, const GuardState& s);

// Shown (title "错误") when two key boxes hold the same key.
inline constexpr const char* kKeyConflictText = "和已有快捷键冲突。";
inline constexpr const char* kKeyConflictTitle = "错误";

// The six key boxes as selected indices, in the order of kHotkeySettings. True when two
// boxes hold the same key; a box without a key (-1) conflicts with nothing.
bool KeyBoxesConflict(const std::array<int, 6>& boxIndices);
// 组合框_C changed to clickIndex: true when another box (run, pause, kill, hide,
// screenshot, in any order) already holds that key.
bool ClickKeyConflicts(int clickIndex, const std::array<int, 5>& otherIndices);

// The five game buttons whose captions carry their key.
struct GameButtonCaption {
  const char* plain;
  HotkeyAction action;
};
inline constexpr std::array<GameButtonCaption, 5> kGameButtonCaptions = {{
    {"运行/重启游戏", HotkeyAction::RunGame},
    {"暂停游戏", HotkeyAction::PauseGame},
    {"强制关闭游戏", HotkeyAction::KillGame},
    {"隐藏游戏", HotkeyAction::HideGame},
    {"游戏截图", HotkeyAction::Screenshot},
}};

// Caption with the master switch on: plain + "(F" + stored setting text + ")". The text
// is used as stored, whatever it holds.
std::string CaptionWithKey(std::string_view plain, std::string_view keySetting);

// 按钮5: "设置" outside key-edit mode; "保存" in it ("储存" in the traditional interface,
// to be converted before it is shown).
inline constexpr const char* kKeyEditEnter = "设置";
std::string KeyEditButtonCaption(bool editing, bool traditional);

}  // namespace lk::game
