// Unpacking mod archives: zip with minizip, rar with libarchive when WinRAR is missing.
// Entry names and stated sizes are checked before anything is written, so an archive can
// never put a file outside the folder it is unpacked into, nor fill the disk.
#include <archive.h>
#include <archive_entry.h>
#include <minizip/unzip.h>
#include <minizip/iowin32.h>

#include <vector>

#include "base/fileops.h"
#include "base/handles.h"
#include "base/wintext.h"
#include "patches/core/mod_install.h"
#include "patches/mod_install.h"
#include "patches/mod_install_job.h"

namespace lk::patches {

namespace {

std::function<std::uint64_t(const std::string&)> g_freeSpaceHook;

std::wstring Decode(const std::string& bytes, UINT codePage) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(n, L'\0');
  MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), (int)bytes.size(), w.data(), n);
  return w;
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.data(), (int)w.size(), s.data(), n, nullptr, nullptr);
  return s;
}

// The entry's path below the destination ("a\b\" for a folder), empty when the name is
// not safe. Checked in UTF-8, where no multi-byte character holds a slash or dot byte.
std::wstring RelativeOf(const std::wstring& name) {
  if (name.empty()) return {};
  return Decode(EntryRelativePath(Utf8(name)), CP_UTF8);
}

// Creates every folder of rel's parent path (all of rel when it ends with a backslash).
bool MakeParents(const std::wstring& dest, const std::wstring& rel) {
  for (size_t i = rel.find(L'\\'); i != std::wstring::npos; i = rel.find(L'\\', i + 1)) {
    std::wstring dir = dest + L"\\" + rel.substr(0, i);
    if (!CreateDirectoryW(dir.c_str(), nullptr) && !IsDirW(dir)) return false;
  }
  return true;
}

// An existing read-only file would refuse to be replaced.
void ClearReadOnly(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY) && (a & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(path.c_str(), a & ~FILE_ATTRIBUTE_READONLY);
}

// Writes one entry's data, read piece by piece by read (bytes read, 0 at the end, < 0 on
// error). The entry must come out at exactly its stated size.
template <class Read>
Unpacked WriteEntry(const std::wstring& path, std::uint64_t stated, const StopSignal* stop, Read read) {
  ClearReadOnly(path);
  Handle f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return Unpacked::kBroken;
  std::vector<char> buf(64 * 1024);
  std::uint64_t written = 0;
  for (;;) {
    if (stop && stop->Requested()) return Unpacked::kStopped;
    long long n = read(buf.data(), buf.size());
    if (n < 0) return Unpacked::kBroken;
    if (n == 0) return written == stated ? Unpacked::kOk : Unpacked::kBroken;
    if ((std::uint64_t)n > stated - written) return Unpacked::kOversized;
    DWORD put = 0;
    if (!WriteFile(f.get(), buf.data(), (DWORD)n, &put, nullptr) || put != (DWORD)n) return Unpacked::kBroken;
    written += (std::uint64_t)n;
  }
}

bool MakeDestination(const std::wstring& dest) {
  return CreateDirectoryW(dest.c_str(), nullptr) || IsDirW(dest);
}

// --- zip ---------------------------------------------------------------------------------------

struct Unzip {
  unzFile z = nullptr;
  ~Unzip() {
    if (z) unzClose(z);
  }
};

// The current entry's name as text: UTF-8 when the archive says so, else GBK as written
// by Chinese Windows.
std::wstring ZipEntryName(unzFile z, bool& ok) {
  unz_file_info64 info;
  ok = unzGetCurrentFileInfo64(z, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
  if (!ok) return {};
  std::string name(info.size_filename, '\0');
  ok = unzGetCurrentFileInfo64(z, &info, name.data(), (uLong)name.size(), nullptr, 0, nullptr, 0) == UNZ_OK;
  if (!ok) return {};
  return Decode(name, (info.flag & (1u << 11)) ? CP_UTF8 : 936);
}

}  // namespace

Unpacked UnzipTo(const std::string& archive, const std::string& destination, const UnpackLimits& limits) {
  std::wstring warchive = W(archive), dest = W(destination);
  zlib_filefunc64_def io;
  fill_win32_filefunc64W(&io);
  Unzip zip;
  zip.z = unzOpen2_64(warchive.c_str(), &io);
  if (!zip.z) return Unpacked::kBroken;

  // Every name and size first: one bad entry and nothing of the archive is written.
  struct Entry {
    std::wstring rel;
    std::uint64_t size;
  };
  std::vector<Entry> entries;
  std::uint64_t total = 0;
  int r;
  for (r = unzGoToFirstFile(zip.z); r == UNZ_OK; r = unzGoToNextFile(zip.z)) {
    bool ok;
    unz_file_info64 info;
    std::wstring entry = ZipEntryName(zip.z, ok);
    std::wstring rel = RelativeOf(entry);
    if (!ok || rel.empty() || unzGetCurrentFileInfo64(zip.z, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      return Unpacked::kBroken;
    if (HasReservedPart(Utf8(entry))) return Unpacked::kBadName;
    std::uint64_t size = rel.back() == L'\\' ? 0 : info.uncompressed_size;
    entries.push_back({rel, size});
    total = AddSizes(total, size);
  }
  if (r != UNZ_END_OF_LIST_OF_FILE) return Unpacked::kBroken;
  if (total > limits.room) return Unpacked::kNoSpace;
  if (!MakeDestination(dest)) return Unpacked::kBroken;

  size_t i = 0;
  for (r = unzGoToFirstFile(zip.z); r == UNZ_OK && i < entries.size(); r = unzGoToNextFile(zip.z), ++i) {
    const Entry& e = entries[i];
    if (!MakeParents(dest, e.rel)) return Unpacked::kBroken;
    if (e.rel.back() == L'\\') continue;  // a folder entry
    if (unzOpenCurrentFile(zip.z) != UNZ_OK) return Unpacked::kBroken;
    Unpacked written = WriteEntry(dest + L"\\" + e.rel, e.size, limits.stop, [&](char* buf, size_t size) -> long long {
      return unzReadCurrentFile(zip.z, buf, (unsigned)size);
    });
    // The data's checksum is compared when the entry is closed.
    int closed = unzCloseCurrentFile(zip.z);
    if (written != Unpacked::kOk) return written;
    if (closed != UNZ_OK) return Unpacked::kBroken;
  }
  return i == entries.size() ? Unpacked::kOk : Unpacked::kBroken;
}

// --- rar ---------------------------------------------------------------------------------------

namespace {

struct Reader {
  archive* a = archive_read_new();
  ~Reader() { archive_read_free(a); }
  bool Open(const std::wstring& path) {
    return a && archive_read_support_format_rar(a) == ARCHIVE_OK &&
           archive_read_support_format_rar5(a) == ARCHIVE_OK &&
           archive_read_open_filename_w(a, path.c_str(), 64 * 1024) == ARCHIVE_OK;
  }
  // ARCHIVE_OK with the next entry, ARCHIVE_EOF at the end, anything else an error.
  int Next(archive_entry*& e) {
    int r = archive_read_next_header(a, &e);
    return r == ARCHIVE_WARN ? ARCHIVE_OK : r;
  }
};

std::wstring RarEntryName(archive_entry* e) {
  const wchar_t* w = archive_entry_pathname_w(e);
  return w ? std::wstring(w) : std::wstring();
}

// Files and folders only: links are left out.
bool IsFileOrFolder(archive_entry* e) {
  if (archive_entry_hardlink(e) || archive_entry_symlink(e)) return false;
  auto type = archive_entry_filetype(e);
  return type == AE_IFREG || type == AE_IFDIR;
}

}  // namespace

bool RarStatedSize(const std::string& archive, std::uint64_t& total) {
  total = 0;
  Reader scan;
  if (!scan.Open(W(archive))) return false;
  archive_entry* e;
  int r;
  while ((r = scan.Next(e)) == ARCHIVE_OK) {
    if (!IsFileOrFolder(e) || archive_entry_filetype(e) != AE_IFREG) continue;
    // A file without a stated size cannot be bounded.
    if (!archive_entry_size_is_set(e) || archive_entry_size(e) < 0) return false;
    total = AddSizes(total, (std::uint64_t)archive_entry_size(e));
  }
  return r == ARCHIVE_EOF;
}

Unpacked UnrarTo(const std::string& archive, const std::string& destination, const UnpackLimits& limits) {
  std::wstring warchive = W(archive), dest = W(destination);
  {
    Reader scan;
    if (!scan.Open(warchive)) return Unpacked::kBroken;
    archive_entry* e;
    int r;
    while ((r = scan.Next(e)) == ARCHIVE_OK)
      if (RelativeOf(RarEntryName(e)).empty()) return Unpacked::kBroken;
      else if (HasReservedPart(Utf8(RarEntryName(e)))) return Unpacked::kBadName;
    if (r != ARCHIVE_EOF) return Unpacked::kBroken;
  }
  std::uint64_t total;
  if (!RarStatedSize(archive, total)) return Unpacked::kBroken;
  if (total > limits.room) return Unpacked::kNoSpace;
  if (!MakeDestination(dest)) return Unpacked::kBroken;
  Reader rar;
  if (!rar.Open(warchive)) return Unpacked::kBroken;
  archive_entry* e;
  int r;
  while ((r = rar.Next(e)) == ARCHIVE_OK) {
    if (!IsFileOrFolder(e)) continue;
    std::wstring rel = RelativeOf(RarEntryName(e));
    if (archive_entry_filetype(e) == AE_IFDIR && rel.back() != L'\\') rel += L'\\';
    if (!MakeParents(dest, rel)) return Unpacked::kBroken;
    if (rel.back() == L'\\') continue;
    Unpacked written = WriteEntry(dest + L"\\" + rel, (std::uint64_t)archive_entry_size(e), limits.stop,
                                  [&](char* buf, size_t size) -> long long {
                                    return archive_read_data(rar.a, buf, size);
                                  });
    if (written != Unpacked::kOk) return written;
  }
  return r == ARCHIVE_EOF ? Unpacked::kOk : Unpacked::kBroken;
}

std::uint64_t FreeBytes(const std::string& folder) {
  if (auto hook = g_freeSpaceHook) return hook(folder);
  ULARGE_INTEGER available;
  // Unknown: no refusal on a guess; a write that does not fit still fails.
  if (!GetDiskFreeSpaceExW(SlashW(W(folder)).c_str(), &available, nullptr, nullptr)) return UINT64_MAX;
  return available.QuadPart;
}

void SetFreeSpaceHookForTests(std::function<std::uint64_t(const std::string& folder)> hook) {
  g_freeSpaceHook = std::move(hook);
}

}  // namespace lk::patches
