// The file primitives under a scanner's moment: a file held for a moment is waited out,
// a file that stays held still fails and says why.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/wintext.h"
#include "win/support.h"

namespace lk {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Opens a file with no sharing at all, as a scanner does, and lets it go after a while
// from a thread of its own (never, when releaseAfterMs is 0).
class Held {
 public:
  Held(const std::string& path, DWORD releaseAfterMs) : after_(releaseAfterMs) {
    h_ = CreateFileW(W(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(h_, INVALID_HANDLE_VALUE) << path;
    if (after_) thread_ = CreateThread(nullptr, 0, Release, this, 0, nullptr);
  }
  ~Held() {
    if (thread_) {
      WaitForSingleObject(thread_, INFINITE);
      CloseHandle(thread_);
    } else if (h_ != INVALID_HANDLE_VALUE) {
      CloseHandle(h_);
    }
  }

 private:
  static DWORD WINAPI Release(void* p) {
    auto* self = static_cast<Held*>(p);
    Sleep(self->after_);
    CloseHandle(self->h_);
    return 0;
  }
  HANDLE h_ = INVALID_HANDLE_VALUE;
  HANDLE thread_ = nullptr;
  DWORD after_;
};

class RetryTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetRetryBudgetForTests(saved);
    SetWriteFaultForTests(nullptr);
  }
  DWORD saved = RetryBudgetMs();
  TempDir dir{"retry"};
};

// Each operation with the file it touches; check says whether it did its work.
struct Op {
  const char* what;
  std::function<void(const TempDir&)> prepare;
  std::string held;  // relative to the folder
  std::function<bool(const TempDir&)> run;
  std::function<bool(const TempDir&)> done;
};

std::vector<Op> Ops() {
  return {
      {"replace a file", [](const TempDir& d) { WriteFile(d / "f.txt", "old"); }, "f.txt",
       [](const TempDir& d) { return WriteFileAtomic(d / "f.txt", "new"); },
       [](const TempDir& d) { return ReadFile(d / "f.txt") == "new"; }},
      {"rename a file", [](const TempDir& d) { WriteFile(d / "a.txt", "a"); }, "a.txt",
       [](const TempDir& d) { return MovePath(d / "a.txt", d / "b.txt"); },
       [](const TempDir& d) { return ReadFile(d / "b.txt") == "a" && !FileExists(d / "a.txt"); }},
      {"delete a file", [](const TempDir& d) { WriteFile(d / "a.txt", "a"); }, "a.txt",
       [](const TempDir& d) { return RemoveFile(d / "a.txt"); },
       [](const TempDir& d) { return !FileExists(d / "a.txt"); }},
      {"remove a tree", [](const TempDir& d) { CreateDir(d / "t"); CreateDir(d / "t\\s"); WriteFile(d / "t\\s\\x", "x"); },
       "t\\s\\x", [](const TempDir& d) { return RemoveTree(d / "t"); },
       [](const TempDir& d) { return !IsDir(d / "t"); }},
      {"copy a tree", [](const TempDir& d) { CreateDir(d / "src"); WriteFile(d / "src\\save", "progress"); },
       "src\\save", [](const TempDir& d) { return CopyFolder(d / "src", d / "dst"); },
       [](const TempDir& d) { return ReadFile(d / "dst\\save") == "progress"; }},
  };
}

TEST_F(RetryTest, AFileHeldForAMomentIsWaitedOut) {
  SetRetryBudgetForTests(kRetryBudgetMs);
  for (const Op& op : Ops()) {
    SCOPED_TRACE(op.what);
    TempDir d{"moment"};
    op.prepare(d);
    bool ok;
    {
      Held held(d / op.held, 200);
      ok = op.run(d);
    }
    EXPECT_TRUE(ok);
    EXPECT_TRUE(op.done(d));
  }
}

TEST_F(RetryTest, AFileThatStaysHeldStillFailsAndSaysWhy) {
  SetRetryBudgetForTests(100);
  for (const Op& op : Ops()) {
    SCOPED_TRACE(op.what);
    TempDir d{"stays"};
    op.prepare(d);
    Held held(d / op.held, 0);
    EXPECT_FALSE(op.run(d));
    DWORD e = GetLastError();
    EXPECT_TRUE(e == ERROR_SHARING_VIOLATION || e == ERROR_ACCESS_DENIED) << e;
    EXPECT_FALSE(op.done(d));
  }
  // The replaced file keeps its old content and no temporary file is left beside it.
  TempDir d{"kept"};
  WriteFile(d / "f.txt", "old");
  {
    Held held(d / "f.txt", 0);
    EXPECT_FALSE(WriteFileAtomic(d / "f.txt", "new"));
  }
  EXPECT_EQ(ReadFile(d / "f.txt"), "old");
  EXPECT_FALSE(FileExists(d / "f.txt.lktmp"));
}

// Only the errors of a passing look are tried again; a read-only file refuses for good.
TEST_F(RetryTest, OnlyPassingRefusalsAreTriedAgain) {
  SetRetryBudgetForTests(60);
  struct Case {
    DWORD error;
    bool readOnly;
    bool again;
  } cases[] = {
      {ERROR_SHARING_VIOLATION, false, true},
      {ERROR_LOCK_VIOLATION, false, true},
      {ERROR_ACCESS_DENIED, false, true},
      {ERROR_ACCESS_DENIED, true, false},
      {ERROR_FILE_NOT_FOUND, false, false},
      {ERROR_DISK_FULL, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.error) + (c.readOnly ? " read-only" : ""));
    WriteFile(dir / "f.txt", "old");
    if (c.readOnly) SetFileAttributesW(W(dir / "f.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    int attempts = 0;
    SetWriteFaultForTests([&](const std::wstring& path) -> DWORD {
      if (path != W(dir / "f.txt")) return 0;
      ++attempts;
      return c.error;
    });
    EXPECT_FALSE(RemoveFile(dir / "f.txt"));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(attempts > 1, c.again) << attempts;
    SetWriteFaultForTests(nullptr);
    SetFileAttributesW(W(dir / "f.txt").c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  // A refusal that ends within the budget is no failure.
  int left = 3;
  SetWriteFaultForTests([&](const std::wstring& path) -> DWORD {
    return path == W(dir / "g.txt") && left-- > 0 ? ERROR_SHARING_VIOLATION : 0;
  });
  EXPECT_TRUE(WriteFileAtomic(dir / "g.txt", "new"));
  EXPECT_EQ(ReadFile(dir / "g.txt"), "new");
}

}  // namespace
}  // namespace lk
