#pragma once
// Shared by the backup tests: a main window pointed at a save folder of our own, folder
// trees written and read back whole, and a file held open so that it cannot be copied.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "base/ids.h"
#include "app/main_window.h"
#include "base/clock.h"
#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/wintext.h"
#include "saves/backup_files.h"
#include "saves/backup_list.h"
#include "saves/backup_tip.h"
#include "saves/checked_copy.h"
#include "base/uitask.h"
#include "saves/backup_work.h"
#include "saves/backups.h"
#include "saves/path_dialog.h"
#include "support.h"

namespace lk::test {

// Relative path -> bytes; a path ending with a backslash is an (empty) folder.
using Tree = std::map<std::string, std::string>;

// Creates every folder on the way to path (split on real backslashes only).
inline void MakeDirs(const std::string& path) {
  for (size_t i = 3; i < path.size(); ++i) {
    if ((unsigned char)path[i] >= 0x81) {
      ++i;
      continue;
    }
    if (path[i] == '\\') CreateDir(path.substr(0, i));
  }
  CreateDir(path);
}

inline void MakeTree(const std::string& root, const Tree& tree) {
  MakeDirs(root);
  for (auto& [rel, bytes] : tree) {
    std::string path = root + "\\" + rel;
    if (EndsWithBackslash(path)) {
      MakeDirs(WithoutBackslash(path));
      continue;
    }
    std::string parent, name;
    SplitLast(path, parent, name);
    MakeDirs(parent);
    WriteFile(path, bytes);
  }
}

inline void ReadTreeInto(const std::wstring& dir, const std::string& rel, Tree& out) {
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return;
  do {
    std::wstring n = fd.cFileName;
    if (n == L"." || n == L"..") continue;
    std::string name = rel + A(n);
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      out[name + "\\"];
      ReadTreeInto(dir + L"\\" + n, name + "\\", out);
    } else {
      out[name] = ReadFile(A(dir + L"\\" + n));
    }
  } while (FindNextFileW(f, &fd));
  FindClose(f);
}

// Every folder is listed (with a trailing backslash), so compare trees made with the
// folders spelled out or compare two read trees.
inline Tree ReadTree(const std::string& root) {
  Tree t;
  ReadTreeInto(W(root), "", t);
  return t;
}

// Names of the entries of dir, in the file system's enumeration order.
inline std::vector<std::string> Children(const std::string& dir) {
  std::vector<std::string> out;
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW((W(dir) + L"\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return out;
  do {
    std::wstring n = fd.cFileName;
    if (n != L"." && n != L"..") out.push_back(A(n));
  } while (FindNextFileW(f, &fd));
  FindClose(f);
  return out;
}

// Holds a file open with no sharing: CopyFileW of it fails with a sharing violation.
class HeldOpen {
 public:
  explicit HeldOpen(const std::string& path)
      : h_(CreateFileW(W(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~HeldOpen() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  bool ok() const { return h_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE h_;
};

// A save tree with slots, nested and empty folders.
inline Tree SampleSave(const std::string& tag) {
  return {{"profile", "profile " + tag},
          {"survival_1", std::string(3000, 's') + tag},
          {"boot_modindex", ""},
          {"mods\\", ""},
          {"mods\\deep\\er\\", ""},
          {"mods\\deep\\er\\cfg.lua", "cfg " + tag},
          {"empty\\", ""},
          {"運行\\slot " + tag, tag}};
}

class BackupTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    root = new TempDir("bk");
    // Saves written by a test are copied at once; the tests of the wait set their own.
    saves::SetCopyTimingForTests({0, 30000});
  }
  void TearDown() override {
    if (mw) WaitIdle();
    saves::SetSaveCopyHookForTests(nullptr);
    saves::SetCopyTimingForTests({});
    ClearClock();
    SetTraditionalInterface(false);
    AppTest::TearDown();
    delete root;
  }

  // Opens the main window with the save folder parent + "save"; parent ends with a
  // backslash, as the path setup dialog gives it.
  MainWindow& OpenWith(const std::string& parent) {
    OpenMain();
    PointAt(parent);
    return *mw;
  }

  // What choosing an edition does, for a folder of our own: the dialog's box, the save
  // parent and leaf, and the list filled from the new place.
  void PointAt(const std::string& parent) {
    mw->saves.choice.folder = parent;
    saves::ShowPathChoice(mw->saves);
    mw->saves.loc.saveParent = parent;
    mw->saves.loc.saveLeaf = "save";
    saves::ClearBackupList(mw->saves);
    saves::FillBackupList(mw->saves);
    mw->saves.backup.listFilled = true;
  }

  // What the list box shows; the subsystem's backups must be the same.
  std::vector<std::string> Entries() {
    HWND list = mw->Ctl(mw::列表框1);
    std::vector<std::string> out;
    for (int i = 0, n = (int)SendMessageW(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
      LRESULT len = SendMessageW(list, LB_GETTEXTLEN, i, 0);
      std::wstring w(len > 0 ? (size_t)len + 1 : 1, L'\0');
      len = SendMessageW(list, LB_GETTEXT, i, (LPARAM)w.data());
      w.resize(len > 0 ? (size_t)len : 0);
      out.push_back(A(w));
    }
    EXPECT_EQ(out, mw->saves.backup.entries) << "the list box and the listed backups differ";
    return out;
  }
  int IndexOf(const std::string& entry) {
    auto e = Entries();
    for (size_t i = 0; i < e.size(); ++i)
      if (e[i] == entry) return (int)i;
    return -1;
  }
  void Select(std::initializer_list<int> indexes) {
    HWND list = mw->Ctl(mw::列表框1);
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    for (int i : indexes) SendMessageW(list, LB_SETSEL, TRUE, i);
  }
  void AddEntry(const std::string& entry) { saves::AddEntry(mw->saves, entry); }
  // Copies finish on the worker: these wait until the last one is done.
  // Only the continuations run meanwhile, not the window's real timers: the tests tick
  // those themselves.
  void WaitIdle() {
    ULONGLONG start = GetTickCount64();
    while (saves::CopyRunning(mw->saves) && GetTickCount64() - start < 60000) {
      MSG m;
      while (PeekMessageW(&m, nullptr, WM_APP_POSTED_TASK, WM_APP_POSTED_TASK, PM_REMOVE)) DispatchMessageW(&m);
      if (saves::CopyRunning(mw->saves)) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_POSTMESSAGE);
    }
    ASSERT_FALSE(saves::CopyRunning(mw->saves)) << "a copy never ended";
  }
  void Click(int id) {
    RunCommand(*mw, id);
    WaitIdle();
  }
  void Tick(int timer) {
    RunTimer(*mw, timer);
    WaitIdle();
  }
  void BackUpNow(bool automatic) {
    saves::BackUp(mw->saves, automatic);
    WaitIdle();
  }
  std::string Caption(int id) { return GetText(mw->Ctl(id)); }
  void At(int h, int m, int s) { SetClock({2013, 5, 23, h, m, s}); }
  // Lets the next backup run at once, as the cooldown's tick would.
  void EndCooldown() { Tick(kBackupCooldown); }
  bool ProtectionOn() { return mw->MenuChecked(mi::读取删除保护); }
  void SetProtection(bool on) {
    if (ProtectionOn() != on) RunCommand(*mw, mi::读取删除保护);
  }

  TempDir* root = nullptr;
};

}  // namespace lk::test
