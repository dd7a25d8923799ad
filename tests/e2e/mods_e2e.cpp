// The mod installer of the real program, driven from outside: a drop is taken at once and
// installed afterwards, and a settings file held by another program is reported, never
// replaced.
#include <windows.h>

#include <ole2.h>

#include <string>

#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/handles.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "common/hdrop.h"
#include "e2e/driver.h"

namespace lk::e2e {
namespace {

class ModsE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    OleInitialize(nullptr);
    ResetDataFolder();
    root = MakeGameRoot("mods", {"mods", "drops"});
    WriteSetting("GamePath", root);
    WriteSetting("GameVersion", "11+");  // not a first run: the main window shows
  }
  void TearDown() override {
    RemoveTree(root);
    ResetDataFolder();
    OleUninitialize();
  }

  // The player drags the paths from the shell and lets go over the drop label.
  void DragOnto(HWND main, HWND label, const std::vector<std::wstring>& paths) {
    SetForegroundWindow(main);
    RECT r;
    GetWindowRect(label, &r);
    SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    IDataObject* data = test::NewHdropData(paths);
    IDropSource* source = test::NewDroppingSource();
    DWORD effect = DROPEFFECT_NONE;
    HRESULT hr = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect);
    source->Release();
    data->Release();
    EXPECT_EQ(hr, DRAGDROP_S_DROP);
    EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
  }

  std::string root;
};

TEST_F(ModsE2E, SettingsFileHeldByAnotherProgramIsReportedAndKept) {
  const std::string settings = root + "\\mods\\modsettings.lua";
  const std::string earlier = "ModManager:AddMod(\"Earlier\")";
  ASSERT_TRUE(WriteFileAtomic(settings, earlier));
  std::string mod = root + "\\drops\\My Mod";
  CreateDir(mod);
  ASSERT_TRUE(WriteFileAtomic(mod + "\\modinfo.lua", "name = \"mine\""));

  App app;
  HWND main = app.StartShown();
  ASSERT_TRUE(main);
  HWND label = Control(main, mw::标签8);
  ASSERT_TRUE(WaitFor([&] { return GetPropW(main, L"OleDropTargetInterface") != nullptr; }))
      << "no drop area on the window";

  {
    // Another program holds the file with no sharing.
    Handle held(CreateFileW(W(settings).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    // The drop returns before the install has read anything: the error comes afterwards.
    DragOnto(main, label, {W(mod)});
    ExpectMessage(app, "无法读取文件，什么也没有写入:\r\n" + settings, IDOK);
    EXPECT_TRUE(WaitFor([&] { return Text(label) == "安装失败。"; })) << Text(label);
  }
  EXPECT_FALSE(IsDir(root + "\\mods\\My Mod"));
  std::string kept;
  ReadFileBytes(settings, kept);
  EXPECT_EQ(kept, earlier);

  // Once the file is free, the same drop installs the mod beside the earlier registration.
  DragOnto(main, label, {W(mod)});
  EXPECT_TRUE(WaitFor([&] { return Text(label) == "安装完毕。"; })) << Text(label);
  ReadFileBytes(settings, kept);
  EXPECT_EQ(kept, earlier + "\r\nModManager:AddMod(\"My Mod\")");
  EXPECT_TRUE(FileExists(root + "\\mods\\My Mod\\modinfo.lua"));
  EXPECT_FALSE(IsDir(root + "\\mods\\~larderkeep_install"));

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

}  // namespace
}  // namespace lk::e2e
