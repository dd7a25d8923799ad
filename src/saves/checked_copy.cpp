#include "saves/checked_copy.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/wintext.h"
#include "saves/core/backup_name.h"

namespace lk::saves {

namespace {

std::mutex g_testMutex;
CopyTiming g_timing;
std::function<void(const std::string&)> g_copyHook;

std::uint64_t Ticks(const FILETIME& f) { return (std::uint64_t)f.dwHighDateTime << 32 | f.dwLowDateTime; }

std::uint64_t NowTicks() {
  FILETIME f;
  GetSystemTimeAsFileTime(&f);
  return Ticks(f);
}

void CallHook(const std::wstring& file) {
  std::function<void(const std::string&)> hook;
  {
    std::lock_guard<std::mutex> lock(g_testMutex);
    hook = g_copyHook;
  }
  if (hook) hook(A(file));
}

// A fast 64-bit mix of the bytes; only used to see that what was written reads back
// the same, not against anyone trying.
struct Hash {
  std::uint64_t h = 0x9E3779B97F4A7C15ull, n = 0;
  void Add(const char* p, size_t len) {
    n += len;
    size_t i = 0;
    for (; i + 8 <= len; i += 8) {
      std::uint64_t w;
      memcpy(&w, p + i, 8);
      std::uint64_t x = h ^ (w * 0xC2B2AE3D27D4EB4Full);
      h = (x << 31 | x >> 33) * 0x9E3779B185EBCA87ull;
    }
    for (; i < len; ++i) h = (h ^ (unsigned char)p[i]) * 0x100000001B3ull;
  }
  bool operator==(const Hash& o) const { return h == o.h && n == o.n; }
};

constexpr DWORD kChunk = 1 << 20;

// Reads the whole open file in chunks, calling fn with each; false on a read error.
template <typename Fn>
bool ReadAll(HANDLE h, std::vector<char>& buf, Fn fn) {
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(h, buf.data(), kChunk, &got, nullptr)) return false;
    if (!got) return true;
    if (!fn(buf.data(), got)) return false;
  }
}

bool CopyOneFile(const std::wstring& from, const std::wstring& to, const TreeItem& item, std::vector<char>& buf,
                 CopyProgress* progress) {
  CallHook(from);
  Handle in(CreateFileW(from.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!in) return false;
  FILETIME created, accessed, written;
  if (!GetFileTime(in.get(), &created, &accessed, &written)) return false;
  Handle out(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!out) return false;
  Hash read;
  bool ok = ReadAll(in.get(), buf, [&](const char* p, DWORD n) {
    read.Add(p, n);
    DWORD put = 0;
    if (!WriteFile(out.get(), p, n, &put, nullptr) || put != n) return false;
    if (progress) progress->done += n;
    return !(progress && progress->stop);
  });
  if (!ok || !SetFileTime(out.get(), &created, &accessed, &written)) return false;
  out.reset();
  // What the copy holds now must be exactly what was read.
  Handle back(CreateFileW(to.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!back) return false;
  Hash again;
  if (!ReadAll(back.get(), buf, [&](const char* p, DWORD n) { return again.Add(p, n), true; })) return false;
  if (!(again == read)) return false;
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY |
                          FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  back.reset();
  if (item.attributes & (kKept & ~FILE_ATTRIBUTE_ARCHIVE))
    return SetFileAttributesW(to.c_str(), item.attributes & kKept) != 0;
  return true;
}

void EmptyFolder(const std::wstring& dir) {
  std::vector<std::wstring> names;
  ForEachFound(SlashW(dir) + L"*", [&](const WIN32_FIND_DATAW& fd) { return names.push_back(fd.cFileName), true; });
  for (const std::wstring& n : names) {
    std::wstring p = SlashW(dir) + n;
    SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (IsDirW(p)) RemoveTree(A(p));
    else DeleteFileW(p.c_str());
  }
}

bool IsWorldOrIndexProblem(const SaveProblem& p) {
  return p.kind == SaveProblem::Kind::kDayMismatch || p.kind == SaveProblem::Kind::kMissingWorld ||
         p.kind == SaveProblem::Kind::kBadFile;
}

}  // namespace

CopyTiming CurrentCopyTiming() {
  std::lock_guard<std::mutex> lock(g_testMutex);
  return g_timing;
}
void SetCopyTimingForTests(const CopyTiming& t) {
  std::lock_guard<std::mutex> lock(g_testMutex);
  g_timing = t;
}
void SetSaveCopyHookForTests(std::function<void(const std::string&)> hook) {
  std::lock_guard<std::mutex> lock(g_testMutex);
  g_copyHook = std::move(hook);
}

bool SnapshotTree(const std::wstring& root, TreeSnapshot& out) {
  out.clear();
  if (!IsDirW(root)) return false;
  std::vector<std::wstring> folders{L""};
  std::wstring base = SlashW(root);
  for (size_t i = 0; i < folders.size(); ++i) {
    std::wstring rel = folders[i];
    bool listed = ForEachFound(base + rel + L"*", [&](const WIN32_FIND_DATAW& fd) {
      bool dir = fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
      if (dir && (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return true;  // a link, not part of it
      TreeItem item;
      item.rel = rel + fd.cFileName;
      item.dir = dir;
      item.size = dir ? 0 : (std::uint64_t)fd.nFileSizeHigh << 32 | fd.nFileSizeLow;
      item.written = dir ? 0 : Ticks(fd.ftLastWriteTime);
      item.attributes = fd.dwFileAttributes;
      if (dir) folders.push_back(item.rel + L"\\");
      out.push_back(std::move(item));
      return true;
    });
    // An empty folder lists nothing, which is not an error.
    if (!listed && GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_NO_MORE_FILES) return false;
    if (!IsDirW(base + rel)) return false;
  }
  // By name, so two trees compare item by item whatever order the file system lists
  // them in; a folder still comes before what it holds.
  std::sort(out.begin(), out.end(), [](const TreeItem& a, const TreeItem& b) { return a.rel < b.rel; });
  return true;
}

std::uint64_t TreeBytes(const TreeSnapshot& s) {
  std::uint64_t n = 0;
  for (const TreeItem& i : s) n += i.size;
  return n;
}

bool CopyTreeVerified(const std::wstring& source, const std::wstring& target, const TreeSnapshot& items,
                      CopyProgress* progress) {
  std::wstring src = SlashW(source), dst = SlashW(target);
  std::vector<char> buf(kChunk);
  for (const TreeItem& i : items)
    if (i.dir && !CreateDirectoryW((dst + i.rel).c_str(), nullptr) && !IsDirW(dst + i.rel)) return false;
  for (const TreeItem& i : items) {
    if (progress && progress->stop) return false;
    if (!i.dir && !CopyOneFile(src + i.rel, dst + i.rel, i, buf, progress)) return false;
  }
  // Folders keep their attributes too (a hidden folder stays hidden); set last, as a
  // read-only folder could refuse its files.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  for (const TreeItem& i : items)
    if (i.dir && (i.attributes & kKept) &&
        !SetFileAttributesW((dst + i.rel).c_str(), i.attributes & (kKept | FILE_ATTRIBUTE_ARCHIVE)))
      return false;
  DWORD rootAttributes = GetFileAttributesW(source.c_str());
  if (rootAttributes != INVALID_FILE_ATTRIBUTES && (rootAttributes & kKept))
    SetFileAttributesW(target.c_str(), rootAttributes & (kKept | FILE_ATTRIBUTE_ARCHIVE));
  return true;
}

CheckedCopy CopySaveChecked(const std::string& save, const std::string& target, CopyProgress* progress,
                            CheckedCopyInfo* info) {
  const CopyTiming timing = CurrentCopyTiming();
  const std::wstring src = W(WithoutBackslash(save)), dst = W(WithoutBackslash(target));
  const ULONGLONG start = GetTickCount64();
  auto late = [&] { return GetTickCount64() - start >= timing.boundMs; };
  auto stopped = [&] { return progress && progress->stop; };
  const std::uint64_t quietTicks = (std::uint64_t)timing.quietMs * 10000;

  TreeSnapshot before;
  TreeSnapshot watched;  // what the save held when it was last seen changing
  ULONGLONG watchedSince = 0;
  bool haveCopy = false;
  TreeSnapshot copied;  // what the save held around the copy in target
  for (;;) {
    if (stopped()) return CheckedCopy::kFailed;
    if (!SnapshotTree(src, before)) return IsDirW(src) ? CheckedCopy::kFailed : CheckedCopy::kNoSource;
    // Quiet: nothing written for the quiet time by the clock, or (a clock set back or a
    // file dated ahead) the same for that long while we watched.
    std::uint64_t newest = 0;
    for (const TreeItem& i : before) newest = i.written > newest ? i.written : newest;
    std::uint64_t now = NowTicks();
    if (!(before == watched)) {
      watched = before;
      watchedSince = GetTickCount64();
    }
    bool watchedQuiet = GetTickCount64() - watchedSince >= timing.quietMs;
    // After a copy whose index and worlds disagree only our own watching counts: the
    // files' dates are what let that copy start.
    bool quiet = watchedQuiet || (!haveCopy && newest <= now && now - newest >= quietTicks);
    if (haveCopy && quiet) {
      // A copy whose index and worlds disagree, of a save left alone since: that is how
      // the save is, not a copy taken between the game's two writes.
      if (before == copied) return CheckedCopy::kDone;
      haveCopy = false;
    }
    if (!quiet) {
      if (late()) return CheckedCopy::kBusy;
      DWORD wait = timing.quietMs / 4 ? timing.quietMs / 4 : 1;
      Sleep(wait > 250 ? 250 : wait);
      continue;
    }
    EmptyFolder(dst);
    if (progress) {
      progress->done = 0;
      progress->total = TreeBytes(before);
    }
    if (!CopyTreeVerified(src, dst, before, progress)) {
      EmptyFolder(dst);
      if (!IsDirW(src)) return CheckedCopy::kNoSource;
      // A file that vanished or was replaced while it was read is a save being written.
      TreeSnapshot now2;
      if (!stopped() && SnapshotTree(src, now2) && !(now2 == before) && !late()) continue;
      return CheckedCopy::kFailed;
    }
    TreeSnapshot after;
    if (!SnapshotTree(src, after)) {
      EmptyFolder(dst);
      return IsDirW(src) ? CheckedCopy::kFailed : CheckedCopy::kNoSource;
    }
    if (!(after == before)) {  // written while copied: once more
      if (late()) {
        EmptyFolder(dst);
        return CheckedCopy::kBusy;
      }
      continue;
    }
    SaveSummary summary = SummarizeFolder(A(dst));
    if (info) {
      info->summary = summary;
      info->bytes = TreeBytes(before);
    }
    bool worldProblem = false;
    for (const SaveProblem& p : summary.problems) worldProblem = worldProblem || IsWorldOrIndexProblem(p);
    if (!worldProblem) return CheckedCopy::kDone;
    // The game writes the world first and the index a moment later: see whether the save
    // is still changing before taking this copy for what the save holds.
    haveCopy = true;
    copied = before;
    watched = before;
    watchedSince = GetTickCount64();
    if (late()) {
      EmptyFolder(dst);
      return CheckedCopy::kBusy;
    }
    Sleep(timing.quietMs / 4 ? (timing.quietMs / 4 > 250 ? 250 : timing.quietMs / 4) : 1);
  }
}

SaveSummary SummarizeFolder(const std::string& folder, std::uint64_t* bytes) {
  std::string dir = WithBackslash(folder);
  TreeSnapshot snap;
  bool listed = SnapshotTree(W(WithoutBackslash(folder)), snap);
  std::vector<std::string> names;
  for (const TreeItem& i : snap)
    if (!i.dir && i.rel.find(L'\\') == std::wstring::npos) names.push_back(A(i.rel));
  if (bytes) *bytes = listed ? TreeBytes(snap) : 0;
  return SummarizeSave(
      [&](const std::string& name, std::string& out) { return IsPlainFolderName(name) && ReadFileBytes(dir + name, out); },
      names);
}

bool IsDamaged(const SaveSummary& s) {
  for (const SaveProblem& p : s.problems)
    if (IsWorldOrIndexProblem(p)) return true;
  return false;
}

std::string ProblemText(const SaveSummary& s) {
  std::string out;
  for (const SaveProblem& p : s.problems) {
    if (!IsWorldOrIndexProblem(p)) continue;
    if (!out.empty()) out += "\r\n";
    out += p.file + ": ";
    switch (p.kind) {
      case SaveProblem::Kind::kMissingWorld: out += "缺少世界文件"; break;
      case SaveProblem::Kind::kBadFile: out += SaveFileErrorText(p.error); break;
      case SaveProblem::Kind::kDayMismatch:
        out += "存档索引记为第" + std::to_string(p.indexDay) + "天，世界文件为第" + std::to_string(p.worldDay) + "天";
        break;
      case SaveProblem::Kind::kNoIndex: break;
    }
  }
  return out;
}

bool SameContent(const std::string& a, const std::string& b) {
  TreeSnapshot x, y;
  std::wstring wa = W(WithoutBackslash(a)), wb = W(WithoutBackslash(b));
  if (!SnapshotTree(wa, x) || !SnapshotTree(wb, y) || x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].dir != y[i].dir || x[i].size != y[i].size || x[i].rel != y[i].rel) return false;
  }
  std::vector<char> bufA(kChunk), bufB(kChunk);
  for (size_t i = 0; i < x.size(); ++i) {
    if (x[i].dir) continue;
    Handle ha(CreateFileW((SlashW(wa) + x[i].rel).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    Handle hb(CreateFileW((SlashW(wb) + y[i].rel).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!ha || !hb) return false;
    for (;;) {
      DWORD ga = 0, gb = 0;
      if (!ReadFile(ha.get(), bufA.data(), kChunk, &ga, nullptr) || !ReadFile(hb.get(), bufB.data(), kChunk, &gb, nullptr))
        return false;
      if (ga != gb || memcmp(bufA.data(), bufB.data(), ga) != 0) return false;
      if (!ga) break;
    }
  }
  return true;
}

}  // namespace lk::saves
