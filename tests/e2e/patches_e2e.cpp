// The script patches of the real program, driven from outside: mods dragged onto
// "MOD自动安装" with OLE drag and drop, the one-key save through its setup window, and
// keep-save with its notice.
#include <windows.h>

#include <minizip/zip.h>
#include <minizip/iowin32.h>
#include <ole2.h>

#include <string>

#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "common/hdrop.h"
#include "e2e/driver.h"

namespace lk::e2e {
namespace {

const std::string kPrompt = "将需要添加的MOD拖入这里";

// ASSERT_TRUE needs a void function, and a failure leaves just this helper: the calling test is
// marked as failed but goes on.
void PutFile(const std::string& path, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes)) << path; }
// The result of the read is dropped, so tests that care whether a file exists ask FileExists
// instead.
std::string Bytes(const std::string& path) {
  std::string s;
  ReadFileBytes(path, s);
  return s;
}

// Gives each test a game folder of its own, with GamePath pointing at it. The App is a local of
// each test, so it is destroyed before TearDown removes the folders.
class PatchesE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // DoDragDrop needs OLE initialized on the calling thread; TearDown balances this call.
    OleInitialize(nullptr);
    ResetDataFolder();
    root = MakeGameRoot("patches", {"data", "data\\scripts", "mods", "drops"});
    WriteSetting("GamePath", root);
    WriteSetting("GameVersion", "11+");
  }
  void TearDown() override {
    RemoveTree(root);
    ResetDataFolder();
    OleUninitialize();
  }

  // Ends with a backslash, so file names are appended directly.
  std::string Scripts() const { return root + "\\data\\scripts\\"; }

  std::string root;
};

TEST_F(PatchesE2E, FolderAndZipDraggedOntoTheDropAreaAreInstalled) {
  std::string folder = root + "\\drops\\Folder Mod";
  CreateDir(folder);
  PutFile(folder + "\\modinfo.lua", "name = \"folder\"");
  std::string zip = root + "\\drops\\zipped.zip";
  {
    zlib_filefunc64_def io;
    // The W variant makes minizip treat the path pointer as wide characters, so zipOpen2_64 below
    // must be given a wchar_t string.
    fill_win32_filefunc64W(&io);
    std::wstring wzip = W(zip);
    zipFile z = zipOpen2_64(wzip.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    ASSERT_NE(z, nullptr);
    zip_fileinfo info{};
    // The folder inside the archive differs from the archive's own name: the mod must end up as
    // "ZipMod", not "zipped".
    ASSERT_EQ(zipOpenNewFileInZip64(z, "ZipMod/modinfo.lua", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, "name = \"zip\"", 12), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    // Closing writes the archive's central directory; until then the file isn't a readable zip, so
    // this must precede the drag.
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
  }

  App app;
  HWND main = app.StartShown();
  ASSERT_TRUE(main);
  HWND label = Control(main, mw::标签8);
  EXPECT_EQ(Text(label), kPrompt);
  // The drop area is registered just after the window shows (OLE marks the window).
  ASSERT_TRUE(WaitFor([&] { return GetPropW(main, L"OleDropTargetInterface") != nullptr; }))
      << "no drop area on the window";

  // The player drags both from the shell and lets go over the prompt.
  SetForegroundWindow(main);
  RECT r;
  GetWindowRect(label, &r);
  // OLE looks for the drop target under the cursor, so the cursor is put on the middle of the
  // label. Both calls use screen coordinates: edges at 100 and 300 give x = 200.
  SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  IDataObject* data = test::NewHdropData({W(folder), W(zip)});
  IDropSource* source = test::NewDroppingSource();
  DWORD effect = DROPEFFECT_NONE;
  HRESULT hr = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
  source->Release();
  data->Release();
  EXPECT_EQ(hr, DRAGDROP_S_DROP);
  // Copy and move were both offered; the target has to pick copy, since a move would entitle the
  // source to delete the player's files.
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);

  EXPECT_TRUE(WaitFor([&] { return Text(label) == "安装完毕。"; })) << Text(label);
  EXPECT_EQ(Bytes(root + "\\mods\\Folder Mod\\modinfo.lua"), "name = \"folder\"");
  EXPECT_EQ(Bytes(root + "\\mods\\ZipMod\\modinfo.lua"), "name = \"zip\"");
  // There was no settings file before, so the leading line break shows that a registration is
  // added as a break plus its line. The order is that of the dropped paths.
  EXPECT_EQ(Bytes(root + "\\mods\\modsettings.lua"),
            "\r\nModManager:AddMod(\"Folder Mod\")\r\nModManager:AddMod(\"ZipMod\")");
  EXPECT_FALSE(IsDir(DataFolder() + "\\mods_tmp"));
  // Three seconds later the prompt is back.
  EXPECT_TRUE(WaitFor([&] { return Text(label) == kPrompt; }, 20000)) << Text(label);

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

TEST_F(PatchesE2E, OneKeySaveInstalledThroughItsSetupWindowAndUninstalled) {
  const std::string original = "require(\"mods\")\n\nlocal function Start()\nend\n\nStart()\n";
  PutFile(Scripts() + "main.lua", original);
  App app;
  HWND main = app.StartShown();
  ASSERT_TRUE(main);

  Click(Control(main, mw::按钮_嵌入));
  HWND setup = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (setup = app.Window(kOneKeySetupClass, true)) != nullptr; }));
  // The index counts from zero, so 4 is the fifth entry. CB_SETCURSEL sends the parent no
  // selection notice.
  SendMessageW(Control(setup, ok::组合框_OKS), CB_SETCURSEL, 4, 0);  // F5
  Click(Control(setup, ok::单选框2));                                // "11版及以下"
  // Confirming before the radio button is checked could install with the other choice.
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(Control(setup, ok::单选框2), BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  Click(Control(setup, ok::按钮1));  // "确认嵌入"
  ExpectMessage(app, "嵌入成功。", IDOK);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(setup); }));

  std::string script = Bytes(Scripts() + "OneKeySave.lua");
  EXPECT_NE(script.find("KEY_F5"), std::string::npos) << script;
  EXPECT_NE(script.find("latest"), std::string::npos) << script;
  EXPECT_EQ(Bytes(Scripts() + "main.lua"), original + "\r\nrequire(\"OneKeySave\");\r\n");
  // The backup must hold the bytes from before the require line was added.
  EXPECT_EQ(Bytes(Scripts() + "main.ManagerBak"), original);

  Click(Control(main, mw::按钮_卸载));
  ExpectMessage(app, "确定卸载?", IDOK);
  ExpectMessage(app, "卸载成功。", IDOK);
  std::string after = Bytes(Scripts() + "main.lua");
  EXPECT_EQ(after.find("OneKeySave"), std::string::npos) << after;
  // Compares just the leading part, so line breaks left behind after the original text are
  // accepted. A file cut short still fails, as substr then returns less than the original.
  EXPECT_EQ(after.substr(0, original.size()), original);

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

// An older release's one-key save is taken out at start, but never while main.lua cannot
// be rewritten: the game would require a script that is gone and fail to load.
TEST_F(PatchesE2E, OldOneKeySaveGoesOnlyOnceMainLuaCanBeRewritten) {
  const std::string original = "require(\"mods\")\n\nlocal function Start()\nend\n\nStart()\n";
  const std::string hooked = original + "\r\nrequire(\"OneKeySave\");\r\n";
  const std::string older = "TheInput:AddKeyUpHandler(KEY_F5, function() SaveGame() end)\n";
  PutFile(Scripts() + "main.lua", hooked);
  PutFile(Scripts() + "OneKeySave.lua", older);
  {
    // Another program holds main.lua open without sharing.
    HANDLE held = CreateFileW(W(Scripts() + "main.lua").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    App app;
    // Start is used instead of StartShown because the message box has to be answered before the
    // test waits for the main window.
    ASSERT_TRUE(app.Start());
    ExpectMessage(app, "无法读取文件，什么也没有写入:\r\n" + Scripts() + "main.lua", IDOK);
    HWND main = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (main = app.Main()) && IsWindowVisible(main); }));
    // The handle shares nothing, so even this test couldn't read main.lua until it is closed.
    CloseHandle(held);
    // Both files must be untouched: the hook and the script it requires stay together or go
    // together.
    EXPECT_EQ(Bytes(Scripts() + "main.lua"), hooked);
    EXPECT_EQ(Bytes(Scripts() + "OneKeySave.lua"), older);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(app.WaitExit());
  }
  // A second start with the same files, now that main.lua is free: this time the hook and the
  // script both go.
  App app;
  ASSERT_TRUE(app.Start());
  ExpectMessage(app, "旧版一键存档已卸载。\r\n如需继续使用，请重新嵌入。", IDOK);
  HWND main = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (main = app.Main()) && IsWindowVisible(main); }));
  EXPECT_EQ(Bytes(Scripts() + "main.lua"), original);
  EXPECT_FALSE(FileExists(Scripts() + "OneKeySave.lua"));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

// The one-key save buttons refuse what would break the game or only look done: a slot
// button without its script, install and uninstall on an empty main.lua.
TEST_F(PatchesE2E, OneKeySaveButtonsSayWhatFailed) {
  const std::string hooked = "require(\"mods\")\nStart()\n\r\nrequire(\"OneKeySave\");\r\n";
  const std::string script =
      "--new\nTheInput:AddKeyUpHandler(KEY_F5, function()\n    SaveGame(\"survival_1\")\n  end\n)\n";
  PutFile(Scripts() + "main.lua", hooked);
  PutFile(Scripts() + "OneKeySave.lua", script);
  App app;
  HWND main = app.StartShown();
  ASSERT_TRUE(main);
  HWND slot3 = Control(main, mw::按钮9);
  // The script is deleted only once the slot button is enabled, so the click reaches a live button
  // and finds the file missing.
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(slot3); }));

  RemoveFile(Scripts() + "OneKeySave.lua");
  Click(slot3);
  ExpectMessage(app, "更换失败。\r\n一键存档脚本不存在或无法识别，请重新嵌入:\r\n" + Scripts() + "OneKeySave.lua", IDOK);
  // The refused change must not create the script either.
  EXPECT_FALSE(FileExists(Scripts() + "OneKeySave.lua"));

  const std::string notScripts = "游戏脚本不存在或为空，请检查游戏根目录。\r\n什么也没有写入:\r\n" + Scripts() + "main.lua";
  // Emptied while the program runs, so the refusals below depend on the file's state at the click,
  // not at the start.
  PutFile(Scripts() + "main.lua", "");
  Click(Control(main, mw::按钮_嵌入));
  ExpectMessage(app, notScripts, IDOK);
  // The refusal has to come instead of the setup window, not after it.
  EXPECT_EQ(app.Window(kOneKeySetupClass), nullptr);
  Click(Control(main, mw::按钮_卸载));
  ExpectMessage(app, notScripts, IDOK);
  EXPECT_EQ(Bytes(Scripts() + "main.lua"), "");
  EXPECT_FALSE(FileExists(Scripts() + "OneKeySave.lua"));
  // An empty main.lua must not be backed up, as nothing was changed.
  EXPECT_FALSE(FileExists(Scripts() + "main.ManagerBak"));

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

TEST_F(PatchesE2E, KeepSaveInstalledAfterItsNotice) {
  const std::string logic =
      "function OnPlayerDeath()\n"
      "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\n"
      "\t\tSaveGameIndex:EraseCurrent()\n"
      "\telse\n"
      "\tend\n"
      "end\n";
  PutFile(Scripts() + "gamelogic.lua", logic);
  App app;
  HWND main = app.StartShown();
  ASSERT_TRUE(main);

  Click(Control(main, mw::按钮_嵌入2));
  HWND notice = app.WaitMessageBox();
  ASSERT_TRUE(notice);
  EXPECT_EQ(Text(notice), "注意事项");
  Answer(notice, IDOK);
  // Waits for the notice to go, so that the next ExpectMessage doesn't meet the box already
  // answered.
  WaitFor([&] { return !IsWindow(notice); });
  ExpectMessage(app, "嵌入成功。", IDOK);
  // The erase line is cut together with the line break on either side, and the marker with its own
  // breaks takes its place, so "then" is followed directly by "\r\n\r\n--CancelFileErase". A
  // second marker is appended at the end of the file.
  EXPECT_EQ(Bytes(Scripts() + "gamelogic.lua"),
            "function OnPlayerDeath()\n"
            "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\r\n\r\n--CancelFileErase\r\n\r\n"
            "\telse\n"
            "\tend\n"
            "end\n"
            "\r\n--larderkeepGameVerCheck_CEF\r\n");
  // The backup holds exactly the bytes cut out, both line breaks included, so putting them in
  // place of the marker and its breaks gives the original text again.
  EXPECT_EQ(Bytes(DataFolder() + "\\CancelEraseFile.bak"), "\n\t\tSaveGameIndex:EraseCurrent()\n");

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

}  // namespace
}  // namespace lk::e2e
