#include "base/winbuild.h"

#include <commctrl.h>

#include "base/dpi.h"
#include "base/handles.h"
#include "base/wintext.h"

namespace lk {

// Called once per matching font; the first call is proof enough, so returning 0 ends the
// enumeration.
static int CALLBACK FaceFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

static bool HasFace(const wchar_t* face) {
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  WindowDc dc(nullptr);
  EnumFontFamiliesExW(dc.get(), &lf, FaceFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

static constexpr wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .:?";
static constexpr wchar_t kCharacters[] = L"存档备份读取删除游戏截图";

static SIZE TextSize(const LOGFONTW& lf, const wchar_t* text) {
  SIZE size{};
  GdiObject font(CreateFontIndirectW(&lf));
  WindowDc dc(nullptr);
  SelectedObject selected(dc.get(), font.get());
  GetTextExtentPoint32W(dc.get(), text, lstrlenW(text), &size);
  return size;
}

static HFONT MakeUiFont(int dpi) {
  // The layout is measured in SimSun 9 pt, whose Latin letters and blanks are half as
  // wide as a Chinese character ("每隔      分钟" leaves room for the minutes box).
  static LOGFONTW base = [] {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0);
    LOGFONTW lf = ncm.lfMessageFont;
    lf.lfCharSet = GB2312_CHARSET;
    for (const wchar_t* face : {L"SimSun", L"WenQuanYi Micro Hei Mono"}) {
      if (HasFace(face)) {
        lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
        break;
      }
    }
    return lf;
  }();
  LOGFONTW lf = base;
  lf.lfHeight = -12;
  if (dpi == kDesignDpi) return CreateFontIndirectW(&lf);
  // The layout's widths are those of the 96-DPI font scaled. A font whose letters grow
  // faster than its size (a substitute for SimSun) would then overflow its captions: it
  // gets the largest size whose letters and characters stay within the scaled widths.
  const SIZE design[2] = {TextSize(lf, kLetters), TextSize(lf, kCharacters)};
  int px = ToPx(12, dpi);
  for (; px > 12; --px) {
    lf.lfHeight = -px;
    SIZE letters = TextSize(lf, kLetters), characters = TextSize(lf, kCharacters);
    if (letters.cx <= ToPx(design[0].cx, dpi) && characters.cx <= ToPx(design[1].cx, dpi)) break;
  }
  lf.lfHeight = -px;
  return CreateFontIndirectW(&lf);
}

HFONT UiFont(int dpi) {
  // One font per DPI met in the run (a few monitors at most), kept for the whole run.
  struct Made { int dpi; HFONT font; };
  static Made made[8] = {};
  static int count = 0;
  for (int i = 0; i < count; ++i)
    if (made[i].dpi == dpi) return made[i].font;
  HFONT font = MakeUiFont(dpi);
  if (count < 8) made[count++] = {dpi, font};
  return font;
}

HFONT UiFontOf(HWND window) { return UiFont(DpiOf(window)); }

void RegisterWindowClass(HINSTANCE inst, const wchar_t* name, WNDPROC proc, int backgroundColor) {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(inst, name, &wc)) return;
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = inst;
  wc.hCursor = LoadCursorW(nullptr, (LPCWSTR)IDC_ARROW);
  wc.hbrBackground = GetSysColorBrush(backgroundColor);
  // The program's own icon (resource 1) when the module carries one.
  wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
  // The small icon is loaded at its own size, so that Windows need not scale the large one down
  // for the title bar.
  if (wc.hIcon)
    wc.hIconSm = (HICON)LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0);
  else
    wc.hIcon = LoadIconW(nullptr, (LPCWSTR)IDI_APPLICATION);
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

static const ControlRow* Find(const ControlRow* specs, size_t count, int id) {
  for (size_t i = 0; i < count; ++i)
    if (specs[i].id == id) return &specs[i];
  return nullptr;
}

// Adds up offsets from the control outwards until a row has parent 0. A control at (10, 20) in a
// box at (100, 50) gives (110, 70). An unknown id gives (0, 0), and a parent missing from the
// table ends the walk. The chain of parents must not form a loop.
POINT RowOrigin(const ControlRow* specs, size_t count, int id) {
  POINT p{0, 0};
  for (const ControlRow* s = Find(specs, count, id); s; s = s->parent ? Find(specs, count, s->parent) : nullptr) {
    p.x += s->x;
    p.y += s->y;
  }
  return p;
}

void BuildControls(HWND window, const ControlRow* specs, size_t count) {
  const int dpi = DpiOf(window);
  NoteDpi(window, dpi);
  HFONT font = UiFont(dpi);
  HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(window, GWLP_HINSTANCE);
  for (size_t i = 0; i < count; ++i) {
    const ControlRow& s = specs[i];
    const wchar_t* cls = L"BUTTON";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    DWORD ex = 0;
    int h = s.h;
    switch (s.kind) {
      case Ctl::Button: style |= BS_PUSHBUTTON | WS_TABSTOP; break;
      case Ctl::MultiButton: style |= BS_PUSHBUTTON | BS_MULTILINE | WS_TABSTOP; break;
      case Ctl::Check: style |= BS_AUTOCHECKBOX | WS_TABSTOP; break;
      case Ctl::Radio: style |= BS_AUTORADIOBUTTON; break;
      case Ctl::RadioFirst: style |= BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP; break;
      case Ctl::Group: style |= BS_GROUPBOX; break;
      case Ctl::Label: cls = L"STATIC"; style |= SS_LEFT | SS_NOTIFY; break;
      case Ctl::Separator: cls = L"STATIC"; style |= SS_ETCHEDHORZ; break;
      case Ctl::Edit: cls = L"EDIT"; style |= ES_AUTOHSCROLL | WS_TABSTOP; ex = WS_EX_CLIENTEDGE; break;
      case Ctl::MultiEdit:
        cls = L"EDIT";
        style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
      case Ctl::List:
        cls = L"LISTBOX";
        style |= LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP;
        ex = WS_EX_CLIENTEDGE;
        break;
      case Ctl::Combo:
        cls = L"COMBOBOX";
        style |= CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        h = 240;  // height of the dropped list
        break;
      case Ctl::Progress: cls = PROGRESS_CLASSW; break;
      case Ctl::Slider: cls = TRACKBAR_CLASSW; style |= TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP; break;
    }
    POINT o = RowOrigin(specs, count, s.id);
    HWND c = CreateWindowExW(ex, cls, W(s.caption ? s.caption : "").c_str(), style, ToPx(o.x, dpi),
                             ToPx(o.y, dpi), ToPx(s.w, dpi), ToPx(h, dpi), window, (HMENU)(INT_PTR)s.id, inst,
                             nullptr);
    SendMessageW(c, WM_SETFONT, (WPARAM)font, FALSE);
  }
  // Group boxes go below everything else, so the controls drawn over them stay visible.
  // Backwards through the table: a box inside another comes after it in the table and
  // must stay above it, or the outer box hides its frame.
  for (size_t i = count; i-- > 0;)
    if (specs[i].kind == Ctl::Group)
      SetWindowPos(GetDlgItem(window, specs[i].id), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void BuildControlsFrom(HWND window, const ControlRow* specs, size_t count, size_t first) {
  if (first >= count) return;
  BuildControls(window, specs + first, count - first);
  // New controls come last among their siblings, below the first part's group boxes: those
  // go back under everything, as BuildControls puts them.
  for (size_t i = first; i-- > 0;)
    if (specs[i].kind == Ctl::Group)
      SetWindowPos(GetDlgItem(window, specs[i].id), HWND_BOTTOM, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void MoveControlsBy(HWND window, std::initializer_list<int> ids, int dx, int dy) {
  for (int id : ids) {
    HWND c = GetDlgItem(window, id);
    RECT r = DesignRectOf(c);
    MoveDesign(c, r.left + dx, r.top + dy);
  }
}

bool IsChecked(HWND h) { return SendMessageW(h, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND h, bool on) { SendMessageW(h, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
void Enable(HWND h, bool on) { EnableWindow(h, on); }
bool IsEnabled(HWND h) { return IsWindowEnabled(h) != 0; }

}  // namespace lk
