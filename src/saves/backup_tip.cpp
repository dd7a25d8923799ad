/*
 * Shows a floating summary of a backup, or of the current save, beside the list box and its
 * caption. HoverProc watches both controls and calls ShowTip after a pause of the mouse or on a
 * selection; ShowTip takes a remembered text or has Describe read the folder on a worker. The
 * state lives in sv.backup: in tipItem and hoverItem, 0 and up is a list index, -1 the save and -2
 * nothing. tipByHover records whether the mouse or a selection opened the tip, which decides what
 * closes it.
 */
#include "saves/backup_tip.h"

#include <windows.h>
#include <commctrl.h>

#include <memory>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "saves/backup_list.h"
#include "saves/backups.h"
#include "saves/checked_copy.h"

namespace lk::saves {

namespace {

constexpr UINT_PTR kSubclassId = 0x4C4B5450;  // 'LKTP'
constexpr UINT_PTR kHoverTimer = 0x4C4B;
constexpr UINT kHoverMs = 400;

UINT ToolSize() { return TTTOOLINFOW_V2_SIZE; }

// The control finds its tool by hwnd and uId together, so each message must carry this same pair.
// The text is only pointed to and has to outlive the send.
TOOLINFOW Tool(Saves& sv, wchar_t* text) {
  TOOLINFOW ti{};
  ti.cbSize = ToolSize();
  ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
  ti.hwnd = BackupListBox(sv);
  ti.uId = 1;
  ti.lpszText = text;
  return ti;
}

void SetTipText(Saves& sv, const std::string& gbk, bool active) {
  std::wstring text = W(ShowText(gbk));
  TOOLINFOW ti = Tool(sv, text.data());
  SendMessageW(sv.backup.tip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
  // A tip already showing takes the new text only when shown again.
  if (active) {
    SendMessageW(sv.backup.tip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
    SendMessageW(sv.backup.tip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
  }
}

// Where the tip goes: below the entry (or the caption), a little to the right.
POINT Anchor(Saves& sv, int item) {
  RECT r{};
  HWND owner = item >= 0 ? BackupListBox(sv) : sv.ui->Ctl(mw::标签2);
  if (item >= 0) SendMessageW(owner, LB_GETITEMRECT, item, (LPARAM)&r);
  else GetClientRect(owner, &r);
  // Still in the owner's client coordinates: an entry with left 0 and bottom 32 gives (16, 34),
  // which ClientToScreen then shifts.
  POINT p{r.left + 16, r.bottom + 2};
  ClientToScreen(owner, &p);
  return p;
}

// Reads what a backup (or the save, for item -1) holds on the worker; the tip shows it
// when it still shows that entry.
void Describe(Saves& sv, const std::string& name, int item) {
  std::string folder = item >= 0 ? WithBackslash(BackupFolder(sv)) + name : sv.loc.SaveFolder();
  auto text = std::make_shared<std::string>();
  auto summary = std::make_shared<SaveSummary>();
  auto bytes = std::make_shared<std::uint64_t>(0);
  bool started = RunOnWorker([=] { *summary = SummarizeFolder(folder, bytes.get()); },
                             [&sv, name, item, summary, bytes] {
                               // Stored even when the tip has moved on, so the next ShowTip finds
                               // it. The save (item -1) is not stored and is read again each time.
                               if (item >= 0) RememberDescription(sv, name, *summary, *bytes);
                               // Both are compared because after a change of the list the same
                               // index can stand for another backup.
                               if (sv.backup.tip && sv.backup.tipItem == item && sv.backup.tipName == name)
                                 SetTipText(sv, SummaryText(*summary, *bytes), true);
                             });
  // No re-show is needed here: ShowTip activates the tip right after Describe returns.
  if (!started) SetTipText(sv, "现在无法读取(系统资源不足)。", false);
}

LRESULT CALLBACK HoverProc(HWND h, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR ref) {
  Saves& sv = *reinterpret_cast<Saves*>(ref);
  const bool isList = h == BackupListBox(sv);
  switch (msg) {
    case WM_MOUSEMOVE: {
      TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, h, 0};
      // A leave request is used up once WM_MOUSELEAVE arrives, so it is renewed on each move.
      TrackMouseEvent(&tme);
      int item = -1;
      if (isList) {
        LRESULT at = SendMessageW(h, LB_ITEMFROMPOINT, 0, lp);
        item = HIWORD(at) ? -2 : (int)LOWORD(at);
      }
      // Only a change of item restarts the wait; small moves within one entry do not put the tip
      // off.
      if (item != sv.backup.hoverItem) {
        sv.backup.hoverItem = item;
        if (sv.backup.tipItem != item && sv.backup.tipByHover) HideTip(sv);
        if (item >= -1) SetTimer(h, kHoverTimer, kHoverMs, nullptr);
      }
      break;
    }
    case WM_TIMER:
      // Other timers of the control go on to its own handling.
      if (wp != kHoverTimer) break;
      // Windows timers repeat; stopping it makes this a single shot.
      KillTimer(h, kHoverTimer);
      if (sv.backup.hoverItem >= -1 && sv.backup.tipItem != sv.backup.hoverItem) {
        ShowTip(sv, sv.backup.hoverItem);
        sv.backup.tipByHover = true;
      }
      return 0;
    case WM_MOUSELEAVE:
      KillTimer(h, kHoverTimer);
      sv.backup.hoverItem = -2;
      if (sv.backup.tipByHover) HideTip(sv);
      break;
    case WM_KILLFOCUS:
      // Losing the focus closes a tip opened by a selection; one opened by hovering waits for the
      // mouse to leave.
      if (isList && !sv.backup.tipByHover) HideTip(sv);
      break;
    case WM_LBUTTONUP:
    case WM_KEYUP: {
      // The control handles the input first, so that the caret and selection read below are the
      // new ones.
      LRESULT r = DefSubclassProc(h, msg, wp, lp);
      if (isList) {
        // A selection shows what the selected entry holds.
        int caret = (int)SendMessageW(h, LB_GETCARETINDEX, 0, 0);
        // LB_GETSEL gives 0 for an unselected entry and -1 (LB_ERR) for a bad index; both are
        // ruled out by > 0.
        if (caret >= 0 && SendMessageW(h, LB_GETSEL, caret, 0) > 0 && sv.backup.tipItem != caret) {
          ShowTip(sv, caret);
          sv.backup.tipByHover = false;
        }
      }
      return r;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(h, HoverProc, kSubclassId);
      break;
  }
  return DefSubclassProc(h, msg, wp, lp);
}

}  // namespace

void CreateBackupTips(Saves& sv) {
  if (sv.backup.tip || !sv.ui->hwnd) return;
  HWND list = BackupListBox(sv), caption = sv.ui->Ctl(mw::标签2);
  if (!list) return;
  sv.backup.tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, sv.ui->hwnd, nullptr,
                                  sv.ui->Instance(), nullptr);
  if (!sv.backup.tip) return;
  wchar_t empty[] = L" ";
  TOOLINFOW ti = Tool(sv, empty);
  SendMessageW(sv.backup.tip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
  // Lines break at CR LF only within a maximum width.
  SendMessageW(sv.backup.tip, TTM_SETMAXTIPWIDTH, 0, 480);
  SetWindowSubclass(list, HoverProc, kSubclassId, (DWORD_PTR)&sv);
  if (caption) {
    // A static control takes the mouse only with SS_NOTIFY.
    SetWindowLongPtrW(caption, GWL_STYLE, GetWindowLongPtrW(caption, GWL_STYLE) | SS_NOTIFY);
    SetWindowSubclass(caption, HoverProc, kSubclassId, (DWORD_PTR)&sv);
  }
}

void DestroyBackupTips(Saves& sv) {
  if (sv.backup.tip) DestroyWindow(sv.backup.tip);
  sv.backup.tip = nullptr;
  sv.backup.tipItem = sv.backup.hoverItem = -2;
}

// Keyed by folder name rather than index, so removing other entries from the list leaves the texts
// valid.
void RememberDescription(Saves& sv, const std::string& name, const SaveSummary& s, std::uint64_t bytes) {
  sv.backup.described[name] = SummaryText(s, bytes);
}

void ForgetDescriptions(Saves& sv) {
  sv.backup.described.clear();
  HideTip(sv);
}

void ShowTip(Saves& sv, int item) {
  if (!sv.backup.tip) CreateBackupTips(sv);
  if (!sv.backup.tip) return;
  std::string name;
  if (item >= 0) {
    // An index past the end, such as 3 with three entries, leaves the current tip as it is.
    if ((size_t)item >= sv.backup.entries.size()) return;
    name = FolderNameOf(sv.backup.entries[(size_t)item]);
    if (name.empty()) return;
  }
  // Set before Describe starts, since its completion compares against these two to decide whether
  // its text is still wanted.
  sv.backup.tipItem = item;
  sv.backup.tipName = name;
  auto it = item >= 0 ? sv.backup.described.find(name) : sv.backup.described.end();
  if (it != sv.backup.described.end()) {
    SetTipText(sv, it->second, false);
  } else {
    SetTipText(sv, kTipReading, false);
    Describe(sv, name, item);
  }
  POINT p = Anchor(sv, item);
  TOOLINFOW ti = Tool(sv, nullptr);
  SendMessageW(sv.backup.tip, TTM_TRACKPOSITION, 0, MAKELPARAM(p.x, p.y));
  SendMessageW(sv.backup.tip, TTM_TRACKACTIVATE, TRUE, (LPARAM)&ti);
}

// hoverItem is left alone, so with no timer pending a mouse resting on the same entry does not
// bring the tip back.
void HideTip(Saves& sv) {
  if (!sv.backup.tip || sv.backup.tipItem == -2) return;
  TOOLINFOW ti = Tool(sv, nullptr);
  SendMessageW(sv.backup.tip, TTM_TRACKACTIVATE, FALSE, (LPARAM)&ti);
  sv.backup.tipItem = -2;
  sv.backup.tipByHover = false;
  sv.backup.tipName.clear();
}

// Asks the tip window itself, so while the worker is still reading this gives the kTipReading
// notice.
std::string TipText(Saves& sv) {
  if (!sv.backup.tip || sv.backup.tipItem == -2) return "";
  return GetText(sv.backup.tip);
}

}  // namespace lk::saves
