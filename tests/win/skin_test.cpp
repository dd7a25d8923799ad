// The skin engine SkinH_EL.dll (reading skins, taking over windows) and the program's side:
// writing the engine files, attaching at start-up and the "程序外观" commands.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/handles.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "skin/skinh.h"
#include "ui/skin.h"
#include "win/support.h"

namespace lk {
namespace {

using test::AppTest;
using test::TempDir;

// Raw RCDATA bytes of the running test program, since a null module means the executable itself.
// Locked resource memory belongs to the module and needs no release. The length comes from
// SizeofResource because binary data may hold zero bytes. A missing id gives an empty string,
// which the fixture's SetUp turns into a failure for the skin.
std::string Resource(int id) {
  HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
  if (!res) return "";
  const char* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, res)));
  return std::string(bytes, SizeofResource(nullptr, res));
}
std::string CarriedEngine() { return Resource(201); }
std::string CarriedSkin() { return Resource(202); }

// Colour n of a skin file (see src/skin/skin_file.h).
COLORREF SkinColour(const std::string& skin, int n) {
  // Eight header bytes come first, then four bytes per colour with red lowest, as in a COLORREF:
  // colour 2 starts at 8 + 4 * 2 = 16. The length is not checked here, so the caller must pass a
  // complete skin. Reading through unsigned char keeps bytes above 127 from being sign-extended
  // into the higher ones.
  const auto* p = reinterpret_cast<const unsigned char*>(skin.data()) + 8 + 4 * n;
  return p[0] | (p[1] << 8) | (p[2] << 16);
}
// Indexes for SkinColour, not byte offsets: kButtonDisabled, 5, is read from byte 28.
constexpr int kBackground = 0, kText = 1, kButtonFace = 2, kButtonDisabled = 5;

template <class Fn>
Fn Export(HMODULE lib, const char* name) {
  // The step through void* avoids a direct cast between unrelated function pointer types. A name
  // the library does not export comes back null, so the caller has to check before calling.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, name)));
}

// Full path of the engine beside the test executable: the text up to and including the last
// backslash is kept, so C:\t\a.exe becomes C:\t\SkinH_EL.dll. The engine tests load this one,
// while the program's tests use the copy written into the data folder.
std::string BuildEngine() {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path = self;
  return A(path.substr(0, path.find_last_of(L'\\') + 1)) + "SkinH_EL.dll";
}

// A window of the host program: its own class, a push button, a check box and two labels,
// one of which the window colours itself as the main window does its status label.
constexpr int kPush = 11, kCheck = 12, kPlain = 13, kRed = 14;
constexpr COLORREF kRedText = RGB(200, 0, 0);
// Global because the window procedure has no other way to reach the test; SetUp puts it back to 0
// before each engine test.
int g_clicks = 0;

LRESULT CALLBACK HostProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(wp) == kPush && HIWORD(wp) == BN_CLICKED) ++g_clicks;
      return 0;
    case WM_CTLCOLORSTATIC:
      // Text is drawn without a background box of its own, so the returned brush shows behind it.
      SetBkMode((HDC)wp, TRANSPARENT);
      // The text colour is set for kRed alone. kPlain keeps whatever the DC already had, which
      // lets a test tell a colour given by the engine from one given by this window.
      if (GetDlgCtrlID((HWND)lp) == kRed) SetTextColor((HDC)wp, kRedText);
      // A system brush, shared by the whole system, so nobody here deletes it.
      return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
  }
  return DefWindowProcW(w, msg, wp, lp);
}

HWND MakeHost() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"LkSkinHost";
  // Registering again for a second host fails because the class exists already; the result is
  // ignored and the first registration serves.
  RegisterClassW(&wc);
  HWND w = CreateWindowExW(0, wc.lpszClassName, L"host", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                           wc.hInstance, nullptr);
  // For a child window the menu argument carries the control id, which is what GetDlgItem and
  // WM_COMMAND use later. Children start at x = 10, y = 10, so the pixel (5, 5) read by the tests
  // is bare window background.
  auto child = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int id, int y) {
    CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, y, 120, 30, w, (HMENU)(INT_PTR)id,
                    wc.hInstance, nullptr);
  };
  child(L"Button", L"备份当前进度", BS_PUSHBUTTON, kPush, 10);
  child(L"Button", L"快捷键", BS_AUTOCHECKBOX, kCheck, 50);
  child(L"Static", L"标签", 0, kPlain, 90);
  child(L"Static", L"状态", 0, kRed, 130);
  return w;
}

// Paints through the window's own handler into a bitmap and reads one pixel back.
COLORREF PixelOf(HWND w, UINT msg, int x, int y) {
  RECT rc;
  GetClientRect(w, &rc);
  WindowDc screen(nullptr);
  // A fresh memory DC holds a one-pixel monochrome bitmap, so a colour bitmap of the client size
  // has to be selected before painting. The locals are destroyed in reverse order: the selection
  // ends before the bitmap goes, as GDI cannot delete a bitmap still selected into a DC.
  MemoryDc dc(screen.get());
  GdiObject bmp(CreateCompatibleBitmap(screen.get(), rc.right, rc.bottom));
  SelectedObject selected(dc.get(), bmp.get());
  // WM_PRINTCLIENT takes drawing flags in its last parameter, WM_ERASEBKGND takes none. Either way
  // the window paints into the given DC, so it need not be visible.
  SendMessageW(w, msg, (WPARAM)dc.get(), msg == WM_PRINTCLIENT ? PRF_CLIENT : 0);
  return GetPixel(dc.get(), x, y);
}

struct CtlColorAnswer {
  COLORREF text;
  COLORREF brush;
};
// Sends the parent the same question a label asks when it paints. The answer comes in two parts:
// the text colour is left in the DC, and the background is the colour of the returned brush.
CtlColorAnswer AskColours(HWND label) {
  WindowDc dc(label);
  HBRUSH b = (HBRUSH)SendMessageW(GetParent(label), WM_CTLCOLORSTATIC, (WPARAM)dc.get(), (LPARAM)label);
  LOGBRUSH lb{};
  GetObjectW(b, sizeof lb, &lb);
  return {GetTextColor(dc.get()), lb.lbColor};
}

// Loads the engine for each test and calls it through its exported functions, without the program
// around it. Host windows are made through Host() so that TearDown can destroy them.
class SkinEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = LoadLibraryW(W(BuildEngine()).c_str());
    ASSERT_NE(lib, nullptr);
    attach = Export<SkinAttachExFn>(lib, "SkinH_AttachEx");
    detach = Export<SkinDetachFn>(lib, "SkinH_Detach");
    ASSERT_TRUE(attach && detach);
    skin = CarriedSkin();
    ASSERT_FALSE(skin.empty());
    g_clicks = 0;
  }
  void TearDown() override {
    // Order matters: windows go first, then the engine detaches, then its code is unloaded, so
    // that no window is left calling into a library that is gone. The null checks are needed
    // because TearDown runs even when an assertion in SetUp has failed.
    for (HWND w : windows) DestroyWindow(w);
    if (detach) detach();
    if (lib) FreeLibrary(lib);
  }
  HWND Host() {
    windows.push_back(MakeHost());
    return windows.back();
  }
  // Reuses one file name, so a later call replaces the bytes of the earlier one. Returns the
  // engine's own result code.
  int AttachBytes(const std::string& bytes) {
    test::WriteFile(dir / "s.she", bytes);
    return attach((dir / "s.she").c_str(), "");
  }

  HMODULE lib = nullptr;
  SkinAttachExFn attach = nullptr;
  SkinDetachFn detach = nullptr;
  std::string skin;
  TempDir dir{"skin"};
  std::vector<HWND> windows;
};

TEST_F(SkinEngineTest, RefusesWhatIsNotACompleteSkinAndChangesNothing) {
  // Three copies of a complete skin, each with a single byte changed, so a refusal can be put down
  // to that byte alone.
  std::string badMagic = skin, badVersion = skin, badColour = skin;
  badMagic[1] = 'X';
  badVersion[4] = 2;
  badColour[8 + 3] = 1;  // high byte of the first colour
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"magic only", ".SHE"},
      {"one byte short", skin.substr(0, skin.size() - 1)},
      {"wrong magic", badMagic},
      {"other version", badVersion},
      {"not a colour", badColour},
  };
  for (const Case& c : cases) EXPECT_EQ(AttachBytes(c.bytes), kSkinBadFile) << c.what;
  // A file that cannot be opened has a different code from one that was read and found wrong.
  EXPECT_EQ(attach((dir / "missing.she").c_str(), ""), kSkinUnreadable);
  EXPECT_EQ(attach(nullptr, ""), kSkinUnreadable);
  // Made after all the refusals, so a half-finished attach would show up here as a marked or
  // recoloured window.
  HWND w = Host();
  EXPECT_EQ(GetPropW(w, kSkinnedProp), nullptr);
  EXPECT_NE(PixelOf(w, WM_ERASEBKGND, 5, 5), SkinColour(skin, kBackground));
}

TEST_F(SkinEngineTest, WindowsMadeBeforeAndAfterTakeTheLook) {
  // One host exists before the attach and one is made after it: the engine must take over windows
  // already there as well as new ones.
  HWND before = Host();
  ASSERT_EQ(AttachBytes(skin), kSkinOk);
  HWND after = Host();
  for (HWND w : {before, after}) {
    SCOPED_TRACE(w == before ? "made before" : "made after");
    EXPECT_NE(GetPropW(w, kSkinnedProp), nullptr);
    EXPECT_NE(GetPropW(GetDlgItem(w, kPush), kSkinnedProp), nullptr);
    EXPECT_EQ(PixelOf(w, WM_ERASEBKGND, 5, 5), SkinColour(skin, kBackground));
    HWND push = GetDlgItem(w, kPush);
    // The button is 120 by 30, so (60, 27) is in the middle near the lower edge, where the face
    // colour is expected and not the caption.
    EXPECT_EQ(PixelOf(push, WM_PRINTCLIENT, 60, 27), SkinColour(skin, kButtonFace));
    CtlColorAnswer plain = AskColours(GetDlgItem(w, kPlain));
    EXPECT_EQ(plain.text, SkinColour(skin, kText));
    EXPECT_EQ(plain.brush, SkinColour(skin, kBackground));
    // The window's own colour for its status label stays.
    EXPECT_EQ(AskColours(GetDlgItem(w, kRed)).text, kRedText);
  }
  // The skin's colours differ from the system's: the look is visibly another.
  EXPECT_NE(SkinColour(skin, kBackground), GetSysColor(COLOR_BTNFACE));
}

TEST_F(SkinEngineTest, SkinnedControlsStillWork) {
  ASSERT_EQ(AttachBytes(skin), kSkinOk);
  HWND w = Host();
  ShowWindow(w, SW_SHOW);
  UpdateWindow(w);
  // BM_CLICK plays a full press and release, and the WM_COMMAND it causes is sent and not posted,
  // so the counter is already up when the call returns.
  SendMessageW(GetDlgItem(w, kPush), BM_CLICK, 0, 0);
  EXPECT_EQ(g_clicks, 1);
  HWND check = GetDlgItem(w, kCheck);
  // An automatic check box flips itself on each click; HostProc does nothing for it. Two clicks
  // therefore show that the control's own behaviour survives the skin.
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
  SendMessageW(check, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // A disabled button shows it.
  EnableWindow(GetDlgItem(w, kPush), FALSE);
  EXPECT_EQ(PixelOf(GetDlgItem(w, kPush), WM_PRINTCLIENT, 60, 27), SkinColour(skin, kButtonDisabled));
}

TEST_F(SkinEngineTest, ThreadsStartedLaterTakeTheLookToo) {
  ASSERT_EQ(AttachBytes(skin), kSkinOk);
  bool skinned = false;
  HANDLE worker = CreateThread(
      nullptr, 0,
      [](void* out) -> DWORD {
        // Made directly and not through Host(): a window can be destroyed only by the thread that
        // created it, and TearDown runs on the test's thread.
        HWND w = MakeHost();
        *static_cast<bool*>(out) = GetPropW(w, kSkinnedProp) && GetPropW(GetDlgItem(w, kPush), kSkinnedProp);
        DestroyWindow(w);
        return 0;
      },
      &skinned, 0, nullptr);
  ASSERT_NE(worker, nullptr);
  // The worker writes into a local of this function, so the test must wait for it to end before
  // reading the flag or returning.
  WaitForSingleObject(worker, INFINITE);
  CloseHandle(worker);
  EXPECT_TRUE(skinned);
}

TEST_F(SkinEngineTest, DetachGivesWindowsTheirOwnLookBack) {
  HWND w = Host();
  ASSERT_EQ(AttachBytes(skin), kSkinOk);
  ASSERT_EQ(detach(), kSkinOk);
  // Checks a window that was skinned and then, on the next line, one made after the detach.
  // TearDown detaches once more and ignores the result.
  EXPECT_EQ(GetPropW(w, kSkinnedProp), nullptr);
  EXPECT_EQ(GetPropW(Host(), kSkinnedProp), nullptr);
  // HostProc sets no text colour for this label, so the DC's default black comes back, which
  // matches the window text colour of a standard colour scheme.
  EXPECT_EQ(AskColours(GetDlgItem(w, kPlain)).text, GetSysColor(COLOR_WINDOWTEXT));
}

// ---- the program's side ----------------------------------------------------------------

class SkinFilesTest : public AppTest {
 protected:
  std::string ExeFolder() { return programFiles->path() + "\\app"; }
  std::string DataFolder() { return programFiles->path() + "\\Quillfen\\Larderkeep"; }
  static bool NoTempLeft(const std::string& folder) {
    bool none = true;
    // The assignment does two jobs: it records that a leftover was found and hands false back to
    // the search.
    ForEachFound(W(folder + "\\*.lktmp"), [&](const WIN32_FIND_DATAW&) { return none = false; });
    return none;
  }
};

// Both files go into the data folder, never beside the program; a different file is
// replaced, an identical one held by another running copy is left as it is.
TEST_F(SkinFilesTest, BothFilesGoIntoTheDataFolderReplacedWhenDifferent) {
  // The program's folder has to exist, or the later checks that nothing was written there would
  // pass for the wrong reason.
  ASSERT_TRUE(CreateDir(ExeFolder()));
  settings::PrepareDataFolder();
  std::string engine = DataFolder() + "\\SkinH_EL.dll", skin = DataFolder() + "\\kiss.she";
  // Only the engine has an older file in place, so one call covers both replacing a file and
  // creating a new one.
  test::WriteFile(engine, "an older engine");
  ui::SkinFiles written = ui::WriteSkinFiles();
  EXPECT_TRUE(written.engineWritten && written.skinWritten);
  EXPECT_EQ(written.engine, engine);
  EXPECT_EQ(written.skin, skin);
  EXPECT_EQ(test::ReadFile(engine), CarriedEngine());
  EXPECT_EQ(test::ReadFile(skin), CarriedSkin());
  EXPECT_FALSE(FileExists(ExeFolder() + "\\SkinH_EL.dll"));
  EXPECT_FALSE(FileExists(ExeFolder() + "\\kiss.she"));
  EXPECT_TRUE(NoTempLeft(DataFolder()));

  // Shared for reading only: the file can be compared but not replaced while this handle is open.
  // Success below therefore means that equal contents count as written.
  HANDLE held = CreateFileW(W(engine).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ui::WriteSkinFiles().engineWritten);
  CloseHandle(held);
}

// An engine that cannot be written: the window comes up plain, "默认" is stored and the
// player is told which file.
TEST_F(SkinFilesTest, SkinnedStartThatCannotWriteTheEngineComesUpPlainAndSays) {
  SetSetting("Skin", "1");
  SetSetting("GameVersion", "11+");
  const std::wstring engine = W(DataFolder() + "\\SkinH_EL.dll");
  SetWriteFaultForTests([&](const std::wstring& path) -> DWORD {
    // Matches by prefix, so a name made by adding to the engine's path is refused too, while other
    // files such as the settings still get through. Zero means no fault.
    return path.starts_with(engine) ? ERROR_ACCESS_DENIED : 0;
  });
  MainWindow& m = OpenMain();
  // Lifted before the first assertion that can leave the test early, since the fault holds a
  // reference to a local and would spoil later tests.
  SetWriteFaultForTests(nullptr);
  ASSERT_TRUE(prompter.Showed("无法使用“简约”外观，已换回默认外观。\r\n无法写入文件:\r\n" + A(engine)));
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_EQ(GetPropW(m.hwnd, kSkinnedProp), nullptr);
  EXPECT_TRUE(m.MenuChecked(mi::外观默认));
  EXPECT_FALSE(m.MenuChecked(mi::外观简约));
  EXPECT_EQ(Setting("Skin"), "0");
  EXPECT_EQ(GetModuleHandleW(engine.c_str()), nullptr);
}

// The skinned start writes the files itself before it attaches the engine.
TEST_F(SkinFilesTest, SkinnedStartAttachesTheWrittenEngine) {
  SetSetting("Skin", "1");
  SetSetting("GameVersion", "11+");
  MainWindow& m = OpenMain();
  // Looked up by full path, so the copy beside the test executable would not do. This lookup adds
  // no reference to the library.
  HMODULE engine = GetModuleHandleW(W(DataFolder() + "\\SkinH_EL.dll").c_str());
  ASSERT_NE(engine, nullptr);
  EXPECT_NE(GetPropW(m.hwnd, kSkinnedProp), nullptr);
  EXPECT_NE(GetPropW(m.Ctl(mw::按钮_备份), kSkinnedProp), nullptr);
  EXPECT_TRUE(m.MenuChecked(mi::外观简约));
  EXPECT_FALSE(m.MenuChecked(mi::外观默认));
  CloseMain();
  // The window is closed by now, so the engine can detach and then be unloaded. The FreeLibrary
  // gives up the reference taken when the program loaded it, which also frees the DLL file for
  // removal.
  Export<SkinDetachFn>(engine, "SkinH_Detach")();
  FreeLibrary(engine);
}

TEST_F(SkinFilesTest, PlainStartLoadsNoEngine) {
  settings::PrepareDataFolder();
  // The files are put in place first, so a plain window here follows from the setting and not from
  // a missing engine.
  ui::WriteSkinFiles();
  SetSetting("GameVersion", "11+");
  MainWindow& m = OpenMain();
  EXPECT_EQ(GetPropW(m.hwnd, kSkinnedProp), nullptr);
  EXPECT_TRUE(m.MenuChecked(mi::外观默认));
  EXPECT_FALSE(m.MenuChecked(mi::外观简约));
}

// A plain start leaves no DLL anywhere: security programs watch for one dropped at start.
TEST_F(SkinFilesTest, PlainStartWritesNoSkinFiles) {
  ASSERT_TRUE(CreateDir(ExeFolder()));
  SetSetting("GameVersion", "11+");
  OpenMain();  // runs the steps that wait for the window to show too
  CloseMain();
  for (const std::string& folder : {DataFolder(), ExeFolder()}) {
    EXPECT_FALSE(FileExists(folder + "\\SkinH_EL.dll")) << folder;
    EXPECT_FALSE(FileExists(folder + "\\kiss.she")) << folder;
  }
}

class SkinCommandTest : public AppTest {};

TEST_F(SkinCommandTest, ChoosingTheOtherLookStoresItAndAsksToRestart) {
  struct Case {
    const char* stored;
    int chosen, other;
    const char* stores;
  } cases[] = {
      {"0", mi::外观简约, mi::外观默认, "1"},
      {"1", mi::外观默认, mi::外观简约, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stores);
    SetSetting("Skin", c.stored);
    SetSetting("GameVersion", "11+");
    MainWindow& m = OpenMain();
    prompter.answers = {IDCANCEL};
    RunCommand(m, c.chosen, 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "更换成功。\r\n请重启程序以使其生效。\r\n按下确认钮将重启。");
    EXPECT_EQ(prompter.messages[0].title, "");
    // Cancel is the default button, so a stray Enter does not restart the program.
    EXPECT_EQ(prompter.messages[0].type, (UINT)(MB_OKCANCEL | MB_DEFBUTTON2));
    EXPECT_EQ(Setting("Skin"), c.stores);
    // The tick follows the stored choice at once, although the window keeps its old look until the
    // next start.
    EXPECT_TRUE(m.MenuChecked(c.chosen));
    EXPECT_FALSE(m.MenuChecked(c.other));
    // Cancel: the look changes only at the next start.
    EXPECT_TRUE(started.empty());
    EXPECT_NE(GetText(m.hwnd), "");
    EXPECT_EQ(Main(), &m);
    CloseMain();
    // Both rounds share one prompter; without clearing, the second would find two messages where
    // it expects one.
    prompter.messages.clear();
  }
}

TEST_F(SkinCommandTest, ChoosingTheCheckedLookAsksNothing) {
  for (const char* stored : {"", "1"}) {
    SCOPED_TRACE(stored);
    SetSetting("Skin", stored);
    SetSetting("GameVersion", "11+");
    MainWindow& m = OpenMain();
    int checked = *stored ? mi::外观简约 : mi::外观默认;
    RunCommand(m, checked, 0);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(Setting("Skin"), stored);
    EXPECT_TRUE(m.MenuChecked(checked));
    CloseMain();
  }
}

TEST_F(SkinCommandTest, OkRestartsWithTheTitleCleared) {
  SetSetting("GameVersion", "11+");
  MainWindow& m = OpenMain();
  // The handle is copied because the window is gone by the end, and m should not be used after
  // that.
  HWND main = m.hwnd;
  prompter.answers = {IDOK};
  RunCommand(m, mi::外观简约, 0);
  EXPECT_EQ(Setting("Skin"), "1");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], settings::ExePath());
  EXPECT_EQ(GetText(main), "");
  // The window outlives the command with its title already cleared and is destroyed only once the
  // waiting messages run, so the title has to be checked before this line.
  PumpPendingMessages();
  EXPECT_FALSE(IsWindow(main));
}

}  // namespace
}  // namespace lk
