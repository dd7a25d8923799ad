// The in-game one-key save: install and uninstall, the slot buttons with their label
// animation and restart offer, the adventure box, and the check at start.
#include <memory>

#include "base/core/textconv.h"
#include "base/dpi.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/process.h"
#include "patches/core/one_key_save.h"
#include "patches/script_files.h"

namespace lk::patches {

namespace {

constexpr int kSlotButtons[] = {mw::按钮3, mw::按钮7, mw::按钮9, mw::按钮8};
constexpr int kNoticeLeft = 307, kNoticeFull = 131, kNoticeSteps = 16;

std::string S(std::string_view v) { return std::string(v); }
std::string MainScript(Patches& p) { return GameFile(p, kMainScriptFile); }
std::string SaveScript(Patches& p) { return GameFile(p, kOneKeySaveFile); }

// The current-slot mark is the default-button look.
void Mark(HWND button, bool on) {
  SendMessageW(button, BM_SETSTYLE, on ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}
bool Marked(HWND button) { return (GetWindowLongW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }

// Button n (1..4) marked and disabled, the others enabled and unmarked.
void ShowCurrentSlot(Patches& p, int n) {
  for (int i = 1; i <= 4; ++i) {
    HWND b = p.ui->Ctl(kSlotButtons[i - 1]);
    Mark(b, i == n);
    Enable(b, i != n);
  }
}

void EnableSlots(Patches& p, bool on) {
  Enable(p.ui->Ctl(mw::选择框4), on);
  for (int id : kSlotButtons) Enable(p.ui->Ctl(id), on);
}

// In design pixels, as the notice's steps count.
RECT NoticeRect(Patches& p) { return DesignRectOf(p.ui->Ctl(mw::标签13)); }
void PlaceNotice(Patches& p, int left, int width) {
  RECT r = NoticeRect(p);
  PlaceDesign(p.ui->Ctl(mw::标签13), nullptr, left, r.top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The question after a slot change, when the game runs. True for a restart.
bool AskSlotRestart(bool rootKnown) {
  if (!proc::Exists(proc::kGameExe)) return false;
  if (rootKnown) return AskOkCancel(S(kSlotChangedRestart), "");
  Msg(S(kSlotChanged), "");
  return false;
}

// The question waits on a worker, so the label keeps moving; the restart runs on the UI
// thread once it is answered.
void OfferRestart(game::Game* g) {
  bool rootKnown = !g->gameRoot.empty();
  auto restart = std::make_shared<bool>(false);
  if (RunOnWorker([=] { *restart = AskSlotRestart(rootKnown); }, [=] {
        if (*restart) game::RunOrRestart(*g);
      }))
    return;
  // Without a worker the question is asked here; only the label waits for the answer.
  if (AskSlotRestart(rootKnown)) game::RunOrRestart(*g);
}

// A script of an older release goes, with its hook. The hook first: a main.lua that
// requires a script that is gone stops the game from loading.
void RemoveOldScript(Patches& p) {
  std::string main;
  if (ReadScript(MainScript(p), main) == ReadStatus::Unreadable) {
    ReadFailed(MainScript(p));
    return;
  }
  std::string unhooked = RemoveHook(main);
  if (unhooked != main && !WriteScript(MainScript(p), unhooked)) {
    WriteFailed(kOldOneKeySaveNotRemoved, MainScript(p));
    return;
  }
  RemoveFile(SaveScript(p));
  Msg(S(kOldOneKeySaveRemoved), "", MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void InstallOneKeySaveClick(Patches& p) {
  if (!game::EnsureGameRoot(*p.game)) return;
  std::string main;
  if (!ReadGameScript(MainScript(p), main)) return;
  if (HasHook(main)) {
    Error(S(kOneKeySaveAlreadyInstalled));
    return;
  }
  RunOneKeySetup(p);
}

bool InstallOneKeySave(Patches& p, int fkey, bool numberedSlots) {
  std::string main;
  if (!ReadGameScript(MainScript(p), main)) return false;
  // What stood there before, to put back when main.lua cannot take the hook.
  std::string before;
  ReadStatus had = ReadScript(SaveScript(p), before);
  if (had == ReadStatus::Unreadable) {
    ReadFailed(SaveScript(p));
    return false;
  }
  std::string backup = GameFile(p, kMainScriptBackupFile);
  // Taken once, before main.lua is first changed.
  if (!FileExists(backup) && !CopyFileRetrying(W(MainScript(p)), W(backup), true)) {
    WriteFailed("嵌入失败。", backup);
    return false;
  }
  // The script before the hook: main.lua never loads a script that is not there.
  if (!WriteScript(SaveScript(p), OneKeySaveScript(fkey, numberedSlots))) {
    WriteFailed("嵌入失败。", SaveScript(p));
    return false;
  }
  if (!WriteScript(MainScript(p), AddHook(main))) {
    if (had == ReadStatus::Ok)
      WriteScript(SaveScript(p), before);
    else
      RemoveFile(SaveScript(p));
    WriteFailed("嵌入失败。", MainScript(p));
    return false;
  }
  EnableSlots(p, numberedSlots);
  if (numberedSlots) ShowCurrentSlot(p, 1);
  ShowWindow(p.ui->Ctl(mw::按钮10), numberedSlots ? SW_SHOW : SW_HIDE);
  Report(p, kInstallDoneRestart, kInstallDone);
  return true;
}

void UninstallOneKeySaveClick(Patches& p) {
  if (!game::EnsureGameRoot(*p.game)) return;
  std::string main;
  if (!ReadGameScript(MainScript(p), main)) return;
  if (!HasHook(main)) {
    Error(S(kOneKeySaveNotInstalled));
    return;
  }
  if (!AskOkCancel(S(kUninstallConfirm), "")) return;
  if (!WriteScript(MainScript(p), RemoveHook(main))) {
    WriteFailed("卸载失败。", MainScript(p));
    return;
  }
  Report(p, kUninstallDoneRestart, kUninstallDone);
}

void SlotClick(Patches& p, int n) {
  std::string script;
  ReadStatus st = p.game->gameRoot.empty() ? ReadStatus::Missing : ReadScript(SaveScript(p), script);
  if (st == ReadStatus::Unreadable) {
    ReadFailed(SaveScript(p));
    return;
  }
  // Nothing to change: no "更换成功。", no restart for nothing.
  if (st == ReadStatus::Missing || !CanChangeSlot(script)) {
    Error(S(kSlotScriptMissing) + SaveScript(p));
    return;
  }
  ShowWindow(p.ui->Ctl(mw::标签13), SW_SHOW);
  std::string changed = ChangeSlot(script, n, IsChecked(p.ui->Ctl(mw::选择框4)));
  if (changed != script && !WriteScript(SaveScript(p), changed)) {
    WriteFailed("更换失败。", SaveScript(p));
    return;
  }
  for (int i = 1; i <= 4; ++i)
    if (i != n) Mark(p.ui->Ctl(kSlotButtons[i - 1]), false);
  PlaceNotice(p, kNoticeLeft, 0);
  p.ui->SetTimerInterval(kSlotNoticeGrow, 0);
  p.ui->SetTimerInterval(kSlotNoticeShrink, 0);
  p.noticeSteps = kNoticeSteps;
  p.ui->SetTimerInterval(kSlotNoticeGrow, 10);
}

void NoticeGrowTick(Patches& p) {
  RECT r = NoticeRect(p);
  int width = r.right - r.left;
  if (width == 0) {
    SetFocus(p.ui->Ctl(mw::按钮6));  // no slot button keeps the focus
    width = 11;
    PlaceNotice(p, r.left, width);
    std::string script;
    if (ReadScript(SaveScript(p), script) == ReadStatus::Ok)
      if (int n = CurrentSlot(script)) ShowCurrentSlot(p, n);
    OfferRestart(p.game);
  }
  if (p.noticeSteps == 0) {
    PlaceNotice(p, r.left, kNoticeFull);
    p.ui->SetTimerInterval(kSlotNoticeGrow, 0);
    p.ui->SetTimerInterval(kSlotNoticeShrink, 800);
  } else {
    --p.noticeSteps;
    PlaceNotice(p, r.left, width + p.noticeSteps);
  }
  PumpPendingMessages();
}

void NoticeShrinkTick(Patches& p) {
  p.ui->SetTimerInterval(kSlotNoticeShrink, 10);
  RECT r = NoticeRect(p);
  int width = r.right - r.left;
  if (p.noticeSteps == kNoticeSteps || width <= 0) {
    p.ui->SetTimerInterval(kSlotNoticeShrink, 0);
    p.noticeSteps = kNoticeSteps;
    PlaceNotice(p, r.left, 0);
  } else {
    ++p.noticeSteps;
    PlaceNotice(p, r.left + p.noticeSteps, std::max(0, width - p.noticeSteps));
  }
  PumpPendingMessages();
}

void AdventureClick(Patches& p) {
  bool ticked = IsChecked(p.ui->Ctl(mw::选择框4));
  std::string script;
  if (ReadScript(SaveScript(p), script) == ReadStatus::Unreadable) return;  // the buttons stay as they are
  for (int i = 1; i <= 4; ++i) {
    HWND b = p.ui->Ctl(kSlotButtons[i - 1]);
    if (Marked(b)) Enable(b, MarkedSlotClickable(script, i, ticked));
  }
}

void OneKeySaveCheckAtStart(Patches& p) {
  std::optional<std::string> script;
  if (!p.game->gameRoot.empty()) {
    std::string text;
    ReadStatus st = ReadScript(SaveScript(p), text);
    if (st == ReadStatus::Ok) script = std::move(text);
    // Held by another program: neither shown nor taken for an old script and removed.
    if (st == ReadStatus::Unreadable) ReadFailed(SaveScript(p));
  }
  OneKeySaveAtStart at = CheckOneKeySaveAtStart(script ? std::optional<std::string_view>(*script) : std::nullopt);
  if (at.removeOldScript) RemoveOldScript(p);
  p.slotsAtStart = at;
  SlotsAtStart(p);
}

void SlotsAtStart(Patches& p) {
  // Before the check, or before the buttons are made, there is nothing to show.
  if (!p.slotsAtStart || !p.ui->Ctl(mw::选择框4)) return;
  const OneKeySaveAtStart at = *p.slotsAtStart;
  p.slotsAtStart.reset();
  if (at.enableSlots) EnableSlots(p, true);
  if (at.currentSlot) {
    HWND b = p.ui->Ctl(kSlotButtons[at.currentSlot - 1]);
    Mark(b, true);
    Enable(b, false);
  }
  if (at.tickAdventure) SetChecked(p.ui->Ctl(mw::选择框4), true);
  if (!IsEnabled(p.ui->Ctl(mw::选择框4))) ShowWindow(p.ui->Ctl(mw::按钮10), SW_HIDE);
}

}  // namespace lk::patches
