// The one folder copy that backups and the mod installer share.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/wintext.h"
#include "win/support.h"

namespace lk::test {
namespace {

DWORD Attributes(const std::string& path) { return GetFileAttributesW(W(path).c_str()); }

// Two folders of files, a hidden sub-folder and a read-only file; GBK names with a 0x5C byte.
void MakeSource(const std::string& src) {
  CreateDir(src);
  WriteFile(src + "\\a.txt", "a");
  CreateDir(src + "\\" + TrickyName());
  WriteFile(src + "\\" + TrickyName() + "\\b.txt", "b");
  WriteFile(src + "\\" + TrickyName() + "\\c.txt", "c");
  SetFileAttributesW(W(src + "\\" + TrickyName()).c_str(), FILE_ATTRIBUTE_HIDDEN);
  WriteFile(src + "\\ro.txt", "r");
  SetFileAttributesW(W(src + "\\ro.txt").c_str(), FILE_ATTRIBUTE_READONLY);
}

TEST(CopyFolderTest, StoppableCopyKeepsTheSameAttributesAsThePlainOne) {
  TempDir dir;
  MakeSource(dir / "src");
  for (bool stoppable : {false, true}) {
    SCOPED_TRACE(stoppable ? "with a stop" : "plain");
    std::string dst = dir / (stoppable ? "dst2" : "dst1");
    bool ok = stoppable ? CopyFolder(dir / "src", dst, [] { return false; }) : CopyFolder(dir / "src", dst);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ReadFile(dst + "\\a.txt"), "a");
    EXPECT_EQ(ReadFile(dst + "\\" + TrickyName() + "\\c.txt"), "c");
    EXPECT_TRUE(Attributes(dst + "\\" + TrickyName()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(Attributes(dst + "\\ro.txt") & FILE_ATTRIBUTE_READONLY);
  }
}

TEST(CopyFolderTest, AStopEndsTheCopyAsAFailureAndTheHookSeesIt) {
  TempDir dir;
  MakeSource(dir / "src");
  int copied = 0;
  bool stopNow = false;
  bool hookSawStop = false;
  SetCopyHookForTests([&](const std::string&, const std::function<bool()>& stopping) {
    if (++copied == 2) {  // the closing program, just as the second file is copied
      stopNow = true;
      hookSawStop = stopping();
    }
  });
  EXPECT_FALSE(CopyFolder(dir / "src", dir / "dst", [&] { return stopNow; }));
  SetCopyHookForTests(nullptr);
  EXPECT_EQ(copied, 2) << "no file is started once the copy is stopped";
  EXPECT_TRUE(hookSawStop);

  // A copy without a stop never stops, whatever a hook does.
  copied = 0;
  SetCopyHookForTests([&](const std::string&, const std::function<bool()>& stopping) {
    EXPECT_FALSE(stopping());
    ++copied;
  });
  EXPECT_TRUE(CopyFolder(dir / "src", dir / "dst3"));
  SetCopyHookForTests(nullptr);
  EXPECT_EQ(copied, 4);
}

}  // namespace
}  // namespace lk::test
