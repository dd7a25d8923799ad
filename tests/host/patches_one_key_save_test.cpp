// The one-key save script, its hook line in main.lua, the slot buttons and the start check.
#include <gtest/gtest.h>

#include <vector>

#include "patches/core/one_key_save.h"
#include "patches_fixtures.h"

namespace lk::patches {
namespace {

using fixtures::Crlf;
using fixtures::kMainLf;

// A final LF starts no further line: "a\n" gives one item and "a\nb" two. Only LF splits, so a CR
// would stay at the end of its item.
std::vector<std::string> LfLines(std::string_view s) {
  std::vector<std::string> lines;
  size_t i = 0;
  for (size_t p; (p = s.find('\n', i)) != std::string_view::npos; i = p + 1) lines.emplace_back(s.substr(i, p - i));
  if (i < s.size()) lines.emplace_back(s.substr(i));  // an unterminated last line
  return lines;
}

// The same frame that AddHook writes, for hooks spelled differently or placed in the middle of a
// text.
std::string Framed(std::string_view hook) { return "\r\n" + std::string(hook) + "\r\n"; }

// The size includes the nine LF bytes, so any byte gained or lost shows up here. KEY_F5 in the
// second line and "latest" in the third are the pieces that the key and slot substitutions
// replace.
TEST(OneKeySave, TemplateIsNineLfLinesOf216Bytes) {
  EXPECT_EQ(kOneKeySaveTemplate.size(), 216u);
  EXPECT_EQ(kOneKeySaveTemplate.find('\r'), std::string_view::npos);
  EXPECT_TRUE(kOneKeySaveTemplate.ends_with('\n'));
  std::vector<std::string> lines = LfLines(kOneKeySaveTemplate);
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "--new");
  EXPECT_EQ(lines[1], "TheInput:AddKeyUpHandler(KEY_F5, function()");
  EXPECT_EQ(lines[2], "    SaveGame(\"latest\")");
  EXPECT_EQ(lines[8], ")");
}

// A numbered script starts out on survival_1; ChangeSlot moves it to another slot later.
TEST(OneKeySave, InstalledScriptCarriesKeyAndSlot) {
  struct {
    int fkey;
    bool numbered;
    const char* line2;
    const char* line3;
  } cases[] = {
      {5, false, "TheInput:AddKeyUpHandler(KEY_F5, function()", "    SaveGame(\"latest\")"},
      {12, true, "TheInput:AddKeyUpHandler(KEY_F12, function()", "    SaveGame(\"survival_1\")"},
      {9, false, "TheInput:AddKeyUpHandler(KEY_F9, function()", "    SaveGame(\"latest\")"},
      {1, true, "TheInput:AddKeyUpHandler(KEY_F1, function()", "    SaveGame(\"survival_1\")"},
  };
  for (auto& c : cases) {
    std::string script = OneKeySaveScript(c.fkey, c.numbered);
    std::vector<std::string> got = LfLines(script), tpl = LfLines(kOneKeySaveTemplate);
    ASSERT_EQ(got.size(), 9u) << c.fkey;
    EXPECT_EQ(got[1], c.line2);
    EXPECT_EQ(got[2], c.line3);
    // Outside the second and third lines the script must equal the template. The indexes count
    // from 0, the message from 1.
    for (size_t i : {0u, 3u, 4u, 5u, 6u, 7u, 8u}) EXPECT_EQ(got[i], tpl[i]) << c.fkey << " line " << i + 1;
    EXPECT_TRUE(script.ends_with('\n'));
    EXPECT_EQ(script.find('\r'), std::string::npos);
  }
  // F5 for a single-save game is the template itself.
  EXPECT_EQ(OneKeySaveScript(5, false), kOneKeySaveTemplate);
  // A key outside 1 to 12 gives no script at all, whereas ApplySaveKey leaves its text unchanged
  // for a bad key.
  for (int bad : {0, 13, -1}) EXPECT_EQ(OneKeySaveScript(bad, true), "") << bad;
}

TEST(OneKeySave, SubstitutionsTouchTheFirstOccurrenceOnly) {
  EXPECT_EQ(ApplySaveKey("KEY_F5 KEY_F5", 11), "KEY_F11 KEY_F5");
  EXPECT_EQ(ApplySaveKey("KEY_F5", 0), "KEY_F5");
  EXPECT_EQ(ApplySaveKey("no key", 3), "no key");
  EXPECT_EQ(ApplyNumberedSlots("\"latest\" latest"), "\"survival_1\" latest");
  EXPECT_EQ(KeyName(12), "KEY_F12");
  EXPECT_EQ(SlotName(3, true), "adventure_3");
  EXPECT_EQ(SlotName(4, false), "survival_4");
  // An empty name marks a number past the last slot, 4.
  EXPECT_EQ(SlotName(5, false), "");
}

// The frame is CR LF even in a file with LF line ends, and removal takes both breaks with the
// hook. "Start()" therefore comes back without a line end it never had.
TEST(OneKeySave, HookRoundTripIsByteExact) {
  for (std::string main : {std::string(kMainLf), Crlf(kMainLf), std::string("Start()"), std::string()}) {
    std::string hooked = AddHook(main);
    EXPECT_EQ(hooked, main + "\r\nrequire(\"OneKeySave\");\r\n");
    EXPECT_TRUE(HasHook(hooked));
    EXPECT_FALSE(HasHook(main));
    EXPECT_EQ(RemoveHook(hooked), main);
    // Two installs (by hand or by another copy): both lines go.
    EXPECT_EQ(RemoveHook(AddHook(hooked)), main);
  }
}

// What goes along with the hook depends on its surroundings. At the end of the file the break
// before it goes too, but when text follows, one break must stay between the neighbours. Inside a
// longer line only the hook's own bytes go. The last row needs repeated passes: taking out the
// inner hook joins "requ" and "ire(" into a new one, which must go as well.
TEST(OneKeySave, UninstallRemovesEveryHookLine) {
  const std::string hook(kOneKeySaveHook);
  struct {
    std::string main, out;
  } cases[] = {
      // A file whose line ends were turned into LF by an editor.
      {"a\n" + hook + "\nb\n", "a\nb\n"},
      {hook + "\r\nb\r\n", "b\r\n"},                              // first line
      {"a\r\n" + hook, "a"},                                      // last line, no break after it
      {"a\r\n" + hook + "\r\n" + hook + "\r\n", "a\r\n"},         // two lines sharing one CR LF
      {"a\r\n-- " + hook + "\r\n", "a\r\n-- \r\n"},               // inside a longer line
      {"a\r\nREQUIRE(\"onekeysave\");\r\nb", "a\r\nb"},           // case differs
      {"a" + Framed("Require(\"OneKeySave\");") + "b", "a\r\nb"},  // text appended after the hook
      {"a" + Framed(hook) + Framed(hook) + "b", "a\r\nb"},
      {"x\r\nrequ" + hook + "ire(\"OneKeySave\");\r\n", "x\r\n"},  // joined by a removal
  };
  for (auto& c : cases) {
    std::string out = RemoveHook(c.main);
    EXPECT_EQ(out, c.out) << c.main;
    EXPECT_FALSE(HasHook(out)) << c.main;
  }
  // Text without a hook comes back unchanged, LF line ends included.
  EXPECT_EQ(RemoveHook(kMainLf), kMainLf);
}

TEST(OneKeySave, TextAppendedAfterTheHookKeepsItsOwnLine) {
  // Another tool appended a line after ours; gluing it to "end" would break main.lua.
  std::string main = "function F()\nend";
  std::string later = AddHook(main) + "local x = 1\n";
  // The exact round trip holds only while the hook ends the file. Here one CR LF is left behind on
  // purpose, between "end" and "local".
  EXPECT_EQ(RemoveHook(later), main + "\r\nlocal x = 1\n");
  if (!fixtures::LuacPresent()) GTEST_SKIP() << "luac5.1 not installed";
  EXPECT_TRUE(*fixtures::LuaParses(later));
  EXPECT_TRUE(*fixtures::LuaParses(RemoveHook(later)));
}

// The length to cut comes from the name now in the script, not from the new one: survival_N has 10
// bytes and adventure_N has 11. Cutting 10 bytes from "adventure_3" to write "survival_2" would
// leave "survival_23".
TEST(OneKeySave, SlotButtonsFollowThe10Or11ByteRule) {
  std::string script = OneKeySaveScript(5, true);
  std::string expected3 = script, expected2 = script;
  expected3.replace(expected3.find("survival_1"), 10, "adventure_3");
  expected2.replace(expected2.find("survival_1"), 10, "survival_2");

  // "3号" with the box ticked, then "2号" with it unticked.
  std::string a3 = ChangeSlot(script, 3, true);
  EXPECT_EQ(a3, expected3);
  std::string s2 = ChangeSlot(a3, 2, false);
  // expected2 was built from the fresh script, so equality shows that the detour over adventure_3
  // left nothing behind.
  EXPECT_EQ(s2, expected2);
  // survival to survival replaces 10 bytes, adventure to adventure 11.
  EXPECT_EQ(ChangeSlot(s2, 4, false), ChangeSlot(script, 4, false));
  EXPECT_EQ(ChangeSlot(ChangeSlot(a3, 1, true), 3, true), expected3);

  EXPECT_EQ(ChangeSlot("no call here", 2, false), "no call here");
  // A bad slot number also returns the script as it was, so an unchanged result alone does not
  // tell the caller why.
  EXPECT_EQ(ChangeSlot(script, 5, false), script);
  // Only a script with the call can be changed; the button reports the others as failures.
  EXPECT_TRUE(CanChangeSlot(script));
  EXPECT_FALSE(CanChangeSlot("no call here"));
  EXPECT_FALSE(CanChangeSlot(""));
}

// Slot 0 means that no numbered slot is named. The number and the adventure flag are found
// separately: in "adventure_4 survival_1" the slot comes from the second name and the flag from
// the first.
TEST(OneKeySave, CurrentSlotIsTheFirstNamedOne) {
  struct {
    std::string_view script;
    int slot;
    bool adventure;
  } cases[] = {
      {"SaveGame(\"survival_3\")", 3, false},
      {"SaveGame(\"adventure_2\")", 2, true},
      {"SaveGame(\"latest\")", 0, false},
      {"adventure_4 survival_1", 1, true},  // 1 is tried first
      {"", 0, false},
  };
  for (auto& c : cases) {
    EXPECT_EQ(CurrentSlot(c.script), c.slot) << c.script;
    EXPECT_EQ(IsAdventureScript(c.script), c.adventure) << c.script;
  }
}

// The marked button is the one for the slot already in use. Clicking it is of use only when the
// box asks for the other kind, for example to turn survival_2 into adventure_2.
TEST(OneKeySave, MarkedButtonIsClickableWhenBoxAndScriptDisagree) {
  std::string survival2 = ChangeSlot(OneKeySaveScript(5, true), 2, false);
  std::string adventure2 = ChangeSlot(survival2, 2, true);
  EXPECT_TRUE(MarkedSlotClickable(survival2, 2, true));
  EXPECT_FALSE(MarkedSlotClickable(survival2, 2, false));
  EXPECT_TRUE(MarkedSlotClickable(adventure2, 2, false));
  EXPECT_FALSE(MarkedSlotClickable(adventure2, 2, true));
  // Box and script disagree here too, but slot 3 is not the current one, so the answer is false.
  EXPECT_FALSE(MarkedSlotClickable(survival2, 3, true));
}

// A missing file and an empty one differ: nullopt leaves nothing to remove, while an empty text is
// removed as an old script. Both old rows lack the "--new" line that OneKeySaveScript writes
// first. The old script names survival_2, yet its slot is reported as 0 and the slot buttons stay
// off. In these rows hideTutorial is the opposite of enableSlots.
TEST(OneKeySave, StartCheckReflectsTheScript) {
  std::string single = OneKeySaveScript(5, false);
  std::string adventure3 = ChangeSlot(OneKeySaveScript(7, true), 3, true);
  std::string survival4 = ChangeSlot(OneKeySaveScript(7, true), 4, false);
  std::string old = "TheInput:AddKeyUpHandler(KEY_F5, function() SaveGame(\"survival_2\") end)\n";
  struct {
    // The views point into the strings declared above, which must outlive the table.
    std::optional<std::string_view> script;
    bool remove, enable;
    int slot;
    bool tick, hideTutorial;
  } cases[] = {
      {std::nullopt, false, false, 0, false, true},
      {single, false, false, 0, false, true},
      {survival4, false, true, 4, false, false},
      {adventure3, false, true, 3, true, false},
      {old, true, false, 0, false, true},
      {std::string_view(), true, false, 0, false, true},  // an empty file is an old one too
  };
  for (auto& c : cases) {
    OneKeySaveAtStart r = CheckOneKeySaveAtStart(c.script);
    std::string what = c.script ? std::string(*c.script) : "(missing)";
    EXPECT_EQ(r.removeOldScript, c.remove) << what;
    EXPECT_EQ(r.enableSlots, c.enable) << what;
    EXPECT_EQ(r.currentSlot, c.slot) << what;
    EXPECT_EQ(r.tickAdventure, c.tick) << what;
    EXPECT_EQ(r.hideTutorial, c.hideTutorial) << what;
  }
}

TEST(OneKeySave, PatchedScriptsStillParse) {
  if (!fixtures::LuacPresent()) GTEST_SKIP() << "luac5.1 not installed";
  for (int fkey = 1; fkey <= 12; ++fkey)
    for (bool numbered : {false, true}) EXPECT_TRUE(*fixtures::LuaParses(OneKeySaveScript(fkey, numbered))) << fkey;
  std::string script = OneKeySaveScript(5, true);
  for (int n = 1; n <= 4; ++n)
    for (bool adventure : {true, false}) {
      // The script is carried from step to step, so each change starts from the previous result.
      // With true before false, every step switches between the 10 and 11 byte names.
      script = ChangeSlot(script, n, adventure);
      EXPECT_TRUE(*fixtures::LuaParses(script)) << script;
    }
  for (std::string main : {std::string(kMainLf), Crlf(kMainLf)}) {
    // The unpatched file must parse first, so that a failure below can be laid to the hook.
    ASSERT_TRUE(*fixtures::LuaParses(main));
    EXPECT_TRUE(*fixtures::LuaParses(AddHook(main)));
    EXPECT_TRUE(*fixtures::LuaParses(RemoveHook(AddHook(AddHook(main)))));
  }
}

}  // namespace
}  // namespace lk::patches
