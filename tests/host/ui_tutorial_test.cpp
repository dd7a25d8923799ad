// The tutorial's paging and page-change fade, its title, and the changelog's history text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/core/gbk.h"
#include "ui/core/changelog.h"
#include "ui/core/tutorial.h"

namespace lk::ui {
namespace {

TEST(Tutorial, PageTextsPicturesAndNumbers) {
  // Two topics of four pages each put eight indexes into the set, which can equal 0 to 7 only when
  // no two pages share a picture.
  std::set<int> pictures;
  for (Topic topic : {Topic::OneKeySave, Topic::Revival}) {
    for (int page = 1; page <= kTutorialPages; ++page) {
      std::string_view text = TutorialPageText(topic, page);
      EXPECT_TRUE(IsValidGbk(text)) << page;
      // Page 1 opens with an empty line, the steps with their circled numbers.
      const char* opening[] = {"\r\n", "①\r\n", "②\r\n", "③\r\n"};
      EXPECT_TRUE(text.starts_with(opening[page - 1])) << page;
      pictures.insert(TutorialPictureIndex(topic, page));
    }
    EXPECT_EQ(TutorialPageText(topic, 0), "");
    EXPECT_EQ(TutorialPageText(topic, kTutorialPages + 1), "");
  }
  EXPECT_EQ(pictures, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(TutorialPageText(Topic::Revival, 4), "③\r\n诈尸。");
  EXPECT_EQ(TutorialPageNumber(1), "1/4");
  EXPECT_EQ(TutorialPageNumber(4), "4/4");
}

// The name in the brackets is the topic's group caption with 嵌入式 taken out: 嵌入式一键存档 gives 一键存档,
// while 死后不删档 has nothing to remove. OneKeySave uses oneKey, Revival uses keepSave.
TEST(Tutorial, TitleNamesTheFeatureByTheGroupCaptions) {
  const std::string head = "～论引申的重要性～            [";
  struct {
    Topic topic;
    const char* oneKey;
    const char* keepSave;
    std::string title;
  } cases[] = {
      {Topic::OneKeySave, "嵌入式一键存档", "死后不删档", head + "一键存档] 引申用法：存档角色更换"},
      {Topic::Revival, "嵌入式一键存档", "死后不删档", head + "死后不删档] 引申用法：尸体复活"},
      // Traditional captions give traditional names ("嵌入式" reads the same).
      {Topic::OneKeySave, "嵌入式一鍵存檔", "死後不刪檔", head + "一鍵存檔] 引申用法：存档角色更换"},
      {Topic::Revival, "嵌入式一鍵存檔", "死後不刪檔", head + "死後不刪檔] 引申用法：尸体复活"},
  };
  for (auto& c : cases) EXPECT_EQ(TutorialTitle(c.topic, c.oneKey, c.keepSave), c.title);
}

TEST(Tutorial, RemovingAWordWalksWholeCharacters) {
  EXPECT_EQ(RemoveGbk("嵌入式一键嵌入式存档", "嵌入式"), "一键存档");
  EXPECT_EQ(RemoveGbk("一键存档", "嵌入式"), "一键存档");
  EXPECT_EQ(RemoveGbk("", "嵌入式"), "");
  // "\x81\x41" is one character whose trail byte is "A": removing "A" leaves it whole.
  EXPECT_EQ(RemoveGbk("\x81\x41" "A" "B", "A"), "\x81\x41" "B");
}

// The rows are one walk on a single state, so their order matters: up from page 1 to 4 and back
// down, with refused clicks at both ends.
TEST(Tutorial, PagingEnablesTheButtonsAndStopsAtBothEnds) {
  TutorialState s = StartTutorial(Topic::Revival);
  EXPECT_EQ(s.page, 1);
  EXPECT_EQ(s.topic, Topic::Revival);
  EXPECT_FALSE(s.timerOn);
  EXPECT_FALSE(PreviousEnabled(s));
  EXPECT_TRUE(NextEnabled(s));
  struct {
    bool next;
    bool changes;
    int page;
    bool previousOn, nextOn;
  } steps[] = {
      {false, false, 1, false, true}, {true, true, 2, true, true},  {true, true, 3, true, true},
      {true, true, 4, true, false},   {true, false, 4, true, false}, {false, true, 3, true, true},
      {false, true, 2, true, true},   {false, true, 1, false, true}, {false, false, 1, false, true},
  };
  for (auto& st : steps) {
    SCOPED_TRACE(testing::Message() << (st.next ? "next to " : "previous to ") << st.page);
    // The copy tells which page was left, and shows that a refused click leaves the fade's fields
    // alone.
    TutorialState before = s;
    EXPECT_EQ(st.next ? NextPage(s) : PreviousPage(s), st.changes);
    EXPECT_EQ(s.page, st.page);
    EXPECT_EQ(PreviousEnabled(s), st.previousOn);
    EXPECT_EQ(NextEnabled(s), st.nextOn);
    if (st.changes) {
      EXPECT_EQ(s.fadingPage, before.page) << "the page left fades";
      EXPECT_TRUE(s.timerOn);
    } else {
      EXPECT_EQ(s.fadingPage, before.fadingPage);
      EXPECT_EQ(s.step, before.step);
      EXPECT_EQ(s.transparency, before.transparency);
    }
    while (s.timerOn) TutorialTick(s);
  }
}

// Transparency after each tick until the old picture is gone, and the alpha drawn.
std::vector<int> Fade(TutorialState& s, std::vector<int>* alphas = nullptr) {
  std::vector<int> seen;
  // A whole fade needs six ticks; the limit of 20 ends the loop even if the timer were never
  // switched off.
  for (int i = 0; i < 20 && s.timerOn; ++i) {
    TutorialTick(s);
    seen.push_back(s.fadingPage ? s.transparency : -1);
    if (alphas) alphas->push_back(FadingAlpha(s));
  }
  return seen;
}

TEST(Tutorial, OldPictureFadesInFiveTicksAndIsRemovedOnTheSixth) {
  for (bool forward : {true, false}) {
    TutorialState s = StartTutorial(Topic::OneKeySave);
    // Page 1 has no previous page, so the backward round first moves to page 2 and lets that fade
    // finish.
    if (!forward) {
      NextPage(s);
      Fade(s);
    }
    int from = s.page;
    ASSERT_TRUE(forward ? NextPage(s) : PreviousPage(s));
    EXPECT_EQ(s.fadingPage, from);
    EXPECT_EQ(FadingAlpha(s), 255) << "the old picture is whole before the first tick";
    std::vector<int> alphas;
    // Each tick adds 7 more than the one before: 7, 14, 21, 28 and 35 sum up to 105. The sixth
    // tick takes the picture away and stops the timer.
    EXPECT_EQ(Fade(s, &alphas), (std::vector<int>{7, 21, 42, 70, 105, -1}));
    // The alphas match 255 less 2.55 for each point of transparency, rounded down: 21 gives
    // 201.45, so 201. At 105 the result would be negative and is held at 0.
    EXPECT_EQ(alphas, (std::vector<int>{237, 201, 147, 76, 0, 0}));
    EXPECT_FALSE(s.timerOn);
    EXPECT_EQ(s.fadingPage, 0);
    TutorialTick(s);  // a stray tick after the end changes nothing
    EXPECT_EQ(s.fadingPage, 0);
    EXPECT_FALSE(s.timerOn);
  }
}

// The state has room for one fading page, so a click during a fade drops the old picture and
// starts with the page just left. Had the step been kept, the next tick would add 21 instead of 7.
TEST(Tutorial, AQuickSecondClickRestartsTheFadeFromStepZero) {
  TutorialState s = StartTutorial(Topic::OneKeySave);
  NextPage(s);
  TutorialTick(s);
  TutorialTick(s);
  EXPECT_EQ(s.transparency, 21);
  NextPage(s);
  EXPECT_EQ(s.page, 3);
  EXPECT_EQ(s.fadingPage, 2) << "the page just left fades now";
  EXPECT_EQ(s.step, 0);
  EXPECT_EQ(s.transparency, 0);
  EXPECT_EQ(Fade(s), (std::vector<int>{7, 21, 42, 70, 105, -1}));
  // Back and forth in quick succession: still one fade, of the page last left.
  NextPage(s);
  TutorialTick(s);
  PreviousPage(s);
  EXPECT_EQ(s.page, 3);
  EXPECT_EQ(s.fadingPage, 4);
  EXPECT_EQ(Fade(s), (std::vector<int>{7, 21, 42, 70, 105, -1}));
}

// Versions compare as decimal numbers: 1.77 is above 1.0, but 1.10 would read as 1.1 and rank
// below 1.9.
double VersionNumber(const std::string& v) { return std::strtod(v.c_str(), nullptr); }

// Empty parts are kept: text without sep gives one part, and text ending in sep gives an empty
// last one. sep must not be empty, since the search would then never move on.
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t next; (next = text.find(sep, at)) != std::string::npos; at = next + sep.size())
    out.push_back(text.substr(at, next - at));
  out.push_back(text.substr(at));
  return out;
}

TEST(Changelog, HistoryRunsFromTheNewestReleaseToTheFirstInItsFormat) {
  const std::string text = ChangelogText();
  ASSERT_TRUE(IsValidGbk(text));
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "lines end with CR LF";
  std::vector<std::string> versions;
  for (const std::string& entry : Split(text, "\r\n\r\n")) {
    std::vector<std::string> lines = Split(entry, "\r\n");
    size_t bar = lines[0].find("丨");
    ASSERT_NE(bar, std::string::npos) << lines[0];
    const std::string version = lines[0].substr(0, bar);
    versions.push_back(version);
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      const std::string& l = lines[i];
      // The first line of a release carries its version, the following ones as many spaces, four
      // for 1.77, which keeps the bars in one column.
      const std::string lead = i == 0 ? version : std::string(version.size(), ' ');
      ASSERT_TRUE(l.starts_with(lead + "丨"));
      std::string change = l.substr(lead.size() + std::string("丨").size());
      // A change is a sign, a space and some text. The size is tested first so that change[1] is
      // not read past the end.
      bool marked = change.size() > 2 && std::string("+*-").find(change[0]) != std::string::npos && change[1] == ' ';
      bool continued = change.starts_with("  └ ") && i > 0;
      EXPECT_TRUE(marked || continued);
      EXPECT_TRUE(i > 0 || marked) << "a release starts with a change";
      EXPECT_GT(change.size(), std::string("  └ ").size());
    }
  }
  ASSERT_GE(versions.size(), 2u);
  EXPECT_EQ(versions.front(), "1.77");
  EXPECT_EQ(versions.back(), "1.0");
  // Each version must be strictly above the next, so a repeated release fails too.
  for (size_t i = 1; i < versions.size(); ++i)
    EXPECT_GT(VersionNumber(versions[i - 1]), VersionNumber(versions[i])) << versions[i];
}

}  // namespace
}  // namespace lk::ui
