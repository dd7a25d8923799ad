// Hotkeys: key settings, the table of registered keys, the press detector fed with
// keyboard samples, the action guards and the key conflicts of the key boxes.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "game/core/hotkeys.h"

namespace lk::game {
namespace {

// Turns the number on the key cap into a virtual-key code. kVkF1 is 112, so F(9) is 112 + 9 - 1 =
// 120. The range is not checked, so callers pass 1 to 12.
constexpr int F(int n) { return kVkF1 + n - 1; }

// Settings order: run, pause, kill, hide, screenshot, click. The last two are registered the other
// way round, so an index into this array is not always the index of the table entry.
const std::array<std::string, 6> kDefaults = {"9", "11", "12", "10", "4", "1"};

// One reading of the keyboard, indexed by virtual-key code. Keys not listed keep the state of a
// fresh KeySample, which the tests count on being "up".
KeySample Sample(std::initializer_list<int> down) {
  KeySample s;
  for (int vk : down) s.down[vk] = true;
  return s;
}

// Drops the ids and keeps the firing order, so a comparison also checks which of two simultaneous
// hotkeys comes first.
std::vector<HotkeyAction> Actions(const std::vector<FiredHotkey>& fired) {
  std::vector<HotkeyAction> out;
  for (auto& f : fired) out.push_back(f.action);
  return out;
}

// The text must match exactly: a leading zero, sign, blank or "F" prefix makes it unusable, and
// the code is then 0. "10" gives 112 + 9 = 121.
TEST(HotkeySettings, OnlyOneToTwelveAreKeys) {
  struct {
    const char* text;
    int code;
  } cases[] = {
      {"1", 112}, {"9", 120}, {"10", 121}, {"12", 123},
      {"", 0},    {"0", 0},   {"13", 0},   {"01", 0},  {" 9", 0}, {"9 ", 0},
      {"+9", 0},  {"-1", 0},  {"9a", 0},   {"F9", 0},  {"100", 0},
  };
  for (auto& c : cases) {
    EXPECT_EQ(KeyCodeOfSetting(c.text), c.code) << '"' << c.text << '"';
    // The box index counts from zero: "9" has code 120, so index 120 - 112 = 8. An unusable
    // setting has code 0 and must give -1, not 0 - 112.
    EXPECT_EQ(BoxIndexOfSetting(c.text), c.code ? c.code - kVkF1 : -1) << '"' << c.text << '"';
  }
}

// Anything but the exact lowercase "false" leaves the switch on, including an empty value and
// "False". The last two checks make sure that what is written for each state reads back as that
// state.
TEST(HotkeySettings, MasterSwitchIsOffOnlyByFalse) {
  for (const char* v : {"", "true", "0", "False"}) EXPECT_TRUE(MasterSwitchOnAtStart(v)) << v;
  EXPECT_FALSE(MasterSwitchOnAtStart("false"));
  EXPECT_FALSE(MasterSwitchOnAtStart(MasterSwitchSetting(false)));
  EXPECT_TRUE(MasterSwitchOnAtStart(MasterSwitchSetting(true)));
}

// Index 8 becomes the setting "9" and the item text "F9". The setting must lead back to the same
// index, or a box would show another key than the one stored.
TEST(HotkeySettings, BoxIndexAndItemTextRoundTrip) {
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(BoxIndexOfSetting(SettingOfBoxIndex(i)), i);
    EXPECT_EQ(KeyItemText(i), "F" + SettingOfBoxIndex(i));
  }
  // Just outside 0 to 11 on either side the text is empty, so -1, the index of a box without a
  // key, can be passed without a check first.
  EXPECT_EQ(KeyItemText(-1), "");
  EXPECT_EQ(KeyItemText(12), "");
}

TEST(HotkeySettings, DefaultsOfAnEmptySettingsFileGiveSixDistinctKeys) {
  std::array<std::string, 6> values;
  for (size_t i = 0; i < kHotkeySettings.size(); ++i) values[i] = kHotkeySettings[i].defaultValue;
  EXPECT_EQ(values, kDefaults);
  HotkeyTable t;
  RegisterAll(t, values);
  // Listed in registration order, where click comes before screenshot although its setting comes
  // last. Swapping the two would change their ids and which of them wins when both use one key.
  struct {
    int key;
    HotkeyAction action;
  } expect[] = {
      {F(9), HotkeyAction::RunGame},  {F(11), HotkeyAction::PauseGame},
      {F(12), HotkeyAction::KillGame}, {F(10), HotkeyAction::HideGame},
      {F(1), HotkeyAction::Click},     {F(4), HotkeyAction::Screenshot},
  };
  // A hard stop, because the loop below indexes six entries.
  ASSERT_EQ(t.Entries().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(t.Entries()[i].keyCode, expect[i].key) << i;
    EXPECT_EQ(t.Entries()[i].action, expect[i].action) << i;
    // The id follows from the position: the base is 1000000, so the first entry gets 1000001 and
    // the sixth 1000006.
    EXPECT_EQ(t.Entries()[i].id, kHotkeyIdBase + (int)i + 1);
    EXPECT_EQ(t.Entries()[i].modifiers, 0);
  }
}

TEST(HotkeyTable, GrowsReplacesAndReusesInactiveEntries) {
  HotkeyTable t;
  EXPECT_FALSE(t.PollerNeeded());
  // Codes 0 and 256 are refused with id 0 and leave no trace in the table. Zero is what
  // KeyCodeOfSetting returns for unusable text, so a bad setting can be passed straight on to
  // Register.
  EXPECT_EQ(t.Register(HotkeyAction::RunGame, 0), 0);
  EXPECT_EQ(t.Register(HotkeyAction::RunGame, 256), 0);
  EXPECT_FALSE(t.PollerNeeded()) << "nothing was registered";

  EXPECT_EQ(t.Register(HotkeyAction::RunGame, F(9)), 1000001);
  EXPECT_TRUE(t.PollerNeeded());
  EXPECT_EQ(t.Register(HotkeyAction::PauseGame, F(11)), 1000002);
  // Same key again: the action is replaced in place.
  EXPECT_EQ(t.Register(HotkeyAction::Click, F(9)), 1000001);
  ASSERT_EQ(t.Entries().size(), 2u);
  EXPECT_EQ(t.Entries()[0].action, HotkeyAction::Click);
  // Same key with other modifiers is another entry.
  EXPECT_EQ(t.Register(HotkeyAction::KillGame, F(9), kModCtrl), 1000003);

  // Unregistering only zeroes the ids. The entries stay in place with their keys, which is what
  // lets a later registration find its old position and id again.
  t.UnregisterAll();
  for (auto& e : t.Entries()) EXPECT_EQ(e.id, 0);
  EXPECT_TRUE(t.PollerNeeded()) << "the poller is never stopped";
  // Reactivated out of order: each gets the id of its position back.
  EXPECT_EQ(t.Register(HotkeyAction::HideGame, F(11)), 1000002);
  EXPECT_EQ(t.Register(HotkeyAction::RunGame, F(9)), 1000001);
  EXPECT_EQ(t.Entries().size(), 3u);
  // The third entry is F9 with Ctrl. Registering plain F9 reuses the first entry only, since key
  // and modifiers must both match.
  EXPECT_EQ(t.Entries()[2].id, 0) << "not registered again";
}

TEST(HotkeyTable, HandEditedEqualKeysLetTheLaterRegistrationWin) {
  struct {
    std::array<std::string, 6> settings;
    int key;
    HotkeyAction wins;
  } cases[] = {
      // Click is registered after hide, screenshot after click.
      {{"9", "11", "12", "10", "4", "9"}, F(9), HotkeyAction::Click},
      {{"9", "11", "12", "10", "1", "1"}, F(1), HotkeyAction::Screenshot},
      {{"5", "5", "12", "10", "4", "1"}, F(5), HotkeyAction::PauseGame},
  };
  for (auto& c : cases) {
    HotkeyTable t;
    RegisterAll(t, c.settings);
    // Two of the six settings share a key and therefore an entry. In the first case run takes F9
    // as entry 0, then click replaces the action there, so five entries remain and a press fires
    // once.
    EXPECT_EQ(t.Entries().size(), 5u);
    KeySample down = Sample({c.key});
    EXPECT_EQ(Actions(PollHotkeys(t, down)), std::vector<HotkeyAction>{c.wins});
  }
}

TEST(HotkeyTable, ABadSettingLeavesItsActionWithoutAKey) {
  HotkeyTable t;
  // Pause, kill and click have unusable texts here, each yielding code 0. The other three still
  // register, so one bad value does not cost the remaining actions their keys.
  RegisterAll(t, {"9", "", "x", "10", "4", "0"});
  EXPECT_EQ(t.Entries().size(), 3u);
  for (auto& e : t.Entries())
    EXPECT_TRUE(e.action == HotkeyAction::RunGame || e.action == HotkeyAction::HideGame ||
                e.action == HotkeyAction::Screenshot);
}

TEST(HotkeyTable, AfterChangingTheClickKeyAllSixKeysWorkAndTheOldOneIsSilent) {
  HotkeyTable t;
  RegisterAll(t, kDefaults);
  std::array<std::string, 6> changed = kDefaults;
  changed[5] = "2";  // HK_Click F1 -> F2
  // The old keys must be dropped first. Registering F2 adds an entry and does not touch the one of
  // F1, which would otherwise stay active and go on clicking.
  t.UnregisterAll();
  RegisterAll(t, changed);

  struct {
    int key;
    HotkeyAction action;
  } presses[] = {
      {F(9), HotkeyAction::RunGame},   {F(11), HotkeyAction::PauseGame},
      {F(12), HotkeyAction::KillGame}, {F(10), HotkeyAction::HideGame},
      {F(4), HotkeyAction::Screenshot}, {F(2), HotkeyAction::Click},
  };
  for (auto& p : presses) {
    EXPECT_EQ(Actions(PollHotkeys(t, Sample({p.key}))), std::vector<HotkeyAction>{p.action}) << p.key;
    // All keys up between presses, so each press starts from a released keyboard.
    PollHotkeys(t, Sample({}));
  }
  EXPECT_TRUE(PollHotkeys(t, Sample({F(1)})).empty()) << "F1 is no longer bound";
  // F2 matches none of the six old entries, so it becomes the seventh and gets 1000007. The
  // inactive entry of F1 keeps its position and is not handed to another key.
  for (auto& f : PollHotkeys(t, Sample({F(2)}))) EXPECT_EQ(f.id, 1000007);
}

// What one tick reads: the registered keys, each once, and the four modifiers only while
// one of those keys is down.
TEST(HotkeyPoller, ReadsOnlyRegisteredKeysAndModifiersWhileOneIsDown) {
  // Stands in for the keyboard and logs each query. A vector rather than a set, so that a key
  // asked for twice shows up in the size.
  auto readKeys = [](const HotkeyTable& t, std::set<int> down) {
    std::vector<int> read;
    SampleKeys(t, [&](int vk) {
      read.push_back(vk);
      return down.count(vk) > 0;
    });
    return read;
  };
  const std::set<int> modifiers{kVkAlt, kVkControl, kVkShift, kVkLeftWin};
  HotkeyTable t;
  // With an empty table nothing is read, even though F9 and Shift are held.
  EXPECT_TRUE(readKeys(t, {F(9), kVkShift}).empty());
  RegisterAll(t, kDefaults);
  // Shift alone is held. It must not be read, because no registered key is down to which a
  // modifier could matter.
  std::vector<int> idle = readKeys(t, {kVkShift});
  EXPECT_EQ(std::set<int>(idle.begin(), idle.end()), (std::set<int>{F(9), F(11), F(12), F(10), F(1), F(4)}));
  EXPECT_EQ(idle.size(), 6u) << "each key once";
  std::vector<int> pressed = readKeys(t, {F(11)});
  // The six registered keys are read first, since only their state tells whether the modifiers are
  // needed. The four after them bring the total to ten.
  EXPECT_EQ(std::set<int>(pressed.begin() + 6, pressed.end()), modifiers);
  EXPECT_EQ(pressed.size(), 10u);

  t.UnregisterAll();
  t.Register(HotkeyAction::RunGame, F(9));
  EXPECT_EQ(readKeys(t, {}), (std::vector<int>{F(9)}));
}

// The active keys as the entries say, for comparing with the kept list.
std::set<int> ActiveOf(const HotkeyTable& t) {
  std::set<int> keys;
  for (const auto& e : t.Entries())
    if (e.id != 0) keys.insert(e.keyCode);
  return keys;
}

TEST(HotkeyPoller, KeptKeyListFollowsEveryChangeOfTheTable) {
  HotkeyTable t;
  auto kept = [&] {
    // ActiveKeys is kept beside the entries rather than worked out by the test, so each kind of
    // change to the table must update it. A stale list would read a dropped key or miss a new one.
    const std::vector<int>& k = t.ActiveKeys();
    EXPECT_EQ(std::set<int>(k.begin(), k.end()).size(), k.size()) << "each key once";
    return std::set<int>(k.begin(), k.end());
  };
  EXPECT_TRUE(kept().empty());
  RegisterAll(t, kDefaults);
  EXPECT_EQ(kept(), ActiveOf(t)) << "after the first registration";
  t.UnregisterAll();
  EXPECT_TRUE(kept().empty()) << "after unregistering: no F key is read any more";
  t.Register(HotkeyAction::Click, F(9));  // reuses the inactive entry of F9
  EXPECT_EQ(kept(), (std::set<int>{F(9)})) << "after reusing an inactive entry";
  t.Register(HotkeyAction::RunGame, F(2));
  EXPECT_EQ(kept(), (std::set<int>{F(9), F(2)})) << "after a new entry";
}

// The poller's partial reading must decide exactly as a reading of every key would, while
// an idle tick reads the registered keys alone.
TEST(HotkeyPoller, PartialSamplingFiresAsAFullSampleWould) {
  // Each run is a series of ticks, each tick the keys held. In the second run Shift is down one
  // tick before F9: the partial reading misses it at first, then sees it on the tick where F9 goes
  // down, which is when it counts.
  const std::vector<std::vector<std::vector<int>>> runs = {
      {{F(9)}, {F(9)}, {}, {F(9)}},
      {{kVkShift}, {kVkShift, F(9)}, {F(9)}, {}, {F(9)}},
      {{kVkControl, F(4)}, {}, {kVkAlt, F(12)}, {}, {kVkLeftWin, F(1)}, {F(1)}},
      {{F(9), F(4)}, {F(9), F(4), kVkShift}, {}},
      {{F(8)}, {92, F(10)}, {160, 162, 164}, {F(11), 91}},
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    // Two tables, because polling changes the state of the entries. With a shared one, the first
    // poll would use up the press and the second would find the key already handled.
    HotkeyTable full, partial;
    RegisterAll(full, kDefaults);
    RegisterAll(partial, kDefaults);
    for (size_t i = 0; i < runs[r].size(); ++i) {
      std::set<int> down(runs[r][i].begin(), runs[r][i].end()), read;
      KeySample s = SampleKeys(partial, [&](int vk) {
        read.insert(vk);
        return down.count(vk) > 0;
      });
      KeySample all;
      for (int vk : down) all.down[vk] = true;
      EXPECT_EQ(Actions(PollHotkeys(partial, s)), Actions(PollHotkeys(full, all))) << "run " << r << ", tick " << i;
      // Works out what this tick should have read: the active keys, plus the four modifiers if one
      // of those keys is down. Other held keys, such as F8, must not trigger the modifier reads.
      bool keyDown = false;
      for (int vk : partial.ActiveKeys()) keyDown |= down.count(vk) > 0;
      std::set<int> expected(partial.ActiveKeys().begin(), partial.ActiveKeys().end());
      if (keyDown) expected.insert({kVkAlt, kVkControl, kVkShift, kVkLeftWin});
      EXPECT_EQ(read, expected) << "run " << r << ", tick " << i;
    }
  }
}

TEST(HotkeyPoller, ModifiersAreAltCtrlShiftAndTheLeftWindowsKeyOnly) {
  EXPECT_EQ(HeldModifiers(Sample({})), 0);
  EXPECT_EQ(HeldModifiers(Sample({kVkAlt})), kModAlt);
  // Each modifier has its own flag and held ones are added up, giving 15 for all four.
  EXPECT_EQ(HeldModifiers(Sample({kVkControl, kVkShift})), kModCtrl + kModShift);
  EXPECT_EQ(HeldModifiers(Sample({kVkAlt, kVkControl, kVkShift, kVkLeftWin})), 15);
  // The right Windows key (92) and the one-sided Shift, Ctrl and Alt codes are not read.
  EXPECT_EQ(HeldModifiers(Sample({92, 160, 162, 164})), 0);
}

// A run of samples for F9 (bound to run-or-restart) and whether each one fires.
struct Tick {
  std::vector<int> down;
  bool fires;
};

// A hotkey fires on the sample where its key goes from up to down, and the modifiers are judged at
// that moment only. A press refused because of Shift is used up: letting go of Shift with F9 still
// down fires nothing until F9 itself is released and pressed again.
TEST(HotkeyPoller, EdgeDetector) {
  const int f9 = F(9);
  struct {
    const char* name;
    std::vector<Tick> ticks;
  } cases[] = {
      {"held key fires once", {{{f9}, true}, {{f9}, false}, {{f9}, false}, {{f9}, false}}},
      {"release and press again fires again",
       {{{f9}, true}, {{}, false}, {{f9}, true}, {{f9}, false}, {{}, false}, {{f9}, true}}},
      {"Shift+F9 does nothing", {{{kVkShift, f9}, false}, {{kVkShift, f9}, false}}},
      {"releasing Shift with F9 down does nothing",
       {{{kVkShift}, false}, {{kVkShift, f9}, false}, {{f9}, false}, {{f9}, false}, {{}, false}, {{f9}, true}}},
      {"Ctrl, Alt and the left Windows key refuse too",
       {{{kVkControl, f9}, false}, {{}, false}, {{kVkAlt, f9}, false}, {{}, false},
        {{kVkLeftWin, f9}, false}, {{}, false}}},
      {"a modifier pressed after the key changes nothing", {{{f9}, true}, {{f9, kVkShift}, false}, {{f9}, false}}},
      {"the right Windows key is no modifier", {{{92, f9}, true}}},
      {"other keys do not disturb", {{{F(8)}, false}, {{F(8), f9}, true}, {{F(8)}, false}, {{f9}, true}}},
  };
  for (auto& c : cases) {
    // A new table for each case, so a key left down at the end of one does not count as held in
    // the next.
    HotkeyTable t;
    t.Register(HotkeyAction::RunGame, f9);
    for (size_t i = 0; i < c.ticks.size(); ++i) {
      KeySample s;
      for (int vk : c.ticks[i].down) s.down[vk] = true;
      auto fired = PollHotkeys(t, s);
      EXPECT_EQ(fired.size(), c.ticks[i].fires ? 1u : 0u) << c.name << ", sample " << i;
      for (auto& f : fired) EXPECT_EQ(f.id, 1000001);
      // "pressed" lives only within one sample.
      EXPECT_TRUE(t.Entries()[0].keyState == kKeyArmed || t.Entries()[0].keyState == kKeyHandled) << c.name;
    }
  }
}

TEST(HotkeyPoller, KeysPressedTogetherFireEachAndInactiveEntriesNever) {
  HotkeyTable t;
  RegisterAll(t, kDefaults);
  auto fired = PollHotkeys(t, Sample({F(9), F(4)}));
  // Firing follows the order of the table: run is its first entry, screenshot its last.
  EXPECT_EQ(Actions(fired), (std::vector<HotkeyAction>{HotkeyAction::RunGame, HotkeyAction::Screenshot}));

  // Releases both keys first. Otherwise the empty result below could come from the keys still
  // being held rather than from the entries being inactive.
  PollHotkeys(t, Sample({}));
  t.UnregisterAll();
  EXPECT_TRUE(PollHotkeys(t, Sample({F(9), F(4)})).empty());
}

TEST(HotkeyPoller, AnEntryWithModifiersFiresOnlyWithExactlyThose) {
  HotkeyTable t;
  t.Register(HotkeyAction::Screenshot, F(4), kModCtrl + kModShift);
  struct {
    std::vector<int> mods;
    bool fires;
  } cases[] = {
      {{}, false}, {{kVkControl}, false}, {{kVkControl, kVkShift}, true}, {{kVkControl, kVkShift, kVkAlt}, false}};
  for (auto& c : cases) {
    KeySample s;
    for (int vk : c.mods) s.down[vk] = true;
    s.down[F(4)] = true;
    EXPECT_EQ(PollHotkeys(t, s).size(), c.fires ? 1u : 0u) << c.mods.size();
    // F4 must come up between cases. The first case already uses up a press without firing, so
    // with F4 held on, the case with Ctrl and Shift could not fire either.
    PollHotkeys(t, Sample({}));
  }
}

TEST(HotkeyGuards, WhichActionRuns) {
  using A = HotkeyAction;
  struct {
    A action;
    // Each button flag concerns its own action only: pauseEnabled blocks pausing and hideEnabled
    // blocks hiding. Click passes in both of its rows, one of them with the master switch off and
    // edit mode on.
    bool master, edit, pauseEnabled, hideEnabled, hidden;
    bool runs;
  } cases[] = {
      {A::RunGame, true, false, true, true, false, true},
      {A::RunGame, false, false, true, true, false, false},
      {A::RunGame, true, true, true, true, false, false},
      {A::KillGame, true, false, true, true, false, true},
      {A::KillGame, false, false, true, true, false, false},
      {A::KillGame, true, true, true, true, false, false},
      {A::Screenshot, true, false, true, true, false, true},
      {A::Screenshot, false, false, true, true, false, false},
      {A::Screenshot, true, true, true, true, false, false},
      {A::PauseGame, true, false, true, true, false, true},
      {A::PauseGame, true, false, false, true, false, false},
      {A::PauseGame, false, false, true, true, false, false},
      {A::PauseGame, true, true, true, true, false, false},
      {A::HideGame, true, false, true, true, false, true},
      {A::HideGame, true, false, true, false, false, false},
      {A::HideGame, true, true, true, true, false, false},
      {A::HideGame, false, false, true, true, false, false},
      // Hidden windows come back with the master switch off, whatever else.
      {A::HideGame, false, false, true, false, true, true},
      {A::HideGame, false, true, true, false, true, true},
      // With the switch on the hidden flag does not bypass key-edit mode.
      {A::HideGame, true, true, true, true, true, false},
      {A::Click, false, true, false, false, false, true},
      {A::Click, true, false, true, true, false, true},
  };
  for (auto& c : cases) {
    // Filled by position, so the order must stay that of GuardState's fields. All five are bools,
    // and a swapped pair would still compile.
    GuardState s{c.master, c.edit, c.pauseEnabled, c.hideEnabled, c.hidden};
    EXPECT_EQ(ActionAllowed(c.action, s), c.runs)
        << (int)c.action << " master " << c.master << " edit " << c.edit << " pause " << c.pauseEnabled
        << " hideBtn " << c.hideEnabled << " hidden " << c.hidden;
  }
}

TEST(HotkeyConflicts, SixKeyBoxes) {
  struct {
    // Box indices in settings order, counted from zero: 8 is F9 and 0 is F1. Two boxes at -1 are
    // equal but do not conflict, since neither holds a key.
    std::array<int, 6> boxes;
    bool conflict;
  } cases[] = {
      {{8, 10, 11, 9, 3, 0}, false},  // the defaults
      {{0, 1, 2, 3, 4, 5}, false},
      {{8, 10, 11, 9, 3, 8}, true},   // click = run
      {{8, 10, 11, 9, 3, 3}, true},   // click = screenshot
      {{8, 8, 11, 9, 3, 0}, true},
      {{1, 2, 3, 4, 5, 5}, true},
      {{-1, 10, 11, 9, 3, 0}, false},  // a box without a key holds no key
      {{-1, -1, 11, 9, 3, 0}, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(KeyBoxesConflict(c.boxes), c.conflict)
        << c.boxes[0] << "," << c.boxes[1] << "," << c.boxes[2] << "," << c.boxes[3] << "," << c.boxes[4]
        << "," << c.boxes[5];
  }
}

TEST(HotkeyConflicts, ClickKeyAgainstTheOtherFive) {
  const std::array<int, 5> others = {8, 10, 11, 9, 3};  // run, pause, kill, hide, screenshot
  for (int key : others) EXPECT_TRUE(ClickKeyConflicts(key, others)) << key;
  // With the five keys above, these make up all twelve indices, so each possible click key is
  // tried.
  for (int key : {0, 1, 2, 4, 5, 6, 7}) EXPECT_FALSE(ClickKeyConflicts(key, others)) << key;
  // The click box and the run box are both without a key here, and this must not count as a clash.
  EXPECT_FALSE(ClickKeyConflicts(-1, {-1, 10, 11, 9, 3}));
}

// The caption gets "F" and the stored text in parentheses, without checking that the text names a
// real key.
TEST(HotkeyCaptions, KeysInCaptionsAndTheKeyEditButton) {
  EXPECT_EQ(CaptionWithKey("运行/重启游戏", "9"), "运行/重启游戏(F9)");
  EXPECT_EQ(CaptionWithKey("游戏截图", "12"), "游戏截图(F12)");
  EXPECT_EQ(CaptionWithKey("暂停游戏", "x"), "暂停游戏(Fx)") << "the stored text as it is";

  // The second argument makes no difference while the first is false; with the first true it
  // chooses between two different words.
  EXPECT_EQ(KeyEditButtonCaption(false, false), "设置");
  EXPECT_EQ(KeyEditButtonCaption(false, true), "设置");
  EXPECT_EQ(KeyEditButtonCaption(true, false), "保存");
  EXPECT_EQ(KeyEditButtonCaption(true, true), "储存");
}

}  // namespace
}  // namespace lk::game
