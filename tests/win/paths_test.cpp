// Folders whose path GBK cannot hold, long folders from the folder dialog, and folders
// opened in the shell: every such folder is either used whole or refused with a message.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/wintext.h"
#include "game/game.h"
#include "saves/backups.h"
#include "saves/path_dialog.h"
#include "saves/saves.h"
#include "support.h"

namespace lk::test {
namespace {

const std::wstring kHangul = L"\uD55C\uAE00";           // 한글
const std::wstring kEmoji = L"\U0001F600";              // a surrogate pair
const std::wstring kAngstrom = L"\u00C5ngstr\u00F6m";  // letters GBK lacks

TEST(GbkConversion, RefusesEveryCharacterGbkLacks) {
  struct Row {
    std::wstring text;
    bool held;
    std::string gbk;
  } rows[] = {
      {L"", true, ""},
      {L"C:\\Games\\DS", true, "C:\\Games\\DS"},
      {L"D:\\\u9965\u8352\u904B\u884C", true, "D:\\饥荒運行"},  // 運: trail byte 0x5C
      {L"D:\\caf\u00E9", true, "D:\\café"},                   // é is a GBK letter
      {L"D:\\" + kHangul, false, ""},
      {L"D:\\" + kEmoji + L"\\save", false, ""},
      {L"D:\\" + kAngstrom, false, ""},
  };
  for (const Row& r : rows) {
    std::string out = "left over";
    EXPECT_EQ(ToGbk(r.text, out), r.held) << A(r.text);
    EXPECT_EQ(out, r.gbk) << A(r.text);
  }
  // Shown with a '?' for each character GBK lacks.
  EXPECT_EQ(GbkForDisplay(L"D:\\" + kHangul + L"\\save"), "D:\\??\\save");
}

// Refusal the player sees for a folder GBK cannot hold.
std::string Refusal(const std::string& what, const std::wstring& path) {
  return "无法使用" + what + ":\r\n" + GbkForDisplay(path) + "\r\n它的路径含有GBK编码无法表示的字符(如韩文、表情符号)。";
}

class PathsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetShellOpenerForTests([this](const std::string& target) { opened.push_back(target); });
  }
  void TearDown() override {
    SetShellOpenerForTests(nullptr);
    AppTest::TearDown();
  }
  // A real folder named with characters GBK lacks, under a temporary folder.
  std::wstring MakeWideFolder(const TempDir& dir, const std::wstring& name) {
    std::wstring path = W(dir.path()) + L"\\" + name;
    EXPECT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    return path;
  }
  std::vector<std::string> opened;
};

// Every folder chooser: a chosen folder GBK cannot hold is named and refused, and
// nothing is stored or changed, as when the dialog is cancelled.
TEST_F(PathsTest, EveryChooserRefusesAFolderGbkCannotHold) {
  TempDir dir;
  const std::wstring hangul = MakeWideFolder(dir, kHangul);
  const std::wstring emoji = MakeWideFolder(dir, L"save " + kEmoji);
  // A game root that holds the game: only its name is wrong.
  CreateDirectoryW((hangul + L"\\bin").c_str(), nullptr);
  HANDLE game = CreateFileW((hangul + L"\\bin\\dontstarve_steam.exe").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_NEW, 0, nullptr);
  ASSERT_NE(game, INVALID_HANDLE_VALUE);
  CloseHandle(game);

  OpenMain();
  SetSetting("ScreenshotPath", "D:\\shots\\");
  SetSetting("SaveFilePath", "D:\\Steam\\userdata\\1\\219740\\");
  SetSetting("GameVersion", "11+");
  settings::Write(settings::DefaultFile(), settings::kSection, "iniPath", "");
  CloseMain();
  OpenMain();
  const saves::SaveLocation before = mw->saves.loc;

  struct Row {
    const char* name;
    std::function<void()> choose;
    const char* after;  // the chooser's own reply
    std::function<void()> unchanged;
  } rows[] = {
      {"custom backup folder", [&] { RunCommand(*mw, mi::自定义); }, "设置失败。",
       [&] {
         EXPECT_EQ(Setting("BackUpMode"), "0");
         EXPECT_EQ(Setting("BackUpPath"), "");
         EXPECT_EQ(saves::BackupFolder(mw->saves), before.saveParent);
       }},
      {"screenshot folder", [&] { RunCommand(*mw, mi::截图路径设置); }, "设置失败。",
       [&] { EXPECT_EQ(Setting("ScreenshotPath"), "D:\\shots\\"); }},
      {"game root",
       [&] {
         prompter.answers = {IDOK};
         EXPECT_FALSE(saves::AskGameRoot(mw->game));
       },
       "设置失败。",
       [&] {
         EXPECT_EQ(mw->game.gameRoot, "");
         EXPECT_EQ(Setting("GamePath"), "");
         EXPECT_FALSE(ExistsW(hangul + L"\\bin\\Larderkeep_DSLauncher.exe"));
       }},
      {"genuine save folder", [&] { SendMessageW(GetDlgItem(saves::PathDialog(mw->saves), pd::单选框5), BM_CLICK, 0, 0); },
       nullptr,
       [&] {
         EXPECT_EQ(Setting("GameVersion"), "11+");
         EXPECT_EQ(Setting("SaveFilePath"), "D:\\Steam\\userdata\\1\\219740\\");
         EXPECT_EQ(mw->saves.loc.saveParent, before.saveParent);
       }},
      {"settings folder", [&] { RunCommand(*mw, mi::配置存放路径修改); }, "设置失败。",
       [&] {
         EXPECT_EQ(settings::Read(settings::DefaultFile(), settings::kSection, "iniPath"), "");
         EXPECT_TRUE(started.empty());
       }},
  };
  for (const Row& r : rows) {
    for (const std::wstring& folder : {hangul, emoji}) {
      SCOPED_TRACE(std::string(r.name) + " " + GbkForDisplay(folder));
      prompter.messages.clear();
      prompter.wideFolders = {folder};
      r.choose();
      std::vector<std::string> texts;
      for (const auto& m : prompter.messages) texts.push_back(m.text);
      auto refusal = std::find(texts.begin(), texts.end(), Refusal("所选的文件夹", folder));
      ASSERT_NE(refusal, texts.end()) << prompter.LastText();
      EXPECT_EQ(prompter.messages[refusal - texts.begin()].title, "错误");
      if (r.after) {
        EXPECT_EQ(prompter.LastText(), r.after);
      }
      EXPECT_TRUE(prompter.wideFolders.empty());
      r.unchanged();
    }
  }
}

// Redirects the user's Documents folder (User Shell Folders) and puts it back.
class DocumentsRedirect {
 public:
  explicit DocumentsRedirect(const std::wstring& folder) {
    RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    DWORD type = 0, size = sizeof old_;
    had_ = RegQueryValueExW(key_, L"Personal", nullptr, &type, (BYTE*)old_, &size) == ERROR_SUCCESS;
    oldType_ = type;
    oldSize_ = size;
    RegSetValueExW(key_, L"Personal", 0, REG_EXPAND_SZ, (const BYTE*)folder.c_str(),
                   (DWORD)((folder.size() + 1) * sizeof(wchar_t)));
  }
  ~DocumentsRedirect() {
    if (had_)
      RegSetValueExW(key_, L"Personal", 0, oldType_, (const BYTE*)old_, oldSize_);
    else
      RegDeleteValueW(key_, L"Personal");
    RegCloseKey(key_);
  }

 private:
  static constexpr const wchar_t* kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  HKEY key_ = nullptr;
  bool had_ = false;
  DWORD oldType_ = 0, oldSize_ = 0;
  wchar_t old_[1024] = {};
};

// Beta 11 keeps its saves under Documents: a Documents folder GBK cannot hold is named,
// and no folder is taken in its place (no status, no backup of another folder).
TEST_F(PathsTest, DocumentsGbkCannotHoldIsNamedAndNothingIsBackedUp) {
  TempDir dir;
  for (const std::wstring& name : {L"\uBB38\uC11C " + kHangul, L"docs " + kEmoji}) {
    const std::wstring documents = MakeWideFolder(dir, name);
    SCOPED_TRACE(GbkForDisplay(documents));
    // What the game would have written there.
    for (const wchar_t* sub : {L"\\Klei", L"\\Klei\\DoNotStarve", L"\\Klei\\DoNotStarve\\save"})
      CreateDirectoryW((documents + sub).c_str(), nullptr);
    DocumentsRedirect redirect(documents);
    wchar_t shell[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, shell, CSIDL_PERSONAL, FALSE));
    ASSERT_EQ(std::wstring(shell), documents) << "the redirect did not take";

    OpenMain();
    prompter.messages.clear();
    SendMessageW(GetDlgItem(saves::PathDialog(mw->saves), pd::单选框1), BM_CLICK, 0, 0);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, Refusal("文档文件夹", documents));
    EXPECT_EQ(GetText(GetDlgItem(saves::PathDialog(mw->saves), pd::编辑框1)), "");
    EXPECT_EQ(mw->saves.loc.saveParent, "");
    EXPECT_EQ(Setting("GameVersion"), "11+");
    RunTimer(*mw, kStatusTimer);
    EXPECT_EQ(GetText(mw->Ctl(mw::标签1)), "目录无效");
    SendMessageW(mw->Ctl(mw::按钮_备份), BM_CLICK, 0, 0);
    EXPECT_EQ(prompter.LastText(), "您还没有游戏进度。");

    // The next start says so again and keeps no folder either.
    prompter.messages.clear();
    CloseMain();
    OpenMain();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, Refusal("文档文件夹", documents));
    EXPECT_EQ(mw->saves.loc.saveParent, "");
    CloseMain();
    SetSetting("GameVersion", "");
  }
}

// The dialog's answer is taken whole: 259 characters, 513 bytes in GBK.
TEST_F(PathsTest, ChosenFoldersAreTakenWhateverTheirLength) {
  const std::wstring top = L"C:\\" + std::wstring(85, L'\u957F');  // 长
  const std::wstring deep = top + L"\\" + std::wstring(85, L'\u957F') + L"\\" + std::wstring(84, L'\u957F');
  struct Cleanup {
    std::string top;
    ~Cleanup() { RemoveTree(top); }
  } cleanup{A(top)};
  RemoveTree(A(top));
  ASSERT_TRUE(CreateDirectoryW(top.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((top + L"\\" + std::wstring(85, L'\u957F')).c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr));
  const std::string gbk = A(deep);
  ASSERT_GT(gbk.size(), 511u);

  // What the shell's item list of the chosen folder gives back.
  PIDLIST_ABSOLUTE pidl = ILCreateFromPathW(deep.c_str());
  ASSERT_NE(pidl, nullptr);
  EXPECT_EQ(PathOfIdList(pidl), deep);
  ILFree(pidl);

  OpenMain();
  prompter.wideFolders = {deep, deep};
  RunCommand(*mw, mi::自定义);
  EXPECT_EQ(prompter.LastText(), "设置成功。");
  EXPECT_EQ(Setting("BackUpPath"), gbk + "\\");
  EXPECT_EQ(saves::BackupFolder(mw->saves), gbk + "\\");
  RunCommand(*mw, mi::截图路径设置);
  EXPECT_EQ(prompter.LastText(), "设置成功。");
  EXPECT_EQ(Setting("ScreenshotPath"), gbk + "\\");
}

// A folder taken from the settings reaches the shell only when it is an existing folder
// named by its full path: a hand-edited value never starts a program.
TEST_F(PathsTest, OnlyExistingFoldersAreOpened) {
  TempDir dir;
  const std::string folder = dir / TrickyName();
  const std::string program = dir / "tool.exe";
  CreateDir(folder);
  WriteFile(program, "MZ");
  OpenMain();
  CreateDir(programFiles->path() + "\\relative");
  SetCurrentDirectoryW(W(programFiles->path()).c_str());

  struct Row {
    std::string value;
    bool opens;
  } rows[] = {
      {folder + "\\", true},
      {folder, true},
      {program, false},
      {dir / "missing\\", false},
      {"relative", false},  // exists only relative to the current folder
      {"calc", false},
      {"", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    opened.clear();
    prompter.messages.clear();
    SetSetting("ScreenshotPath", r.value);
    RunCommand(*mw, mi::截图路径打开);
    if (r.opens) {
      EXPECT_EQ(opened, std::vector<std::string>{r.value});
      EXPECT_TRUE(prompter.messages.empty());
    } else {
      EXPECT_TRUE(opened.empty());
      ASSERT_EQ(prompter.messages.size(), 1u);
      EXPECT_EQ(prompter.messages[0].title, "错误");
      EXPECT_EQ(prompter.messages[0].text, r.value.empty() ? std::string("尚未设置截图存放路径。")
                                                           : "截图存放路径不是一个存在的文件夹:\r\n" + r.value);
    }

    // The backup folder from the settings, and the save folder: quiet, as ever.
    opened.clear();
    prompter.messages.clear();
    mw->saves.loc.saveParent = r.value;
    mw->saves.backup.customFolder = r.value;
    RunCommand(*mw, mi::打开存档备份目录);
    mw->saves.backup.customFolder.clear();
    SendMessageW(mw->Ctl(mw::按钮_存档目录), BM_CLICK, 0, 0);
    const std::vector<std::string> both = {r.value, r.value};
    EXPECT_EQ(opened, r.opens ? both : std::vector<std::string>());
    EXPECT_TRUE(prompter.messages.empty());
  }
  // The game root is kept without its backslash.
  opened.clear();
  mw->game.gameRoot = folder;
  SendMessageW(mw->Ctl(mw::按钮_游戏目录), BM_CLICK, 0, 0);
  EXPECT_EQ(opened, std::vector<std::string>{folder + "\\"});
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  SetCurrentDirectoryW(temp);
}

}  // namespace
}  // namespace lk::test
