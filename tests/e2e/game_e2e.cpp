// The save-folder choice and the game start of the real program, driven from outside.
#include "common/test_util.h"
#include <windows.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/ids.h"
#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/wintext.h"
#include "e2e/driver.h"
#include "game/process.h"

namespace lk::e2e {
namespace {

using testutil::ReadShared;
using testutil::SamePath;
std::string Documents() { return testutil::DocumentsFolder(); }

std::wstring FromUtf8(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), w.data(), n);
  return w;
}

class GameE2E : public ::testing::Test {
 protected:
  void SetUp() override { ResetDataFolder(); }
  void TearDown() override {
    // Every fake game, also one whose start the test never saw.
    proc::ForEachProcess([](DWORD pid, const std::string& name) {
      if (EqualsNoCase(name, proc::kGameExe)) {
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
          TerminateProcess(h, 1);
          WaitForSingleObject(h, 10000);
          CloseHandle(h);
        }
      }
      return true;
    });
    // Only what this test made, deepest last made first.
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) RemoveTree(*it);
    ResetDataFolder();
  }

  // Creates each missing folder of the chain and remembers it for clean-up.
  void MakeFolders(const std::vector<std::string>& chain) {
    for (const std::string& f : chain)
      if (!IsDir(f) && CreateDir(f)) made_.push_back(f);
  }

  std::vector<std::string> made_;
};

TEST_F(GameE2E, FirstStartWithBeta11ShowsWhetherASaveExists) {
  const std::string klei = Documents() + "\\Klei";
  const std::string save = klei + "\\DoNotStarve\\save";
  MakeFolders({klei, klei + "\\DoNotStarve", save});
  ASSERT_TRUE(IsDir(save));

  App app;
  ASSERT_TRUE(app.Start());
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = app.Window(kPathDialogClass, true)) != nullptr; }));
  HWND beta11 = Control(dialog, pd::单选框1);
  Click(beta11);
  ASSERT_TRUE(WaitFor([&] { return SendMessageW(beta11, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  Click(Control(dialog, pd::按钮1));

  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  EXPECT_FALSE(IsWindowVisible(dialog));
  EXPECT_EQ(ReadSetting("GameVersion"), "11+");
  HWND label = Control(main, mw::标签1);
  EXPECT_TRUE(WaitFor([&] { return Text(label) == "获取成功"; })) << Text(label);

  // Without the save folder the same label says that nothing was saved yet.
  RemoveTree(save);
  EXPECT_TRUE(WaitFor([&] { return Text(label) == "未曾存档"; })) << Text(label);

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

TEST_F(GameE2E, RunButtonStartsTheGameThroughTheLauncher) {
  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  // 運 ends in the byte 0x5C in GBK.
  const std::string root = A(tmp) + "lk e2e 饥荒運行 " + std::to_string(GetCurrentProcessId());
  const std::string bin = root + "\\bin";
  RemoveTree(root);
  MakeFolders({root, bin});
  ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\dontstarve_steam.exe").c_str(),
                        W(bin + "\\dontstarve_steam.exe").c_str(), FALSE));
  WriteSetting("GamePath", root);
  WriteSetting("GameVersion", "11+");

  App app;
  ASSERT_TRUE(app.Start());
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  EXPECT_EQ(Text(Control(main, mw::按钮_重启游戏)).rfind("运行/重启游戏", 0), 0u);
  Click(Control(main, mw::按钮_重启游戏));

  ASSERT_TRUE(WaitFor([&] { return FileExists(bin + "\\fake_cwd.txt"); }, 20000));
  // The program runs elsewhere; only the launcher hands the game its bin folder.
  std::wstring cwd = FromUtf8(ReadShared(bin + "\\fake_cwd.txt"));
  EXPECT_TRUE(SamePath(cwd, W(bin))) << ReadShared(bin + "\\fake_cwd.txt");
  std::string launcher;
  ASSERT_TRUE(ReadFileBytes(BuildDir() + "\\Larderkeep_DSLauncher.exe", launcher));
  EXPECT_EQ(ReadShared(bin + "\\Larderkeep_DSLauncher.exe"), launcher);

  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

}  // namespace
}  // namespace lk::e2e
