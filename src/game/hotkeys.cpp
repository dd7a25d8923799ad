// Global hotkeys: the poller, the actions it queues, the guards, the master switch, the
// key editor and the captions that show the keys.
#include <windows.h>

#include <vector>

#include "base/core/textconv.h"
#include "base/dpi.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game.h"

namespace lk::game {

namespace set = settings;

namespace {

// The controls of each key setting, in the order of kHotkeySettings.
struct KeyControls {
  HotkeyAction action;
  int box;
  int label;   // 0 for the click key, whose box always shows
  int button;  // 0 for the click key, which has no game button
};
constexpr KeyControls kKeyControls[] = {
    {HotkeyAction::RunGame, mw::组合框_R, mw::标签3, mw::按钮_重启游戏},
    {HotkeyAction::PauseGame, mw::组合框_P, mw::标签5, mw::按钮_暂停游戏},
    {HotkeyAction::KillGame, mw::组合框_K, mw::标签4, mw::按钮_终止游戏},
    {HotkeyAction::HideGame, mw::组合框_H, mw::标签6, mw::按钮_隐藏游戏},
    {HotkeyAction::Screenshot, mw::组合框_S, mw::标签9, mw::按钮_游戏截图},
    {HotkeyAction::Click, mw::组合框_C, 0, 0},
};
static_assert(std::size(kKeyControls) == kHotkeySettings.size());

int ButtonOf(HotkeyAction a) {
  for (const auto& k : kKeyControls)
    if (k.action == a) return k.button;
  return 0;
}

// The poller is a thread timer without a window, so its callback gets no state: this is
// the table it samples, the main window's, from the first registration to its end.
Game* g_polled = nullptr;

VOID CALLBACK PollerProc(HWND, UINT, UINT_PTR, DWORD) {
  if (g_polled) PollHotkeysOnce(*g_polled);
}

// The six key settings, in the order of kHotkeySettings, from one reading of the file.
std::array<std::string, 6> StoredKeys() {
  std::vector<std::string> names;
  for (const HotkeySetting& s : kHotkeySettings) names.push_back(s.key);
  std::vector<std::string> values = set::GetSeveral(names);
  std::array<std::string, 6> keys;
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = values[i];
  return keys;
}

size_t SettingIndexOf(HotkeyAction a) {
  for (size_t i = 0; i < kHotkeySettings.size(); ++i)
    if (kHotkeySettings[i].action == a) return i;
  return 0;
}

void RegisterKeys(Game& g, const std::array<std::string, 6>& keys) {
  RegisterAll(g.hotkeys, keys);
  // Started by the first key and never stopped while the main window lives.
  if (g.hotkeys.PollerNeeded() && !g.poller) {
    g_polled = &g;
    g.poller = SetTimer(nullptr, 0, kHotkeyPollMs, PollerProc);
  }
}

void SetCaptions(Game& g, bool withKeys, const std::array<std::string, 6>& keys) {
  for (const auto& c : kGameButtonCaptions) {
    std::string text = withKeys ? CaptionWithKey(c.plain, keys[SettingIndexOf(c.action)]) : c.plain;
    SetText(g.ui->Ctl(ButtonOf(c.action)), ShowText(text));
  }
}

size_t SlotOf(int box) {
  for (size_t i = 0; i < std::size(kKeyControls); ++i)
    if (kKeyControls[i].box == box) return i;
  return 0;
}

// What a key box holds; the box, when made, shows it.
void SelectInBox(Game& g, int box, int index) {
  g.keyChoice[SlotOf(box)] = index;
  if (HWND h = g.ui->Ctl(box)) SendMessageW(h, CB_SETCURSEL, (WPARAM)index, 0);
}

// The five boxes of key-edit mode, inside the game-control group. A drop-down list is
// among the dearest controls to make, and most players never edit their keys: they are
// made the first time key-edit mode shows them.
struct KeyBoxPlace {
  int id, x, y;  // x, y inside 分组框2
};
constexpr KeyBoxPlace kKeyBoxPlaces[] = {
    {mw::组合框_R, 66, 28}, {mw::组合框_P, 186, 28}, {mw::组合框_S, 306, 28},
    {mw::组合框_K, 66, 59}, {mw::组合框_H, 186, 59},
};
constexpr int kKeyBoxWidth = 56, kKeyBoxListHeight = 240;

void MakeKeyBoxes(Game& g) {
  if (g.ui->Ctl(kKeyBoxPlaces[0].id)) return;
  RECT group = DesignRectOf(g.ui->Ctl(mw::分组框2));
  const int dpi = DpiOf(g.ui->hwnd);
  HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(g.ui->hwnd, GWLP_HINSTANCE);
  for (const KeyBoxPlace& p : kKeyBoxPlaces) {
    HWND box = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | WS_CLIPSIBLINGS | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP,
                               ToPx(group.left + p.x, dpi), ToPx(group.top + p.y, dpi), ToPx(kKeyBoxWidth, dpi),
                               ToPx(kKeyBoxListHeight, dpi), g.ui->hwnd, (HMENU)(INT_PTR)p.id, inst, nullptr);
    if (!box) continue;
    SendMessageW(box, WM_SETFONT, (WPARAM)UiFont(dpi), FALSE);
    for (int k = 0; k < 12; ++k) SendMessageW(box, CB_ADDSTRING, 0, (LPARAM)W(KeyItemText(k)).c_str());
    SendMessageW(box, CB_SETCURSEL, (WPARAM)g.keyChoice[SlotOf(p.id)], 0);
    // Over the game buttons they share their place with.
    SetWindowPos(box, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void ShowKeyEdit(Game& g) {
  for (const auto& k : kKeyControls) {
    if (!k.label) continue;
    ShowWindow(g.ui->Ctl(k.box), g.keyEditing ? SW_SHOW : SW_HIDE);
    ShowWindow(g.ui->Ctl(k.label), g.keyEditing ? SW_SHOW : SW_HIDE);
  }
  ShowGameButtons(g);
  SetText(g.ui->Ctl(mw::按钮5), ShowText(KeyEditButtonCaption(g.keyEditing, TraditionalInterfaceOn())));
}

void EnterKeyEdit(Game& g) {
  MakeKeyBoxes(g);
  g.keyEditing = true;
  g.pauseButtonEnabled = false;
  g.hideButtonEnabled = false;
  ShowKeyEdit(g);
}

void LeaveKeyEdit(Game& g) {
  g.keyEditing = false;
  // Pause and hide keep excluding each other: a paused game must not be hidden (and
  // suspended a second time), a hidden one not paused.
  g.pauseButtonEnabled = !g.hidden;
  g.hideButtonEnabled = !g.paused;
  ShowKeyEdit(g);
}

void ShowKeyConflict(UINT icon) {
  Msg(ShowText(kKeyConflictText), ShowText(kKeyConflictTitle), MB_OK | icon);
}

void SetMasterSwitch(Game& g, bool on) {
  g.hotkeysOn = on;
  SetChecked(g.ui->Ctl(mw::选择框1), on);
  SetGameButtonCaptions(g, on);
  set::Set(kMasterSwitchKey, MasterSwitchSetting(on));
}

}  // namespace

void OnMasterSwitchClick(Game& g) { SetMasterSwitch(g, IsChecked(g.ui->Ctl(mw::选择框1))); }

void OnKeyEditClick(Game& g) {
  if (!InKeyEditMode(g)) {
    EnterKeyEdit(g);
  } else {
    const std::array<int, 6>& chosen = g.keyChoice;
    if (!KeyBoxesConflict(chosen)) {
      g.hotkeys.UnregisterAll();
      // The click key is stored by its own box.
      for (size_t i = 0; i < kHotkeySettings.size(); ++i)
        if (kHotkeySettings[i].action != HotkeyAction::Click)
          set::Set(kHotkeySettings[i].key, SettingOfBoxIndex(chosen[i]));
      RegisterAllHotkeys(g);
      if (g.hotkeysOn) SetGameButtonCaptions(g, true);
      LeaveKeyEdit(g);
    } else {
      ShowKeyConflict(MB_ICONEXCLAMATION);
    }
  }
  SetFocus(g.ui->Ctl(mw::按钮6));
}

void OnKeyBoxPicked(Game& g, int box) {
  if (HWND h = g.ui->Ctl(box)) g.keyChoice[SlotOf(box)] = (int)SendMessageW(h, CB_GETCURSEL, 0, 0);
}

void OnClickKeyPicked(Game& g) {
  HWND clickBox = g.ui->Ctl(mw::组合框_C);
  if (!clickBox) return;
  int chosen = (int)SendMessageW(clickBox, CB_GETCURSEL, 0, 0);
  std::array<int, 5> others{};
  size_t n = 0;
  for (size_t i = 0; i < std::size(kKeyControls); ++i)
    if (kKeyControls[i].action != HotkeyAction::Click) others[n++] = g.keyChoice[i];
  const char* clickKey = SettingOf(HotkeyAction::Click).key;
  if (ClickKeyConflicts(chosen, others)) {
    ShowKeyConflict(0);
    SelectInBox(g, mw::组合框_C, BoxIndexOfSetting(set::Get(clickKey)));
    return;
  }
  g.keyChoice[SlotOf(mw::组合框_C)] = chosen;
  set::Set(clickKey, SettingOfBoxIndex(chosen));
  g.hotkeys.UnregisterAll();
  RegisterAllHotkeys(g);
  SetFocus(g.ui->Ctl(mw::按钮6));
}

void RegisterAllHotkeys(Game& g) { RegisterKeys(g, StoredKeys()); }

void StartInStepWithPoller(Game& g, HWND window, UINT_PTR id, UINT periodMs) {
  // A timer keeps the phase it was started with; setting an existing thread timer again
  // restarts its phase without a gap in the sampling.
  if (g.poller)
    if (UINT_PTR again = SetTimer(nullptr, g.poller, kHotkeyPollMs, PollerProc)) g.poller = again;
  SetTimer(window, id, periodMs, nullptr);
}

void StopHotkeyPoller(Game& g) {
  if (g.poller) KillTimer(nullptr, g.poller);
  g.poller = 0;
  if (g_polled == &g) g_polled = nullptr;
}

void PollHotkeysOnce(Game& g) {
  // Only the registered keys and the four modifiers are read: all the detector looks at.
  KeySample sample = SampleKeys(g.hotkeys, [](int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; });
  for (const FiredHotkey& f : PollHotkeys(g.hotkeys, sample)) {
    // Queued, not run inside the tick: the action's question or error box must not hold
    // up the sampling, and its slow part goes to a worker from there.
    Game* gp = &g;
    HotkeyAction action = f.action;
    PostToUi([gp, action] { RunHotkeyAction(*gp, action); });
  }
}

void RunHotkeyAction(Game& g, HotkeyAction action) {
  switch (action) {
    case HotkeyAction::RunGame: RunOrRestart(g, From::Hotkey); break;
    case HotkeyAction::PauseGame: PauseToggle(g, From::Hotkey); break;
    case HotkeyAction::KillGame: ForceClose(g, From::Hotkey); break;
    case HotkeyAction::HideGame: HideToggle(g, From::Hotkey); break;
    case HotkeyAction::Screenshot: TakeScreenshot(g, From::Hotkey); break;
    case HotkeyAction::Click: ClickerToggle(g); break;
  }
}

bool InKeyEditMode(Game& g) { return g.keyEditing; }

bool HotkeyAllowed(Game& g, HotkeyAction action) {
  GuardState s;
  s.masterSwitchOn = g.hotkeysOn;
  s.keyEditMode = InKeyEditMode(g);
  s.pauseButtonEnabled = g.pauseButtonEnabled;
  s.hideButtonEnabled = g.hideButtonEnabled;
  s.gameHidden = g.hidden;
  return ActionAllowed(action, s);
}

void SetGameButtonCaptions(Game& g, bool withKeys) {
  // Buttons made later show the switch then; nothing to read the keys for before.
  if (g.ui->Ctl(mw::按钮_重启游戏)) SetCaptions(g, withKeys, StoredKeys());
}

void ShowGameButtons(Game& g) {
  for (const auto& k : kKeyControls)
    if (k.button) Enable(g.ui->Ctl(k.button), !g.keyEditing);
  // Key-edit mode holds every game button, whatever the status poll sets meanwhile.
  Enable(g.ui->Ctl(mw::按钮_暂停游戏), g.pauseButtonEnabled && !g.keyEditing);
  Enable(g.ui->Ctl(mw::按钮_隐藏游戏), g.hideButtonEnabled && !g.keyEditing);
  Enable(g.ui->Ctl(mw::选择框1), !g.keyEditing);
}

void ShowHotkeyControls(Game& g) {
  if (!g.ui->Ctl(mw::选择框1)) return;
  SetChecked(g.ui->Ctl(mw::选择框1), g.hotkeysOn);
  // The buttons are made with their plain captions.
  if (g.hotkeysOn) SetGameButtonCaptions(g, true);
  ShowGameButtons(g);
  SelectInBox(g, mw::组合框_C, g.keyChoice[SlotOf(mw::组合框_C)]);
}

void SettingsAtStart(Game& g) {
  // Every setting of the game's controls from one reading of the file, and once more only
  // after defaults were written.
  std::vector<std::string> names;
  for (const HotkeySetting& s : kHotkeySettings) names.push_back(s.key);
  const size_t others = names.size();
  for (const char* k : {kMasterSwitchKey, kAutoClickKey, kGameAlphaKey, kGameHyalinizeKey, kScreenshotQualityKey,
                        kScreenshotSoundKey})
    names.push_back(k);
  std::vector<std::string> v = set::GetSeveral(names);
  g.hotkeysOn = MasterSwitchOnAtStart(v[others]);
  g.autoClickAllowed = AutoClickOnAtStart(v[others + 1]);
  TransparencyFromSettings(g, v[others + 2], v[others + 3]);
  ScreenshotOptionsFromSettings(g, v[others + 4], v[others + 5]);

  std::array<std::string, 6> keys;
  bool wrote = false;
  for (size_t i = 0; i < kHotkeySettings.size(); ++i) {
    keys[i] = v[i];
    if (!keys[i].empty()) continue;
    set::Set(kHotkeySettings[i].key, kHotkeySettings[i].defaultValue);
    wrote = true;
  }
  if (wrote) keys = StoredKeys();
  for (size_t i = 0; i < kHotkeySettings.size(); ++i)
    SelectInBox(g, kKeyControls[i].box, BoxIndexOfSetting(keys[i]));
  RegisterKeys(g, keys);
}

}  // namespace lk::game
