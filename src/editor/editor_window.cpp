/*
 * Builds the editor window from a table of control rows, runs its message procedure and gives
 * outside callers a few entry points. CreateEditorWindow allocates the shared State, and WM_CREATE
 * leads to OnCreated, which makes the tab and the controls, then settles the game files and their
 * backup, and last loads the first page. From then on EditorMessage routes clicks, selections and
 * text changes by control id to the load and write handlers. The entry points at the end find the
 * State through the window handle and treat a missing one as nothing to do.
 */
#include "editor/editor_window.h"

#include <commctrl.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "base/core/gbk.h"
#include "base/dialogs.h"
#include "base/dpi.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "editor/editor_window_internal.h"

namespace lk::editor {

namespace {

using enum Ctl;

// In design units, as wide as the tab control that BuildTab makes.
constexpr int kClientWidth = 411;
// Everything designed below y = 430 stays out of view; the Tips box ends at 418.
constexpr int kClientHeight = 424;
// Horizontal window position in design units, scaled by the DPI at creation; the vertical one is
// computed from the screen height instead.
constexpr int kLeft = 50;

// Entry i colours tip i + 1, and ColorOf gives the same colour to the asterisks that belong to
// that tip.
constexpr COLORREF kTipColor[4] = {RGB(128, 128, 255), RGB(192, 96, 0), RGB(0, 128, 0), RGB(255, 80, 128)};

State* StateOf(HWND w) { return WindowState<State>(w, 0, 0); }

// ---- Control table ----

// Rows of the character page's fields: left column fields 1 2 3 4 8, right 5 6 7 9.
constexpr int kCharRow[kCharacterFields + 1] = {0, 82, 114, 146, 178, 82, 114, 146, 210, 178};
// Fields count from 1, so entry 0 here and in kCharRow is filler that keeps the index equal to the
// field number.
constexpr bool kCharRight[kCharacterFields + 1] = {false, false, false, false, false, true, true, true, false, true};

// Width of a label text in the 9 pt design font: 12 per double-byte character, 6 else.
int TextWidth(std::string_view s) {
  int w = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // A lead byte counts as a double-byte character only if another byte follows; one left alone
    // at the end counts 6. Two double-byte characters and an ASCII colon give 12 + 12 + 6 = 30.
    if (static_cast<unsigned char>(s[i]) >= 0x81 && i + 1 < s.size()) {
      w += 12;
      // Steps over the trail byte, which could otherwise be taken for a lead byte or an ASCII
      // character itself.
      ++i;
    } else {
      w += 6;
    }
  }
  return w;
}

// Fixed rows come first, computed ones after. Rows of different pages overlap on purpose: the
// first character box and the first creature box both sit at 104, 82, so one page's set has to be
// hidden while another's shows. Label texts are handed over as bare pointers from string views, so
// the tables behind them must hold zero-terminated strings.
std::vector<ControlRow> ControlTable() {
  std::vector<ControlRow> t = {
      {ed::按钮_数据修改, Button, 0, "执行本页修改", 80, 247, 80, 28},
      {ed::按钮_恢复默认, Button, 0, "恢复本页默认", 216, 247, 80, 28},
      {ed::按钮_全部恢复, Button, 0, "全部恢复", 295, 247, 56, 28},
      {ed::分组框1, Group, 0, "Tips", 0, 294, 412, 124},
      {ed::提示1, Label, ed::分组框1, "", 12, 20, 388, 18},
      {ed::提示2, Label, ed::分组框1, "", 12, 44, 388, 18},
      {ed::提示3, Label, ed::分组框1, "", 12, 68, 388, 18},
      {ed::提示4, Label, ed::分组框1, texts::kTip4.data(), 12, 92, 388, 18},
      {ed::按钮_项值输出, Button, 0, "项值输出", 300, 460, 80, 24},
      {ed::标签_改标签名, Label, 0, "改标签名", 20, 464, 60, 16},
      // Character page.
      {ed::角色标记1, Label, 0, "*", 165, 78, 20, 20},
      {ed::角色标记2, Label, 0, "*", 165, 110, 20, 20},
      {ed::角色标记3, Label, 0, "*", 165, 142, 20, 20},
      {ed::角色标记4, Label, 0, "*", 165, 174, 20, 20},
      {ed::角色标记8, Label, 0, "*", 165, 206, 20, 20},
      {ed::角色标记5, Label, 0, "*", 357, 78, 20, 20},
      {ed::角色标记6, Label, 0, "*", 357, 110, 20, 20},
      // Creature page.
      {ed::组合框1, Combo, 0, "", 72, 42, 280, 22},
      {ed::组合框标记, Label, 0, "*", 357, 37, 20, 20},
      {ed::标记A, Label, 0, "*", 0, kOutOfViewY, 20, 20},
      {ed::标记B, Label, 0, "*", 0, kOutOfViewY, 20, 20},
      // World page: no key, no load, no write.
      {ed::世界标签1, Label, 0, "时间流逝速度:", 20, 54, 82, 16},
      {ed::世界编辑框1, Edit, 0, "", 104, 50, 56, 22},
      {ed::世界标记1, Label, 0, "*", 165, 46, 20, 20},
      {ed::世界标签2, Label, 0, "钓鱼等待时间:", 20, 86, 82, 16},
      {ed::世界编辑框2, Edit, 0, "", 104, 82, 24, 22},
      {ed::世界标签3, Label, 0, "~", 132, 86, 10, 16},
      {ed::世界编辑框3, Edit, 0, "", 144, 82, 24, 22},
      {ed::世界标记2, Label, 0, "*", 173, 78, 20, 20},
  };
  for (int f = 1; f <= kCharacterFields; ++f) {
    const char* label = kCharacterFieldTable[f - 1].label.data();
    bool right = kCharRight[f];
    // Field 9 starts its label further left, leaving 296 - 212 - 2 = 82 for the text where the
    // other right-hand fields have 58.
    int lx = right ? (f == 9 ? 212 : 236) : 32;
    int bx = right ? 296 : 104;
    t.push_back({CharLabel(f), Label, 0, label, lx, kCharRow[f] + 4, bx - lx - 2, 16});
    t.push_back({CharBox(f), Edit, 0, "", bx, kCharRow[f], 56, 22});
  }
  for (int k = 1; k <= kCreatureBoxes; ++k) {
    std::string_view label = kCreatureBoxLabels[k - 1];
    bool right = k > 5;
    int bx = right ? 296 : 104;
    // Right-aligns the label so that its text ends 22 units before the box. A left label 36 wide
    // starts at 82 - 36 = 46 and gets 104 - 46 - 2 = 56 units of width.
    int lx = (right ? 274 : 82) - TextWidth(label);
    // Five boxes to a column: box 7 has (7 - 1) % 5 = 1, hence row 114, and lies in the right
    // column because 7 > 5.
    int row = 82 + 32 * ((k - 1) % 5);
    t.push_back({CreatureLabelId(k), Label, 0, label.data(), lx, row + 4, bx - lx - 2, 16});
    t.push_back({CreatureBoxId(k), Edit, 0, "", bx, row, 72, 22});
  }
  // The toggles share the first row of the right column; their value boxes stay out of view.
  for (int i = 0; i < kToggleCount; ++i) {
    // All toggles get the same place, so no more than one can be shown at a time.
    t.push_back({ToggleCheck(ToggleAt(i)), Check, 0, InfoOf(ToggleAt(i)).caption.data(), 220, 81, 180, 18});
    // Three to a row below the client area: i = 4 lands at x = 296, y = 488. These edits still
    // send EN_CHANGE, which OnCommand passes to OnToggleSync.
    t.push_back({ToggleValue(ToggleAt(i)), Edit, 0, "", 220 + 76 * (i % 3), 460 + 28 * (i / 3), 72, 22});
  }
  return t;
}

// The flag tells a listed control from the rest; the returned 0 alone could not, being black, a
// valid colour.
COLORREF ColorOf(int id, bool& colored) {
  colored = true;
  switch (id) {
    case ed::提示1: case ed::角色标记1: case ed::角色标记2: case ed::角色标记3: case ed::角色标记4:
    case ed::角色标记8: case ed::标记A: case ed::世界标记1:
      return kTipColor[0];
    case ed::提示2: case ed::角色标记5: case ed::组合框标记: case ed::世界标记2:
      return kTipColor[1];
    case ed::提示3: case ed::角色标记6: case ed::标记B:
      return kTipColor[2];
    case ed::提示4:
      return kTipColor[3];
  }
  colored = false;
  return 0;
}

// ---- Debug dump ----

// Ends every message box of this thread: the dump's notice closes itself.
BOOL CALLBACK EndBox(HWND h, LPARAM) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  // #32770 is the window class of system dialogs, message boxes included. The IDOK command is
  // posted, not sent, so the box handles it in its own message loop after the enumeration has
  // moved on.
  if (lstrcmpW(cls, L"#32770") == 0 && IsWindowVisible(h)) PostMessageW(h, WM_COMMAND, IDOK, 0);
  return TRUE;
}
VOID CALLBACK EndBoxesNow(HWND, UINT, UINT_PTR id, DWORD) {
  // Thread timers repeat until killed, so this one is stopped first and fires once.
  KillTimer(nullptr, id);
  EnumThreadWindows(GetCurrentThreadId(), EndBox, 0);
}

// The desktop is watched: a shell (Wine's desktop, Explorer) or a virus scanner opens
// each new file there for a moment, sharing neither writes nor deletes. A temporary file
// renamed into place lost the whole list whenever the rename met such a look, so the
// list is written in place through a handle nobody can share, and a look at the old
// file is waited out for a short while.
bool WriteDump(const std::string& path, const std::string& bytes) {
  std::wstring wpath = W(path);
  HANDLE h = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 200; ++attempt) {
    h = CreateFileW(wpath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a sharing violation is worth waiting for; other errors end the loop at once. With 200
    // attempts and 10 ms sleeps the wait is roughly two seconds at least before giving up.
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
    Sleep(10);
  }
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  bool ok = WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr) && put == bytes.size();
  // CloseHandle stands first so that it runs even after a failed write; a failed close also counts
  // as a failed dump.
  ok = CloseHandle(h) && ok;
  // Removes a partial list. This has to follow the close, since the handle shares no delete
  // access.
  if (!ok) DeleteFileW(wpath.c_str());
  return ok;
}

// Walks the creature selector by really selecting one entry after another. CB_SETCURSEL sends no
// CBN_SELCHANGE, so the walk does not trigger CreatureLoad.
void OnDebugDump(State& st, HWND w) {
  SuspendRedraw(st);
  wchar_t desktop[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
  std::string path = WithBackslash(A(desktop)) + std::string(texts::kDumpFileName);
  HWND combo = C(w, ed::组合框1);
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  int n = (int)SendMessageW(combo, CB_GETCOUNT, 0, 0);
  // Gathered first and written once: rewriting the file per line lost lines whenever one
  // of the many replacements failed.
  std::string dump;
  for (int k = 1; k <= n; ++k) {
    int sel = (int)SendMessageW(combo, CB_GETCURSEL, 0, 0);
    // CB_GETLBTEXTLEN leaves out the terminator, hence the extra character; c_str() below ends the
    // text there again.
    std::wstring text((size_t)SendMessageW(combo, CB_GETLBTEXTLEN, sel, 0) + 1, L'\0');
    SendMessageW(combo, CB_GETLBTEXT, sel, (LPARAM)text.data());
    int data = (int)SendMessageW(combo, CB_GETITEMDATA, sel, 0);
    dump += DumpLine(k, A(text.c_str()), data);
    SendMessageW(combo, CB_SETCURSEL, k, 0);
  }
  bool written = WriteDump(path, dump);
  // Drawing resumes before either message box opens, so the window is not left frozen behind it.
  ResumeRedraw(st, w);
  if (!written) {
    Error(std::string(texts::kDumpFailed) + path);
    return;
  }
  // The message box's own loop dispatches this timer, which closes the notice after about 100 ms.
  UINT_PTR timer = SetTimer(nullptr, 0, 100, EndBoxesNow);
  Msg(std::string(texts::kDumpDone), "");
  // If the player closed the notice sooner, the timer is still pending and would press OK in some
  // later box.
  KillTimer(nullptr, timer);
}

// ---- Creation ----

// A text naming Tuning.bak, naming the copy of this game folder instead.
std::string WithCopyName(std::string_view text, const std::string& name) {
  std::string out(text);
  // 10 is the length of "Tuning.bak". Only the first mention is replaced, and a text without one
  // comes back unchanged.
  if (size_t p = out.find("Tuning.bak"); p != std::string::npos) out.replace(p, 10, name);
  return out;
}

// SetMenu hands the bar to the window, which destroys it together with its popup, so nothing here
// frees them.
HMENU BuildMenu() {
  HMENU bar = CreateMenu();
  HMENU pop = CreatePopupMenu();
  AppendMenuW(pop, MF_STRING, ed::菜单_保存, W("保存").c_str());
  AppendMenuW(pop, MF_STRING, ed::菜单_读取, W("读取").c_str());
  AppendMenuW(pop, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(pop, MF_STRING, ed::菜单_说明, W("说明").c_str());
  AppendMenuW(bar, MF_POPUP, (UINT_PTR)pop, W("保存/读取您的配置").c_str());
  return bar;
}

HWND BuildTab(HWND w) {
  HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(w, GWLP_HINSTANCE);
  // The page controls are siblings of the tab, not children; WS_CLIPSIBLINGS keeps the tab from
  // painting over them.
  HWND tab = CreateWindowExW(0, WC_TABCONTROLW, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
                             Px(w, 411), Px(w, 292), w, (HMENU)(INT_PTR)ed::高级选择夹1, inst, nullptr);
  SendMessageW(tab, WM_SETFONT, (WPARAM)UiFontOf(w), FALSE);
  // The order here fixes the page numbers that SelectPage takes and CurrentPage returns.
  const char* pages[] = {"角色数据", "生物数据", "物品数据", "装备数据", "世界数据"};
  for (int i = 0; i < 5; ++i) {
    std::wstring text = W(pages[i]);
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageW(tab, TCM_INSERTITEMW, i, (LPARAM)&item);
  }
  return tab;
}

// The colour of the tab page's face (themes draw it unlike the window's), taken from
// the tab control's own drawing.
COLORREF TabFaceColor(HWND tab) {
  // Lets the tab draw itself into a bitmap and samples one pixel, mid-width and 10 pixels above
  // the bottom, away from the tab headings. The system button face stands in if the bitmap or the
  // pixel cannot be had.
  RECT r;
  GetClientRect(tab, &r);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  WindowDc screen(tab);
  MemoryDc mem(screen.get());
  // Made compatible with the screen DC, because a fresh memory DC would yield a monochrome bitmap.
  GdiObject bmp(CreateCompatibleBitmap(screen.get(), r.right, r.bottom));
  if (!mem || !bmp) return face;
  SelectedObject selected(mem.get(), bmp.get());
  FillRect(mem.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
  SendMessageW(tab, WM_PRINTCLIENT, (WPARAM)mem.get(), PRF_CLIENT | PRF_ERASEBKGND);
  COLORREF c = GetPixel(mem.get(), r.right / 2, r.bottom - 10);
  if (c != CLR_INVALID) face = c;
  return face;
}

void OnCreated(State& st, HWND w) {
  st.owner->window = w;
  SetMenu(w, BuildMenu());
  st.tab = BuildTab(w);
  std::vector<ControlRow> table = ControlTable();
  BuildControls(w, table.data(), table.size());
  // Puts the tab beneath its sibling controls, so they show on top of its page.
  SetWindowPos(st.tab, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  st.tabBrush.reset(CreateSolidBrush(TabFaceColor(st.tab)));

  st.files = FilesFor(st.owner->game->gameRoot);
  // No outcome stops the opening: each case breaks out to the selector fill and page load below,
  // so the values can be viewed even without a backup.
  switch (EnsureBackup(st.files)) {
    case BackupResult::Failed:
      Error(std::string(texts::kBackupFailed));
      break;
    case BackupResult::Made:
      if (settings::Portable()) Msg(WithCopyName(texts::kBackupMade, st.files.BackupName()), "");
      break;
    case BackupResult::MissingEdited: {
      std::string text(texts::kCopyMissingEdited);
      // The text must contain %s: find would otherwise return npos and replace would throw.
      text.replace(text.find("%s"), 2, st.files.BackupName());
      Error(text);
      break;
    }
    case BackupResult::RecipeUnreadable:
      ReadFailed(st.files.recipe);
      break;
    case BackupResult::TuningUnreadable:
      ReadFailed(st.files.tuning);
      break;
    case BackupResult::Kept:
      break;
  }
  FillSelector(w);
  PageLoad(st, w);
}

// Notification codes are numbered per control class, so a code means something only along with the
// id. The range tests need the toggle checks, the toggle boxes and the character boxes to have
// consecutive ids: the third check has offset 2, which ToggleAt turns into toggle value 3.
void OnCommand(State& st, HWND w, int id, int code) {
  if (code == BN_CLICKED) {
    switch (id) {
      case ed::按钮_数据修改: OnWritePage(st, w); return;
      case ed::按钮_恢复默认: OnRestorePageDefaults(st, w); return;
      case ed::按钮_全部恢复: OnRestoreAll(st, w); return;
      case ed::按钮_项值输出: OnDebugDump(st, w); return;
    }
  }
  if (id == ed::组合框1) {
    if (code == CBN_SELCHANGE) CreatureLoad(st, w);
    return;
  }
  if (id >= ed::选择框_吹箭 && id < ed::选择框_吹箭 + kToggleCount && code == BN_CLICKED)
    OnToggleClick(st, w, ToggleAt(id - ed::选择框_吹箭));
  else if (id >= ed::编辑框_吹箭 && id < ed::编辑框_吹箭 + kToggleCount && code == EN_CHANGE)
    OnToggleSync(w, ToggleAt(id - ed::编辑框_吹箭));
  else if (id >= ed::编辑框1_1 && id <= ed::编辑框1_9 && code == EN_CHANGE)
    OnCharacterBoxChanged(st, w, id - ed::编辑框1_1 + 1);
}

LRESULT CtlColorStatic(State& st, HWND w, HDC dc, HWND ctl) {
  wchar_t cls[16] = {};
  GetClassNameW(ctl, cls, 16);
  // Read-only and disabled edits ask for their colours through this message too; they keep the
  // system's look.
  if (lstrcmpiW(cls, L"Edit") == 0) return DefWindowProcW(w, WM_CTLCOLORSTATIC, (WPARAM)dc, (LPARAM)ctl);
  bool colored = false;
  COLORREF color = ColorOf(GetDlgCtrlID(ctl), colored);
  LRESULT brush = TransparentStatic(dc, colored ? &color : nullptr);
  RECT r;
  GetWindowRect(ctl, &r);
  // Both rectangles are brought into the window's client coordinates so that their edges can be
  // compared.
  MapWindowPoints(nullptr, w, (POINT*)&r, 2);
  RECT tab;
  GetWindowRect(st.tab, &tab);
  MapWindowPoints(nullptr, w, (POINT*)&tab, 2);
  // Labels on the tab page take its face; the others the window's.
  if (st.tabBrush && r.top >= tab.top && r.bottom <= tab.bottom) return (LRESULT)st.tabBrush.get();
  return brush;
}

LRESULT EditorMessage(State& st, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      OnCreated(st, w);
      return 0;
    case WM_COMMAND:
      // Controls put their handle in lp, while menu commands have zero there and are not passed
      // on.
      if (lp) OnCommand(st, w, LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_NOTIFY: {
      auto* n = reinterpret_cast<NMHDR*>(lp);
      // TCN_SELCHANGE arrives after the switch, so the tab control already reports the new page.
      if (n->idFrom == ed::高级选择夹1 && n->code == TCN_SELCHANGE) PageLoad(st, w);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      return CtlColorStatic(st, w, (HDC)wp, (HWND)lp);
    case WM_CLOSE:
      if (MayLeave(st, w)) DestroyWindow(w);
      return 0;
    case WM_DESTROY:
      // Cleared only if the editor still points at this window, so a handle stored for another one
      // survives.
      if (st.owner->window == w) st.owner->window = nullptr;
      return 0;
    case WM_NCDESTROY:
      st.tabBrush.reset();
      return 0;
  }
  return OwnedWindowDefault(w, msg, wp, lp, Closing::kDestroy);
}

}  // namespace

HWND CreateEditorWindow(Editor& e) {
  static bool tabsReady = false;
  if (!tabsReady) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    // The tab class must be registered before WM_CREATE runs, since BuildTab creates the control
    // there.
    InitCommonControlsEx(&icc);
    tabsReady = true;
  }
  DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HWND owner = e.ui ? e.ui->hwnd : nullptr;
  const int dpi = DpiForNewWindow(owner);
  SIZE outer = WindowSizeForClient(kClientWidth, kClientHeight, style, 0, true, dpi);
  int top = GetSystemMetrics(SM_CYSCREEN) / 2 - outer.cy / 2;
  // The window takes over this state and frees it at WM_NCDESTROY, so st must not be used after
  // the creation call.
  auto* st = new State;
  st->owner = &e;
  HWND w = CreateOwnedWindow(owner,
                             {kEditorClass, StateWindowProc<State, EditorMessage>, texts::kTitle.data(), style, 0,
                              ToPx(kLeft, dpi), top, ToDesign(outer.cx, dpi), ToDesign(outer.cy, dpi)},
                             st);
  // A failed creation after WM_NCCREATE freed the state at WM_NCDESTROY.
  if (!w) {
    // OnCreated stores the handle during WM_CREATE, before the creation is known to have
    // succeeded.
    e.window = nullptr;
    return nullptr;
  }
  // The client area exactly, whatever the design size rounded to.
  if (dpi != kDesignDpi)
    SetWindowPos(w, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return w;
}

// TCM_SETCURSEL sends no TCN_SELCHANGE, so the page load a click would cause is called directly.
void SelectPage(HWND window, int page) {
  State* st = StateOf(window);
  if (!st) return;
  SendMessageW(st->tab, TCM_SETCURSEL, page, 0);
  PageLoad(*st, window);
}

void SelectCreature(HWND window, int index) {
  State* st = StateOf(window);
  if (!st) return;
  // As with the tab, setting the selection by message notifies nobody; the load has to follow by
  // hand.
  SendMessageW(C(window, ed::组合框1), CB_SETCURSEL, index, 0);
  CreatureLoad(*st, window);
}

bool MayClose(HWND window) {
  State* st = StateOf(window);
  // Without a state there are no unwritten values to ask about, so closing is allowed.
  return !st || MayLeave(*st, window);
}

int CurrentPage(HWND window) {
  State* st = StateOf(window);
  // Gives -1 when the window has no state, the same value the tab control reports for no
  // selection.
  return st ? (int)SendMessageW(st->tab, TCM_GETCURSEL, 0, 0) : -1;
}

}  // namespace lk::editor
