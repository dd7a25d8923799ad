#pragma once
// Copies of a save folder that are known to be whole: the copy waits until the game has
// stopped writing, and is then checked against what the save folder held before and
// after it, against the bytes it read, and against the game's own index. Also what a
// save folder holds (its summary and size) and whether two folders hold the same.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "saves/core/save_file.h"

namespace lk::saves {

// Shared by a copy running on a worker and the UI thread that shows how far it is.
struct CopyProgress {
  std::atomic<std::uint64_t> done{0}, total{0};
  std::atomic<bool> stop{false};  // the program is closing: give up
  int Percent() const {
    std::uint64_t t = total, d = done;
    return t ? (int)(d * 100 / t > 100 ? 100 : d * 100 / t) : 0;
  }
};

// One file or folder of a tree, relative to its root.
struct TreeItem {
  std::wstring rel;
  bool dir = false;
  std::uint64_t size = 0;
  std::uint64_t written = 0;  // last write time (FILETIME ticks)
  DWORD attributes = 0;
  bool operator==(const TreeItem& o) const {
    return rel == o.rel && dir == o.dir && size == o.size && written == o.written;
  }
};
using TreeSnapshot = std::vector<TreeItem>;
// Every folder and file below root, folders before their contents; false when root
// cannot be listed (missing) or a listing broke off. Links to folders are not followed.
bool SnapshotTree(const std::wstring& root, TreeSnapshot& out);
std::uint64_t TreeBytes(const TreeSnapshot& s);

// How long the save must have been left alone before it is copied, and how long a
// backup keeps trying to get a copy that is whole.
struct CopyTiming {
  DWORD quietMs = 2000;
  DWORD boundMs = 30000;
};
CopyTiming CurrentCopyTiming();
void SetCopyTimingForTests(const CopyTiming& t);
// Tests: called on the copying thread with each source file right before it is copied.
void SetSaveCopyHookForTests(std::function<void(const std::string& sourceFile)> hook);

// Copies every folder and file of source into target (an existing, empty folder),
// keeping write times and attributes, and checks that what was written reads back as
// the bytes that were read. False when anything could not be read, written or checked.
bool CopyTreeVerified(const std::wstring& source, const std::wstring& target, const TreeSnapshot& items,
                      CopyProgress* progress);

enum class CheckedCopy {
  kDone,
  kBusy,     // the save kept changing: no whole copy within the bound
  kFailed,   // a file could not be read or written
  kNoSource, // the save folder is gone
};
struct CheckedCopyInfo {
  SaveSummary summary;   // of the copy
  std::uint64_t bytes = 0;
};
// The copy of a save folder that a backup is made of: waits for quiet, copies into
// target (an existing, empty folder), and copies again (emptying target first) when the
// save changed meanwhile or its index and worlds disagree while it is still changing.
CheckedCopy CopySaveChecked(const std::string& save, const std::string& target, CopyProgress* progress,
                            CheckedCopyInfo* info);

// What a folder of the game's saves holds, read from its files; bytes (when given) is
// the size of everything in it.
SaveSummary SummarizeFolder(const std::string& folder, std::uint64_t* bytes = nullptr);
// A summary that must not be restored: a file the index needs is missing, cut, cannot be
// decoded, or disagrees with the index on the day.
bool IsDamaged(const SaveSummary& s);
// The first problem in words, for messages ("survival_1: 文件不完整").
std::string ProblemText(const SaveSummary& s);

// Both folders hold the same files and folders with the same bytes.
bool SameContent(const std::string& a, const std::string& b);

}  // namespace lk::saves
