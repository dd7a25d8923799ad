/*
 * Holds the tutorial's texts and the state of its page changes. NextPage and PreviousPage move the
 * page at once and hand the one just left to LeavePage, which starts the fade. TutorialTick then
 * advances the fade until it stops the timer, and FadingAlpha turns the state into an opacity for
 * drawing.
 */
#include "ui/core/tutorial.h"

#include "base/core/gbk.h"

namespace lk::ui {

namespace {

constexpr std::string_view kPages[2][kTutorialPages] = {
    {
        "\r\n将介绍 [一键存档] 的引申用法：存档角色更换(如图)。\r\n按'下一页'以继续。",
        "①\r\n选择您希望更换的目标角色，建立一个新存档。\r\n图例:您希望将当前角色 (大力士) 换为 [图书管理员] 。",
        "②\r\n将存档位置选为目标角色所在的档位，\r\n进入您希望换角色的存档，进行一次保存。",
        "③\r\n更换完成。\r\n读取目标角色所在的档位即可。",
    },
    {
        "\r\n将介绍 [死后不删档] 的引申用法：尸体复活(如图)。\r\n按'下一页'以继续。",
        "①\r\n首先请确认您安装了 [死后不删档] 。\r\n接着，躺尸之后，请用 [一键保存] 进行一次保存。",
        "②\r\n退出存档，再重新进入。\r\n反复三次。",
        "③\r\n诈尸。",
    },
};

bool InRange(int page) { return page >= 1 && page <= kTutorialPages; }

void LeavePage(TutorialState& s, int left) {
  s.fadingPage = left;
  s.transparency = 0;
  s.step = 0;
  s.timerOn = true;
}

}  // namespace

std::string_view TutorialPageText(Topic topic, int page) {
  return InRange(page) ? kPages[topic == Topic::Revival][page - 1] : std::string_view{};
}

int TutorialPictureIndex(Topic topic, int page) {
  // The page isn't checked here: 1 to 4 give 0 to 3, or 4 to 7 for Revival.
  return (topic == Topic::Revival ? kTutorialPages : 0) + page - 1;
}

std::string RemoveGbk(std::string_view text, std::string_view what) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // An empty what would match everywhere without moving i, so it is ruled out first.
    if (!what.empty() && text.substr(i, what.size()) == what) {
      i += what.size();
      continue;
    }
    // Stepping over both bytes of a character keeps a match from starting at its second byte. A
    // lead byte that ends the text is copied alone.
    size_t n = IsGbkLead((unsigned char)text[i]) && i + 1 < text.size() ? 2 : 1;
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string TutorialTitle(Topic topic, std::string_view oneKeyGroup, std::string_view keepSaveGroup) {
  std::string title = "～论引申的重要性～            [";
  if (topic == Topic::OneKeySave)
    title += RemoveGbk(oneKeyGroup, "嵌入式") + "] 引申用法：存档角色更换";
  else
    title += std::string(keepSaveGroup) + "] 引申用法：尸体复活";
  return title;
}

std::string TutorialPageNumber(int page) { return std::to_string(page) + "/" + std::to_string(kTutorialPages); }

TutorialState StartTutorial(Topic topic) {
  TutorialState s;
  s.topic = topic;
  return s;
}

bool PreviousEnabled(const TutorialState& s) { return s.page > 1; }
bool NextEnabled(const TutorialState& s) { return s.page < kTutorialPages; }

bool NextPage(TutorialState& s) {
  if (!NextEnabled(s)) return false;
  // The argument is the page before the increment; s.page has already moved on when LeavePage
  // runs.
  LeavePage(s, s.page++);
  return true;
}

bool PreviousPage(TutorialState& s) {
  if (!PreviousEnabled(s)) return false;
  LeavePage(s, s.page--);
  return true;
}

void TutorialTick(TutorialState& s) {
  if (!s.timerOn) return;
  // The fifth tick brings the transparency to 105; the sixth lands here and clears the fade.
  if (s.fadingPage == 0 || s.transparency >= kFadeGone) {
    s.fadingPage = 0;
    s.transparency = 0;
    s.timerOn = false;
    return;
  }
  s.step += kFadeStepGrowth;
  s.transparency += s.step;
}

int FadingAlpha(const TutorialState& s) {
  if (s.fadingPage == 0 || s.transparency >= kFadeGone) return 0;
  // At transparency 42 this gives 255 * 58 / 100 = 147.
  return 255 * (kFadeGone - s.transparency) / kFadeGone;
}

}  // namespace lk::ui
