// Unpacking mod archives: zip with minizip, rar with libarchive when WinRAR is missing.
// Entry names are checked before anything is written, so an archive can never put a
// file outside the folder it is unpacked into.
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

namespace lk::patches {

namespace {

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

// Writes one entry's data, read piece by piece by read (bytes read, 0 at the end, < 0 on error).
template <class Read>
bool WriteEntry(const std::wstring& path, Read read) {
  ClearReadOnly(path);
  Handle f(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return false;
  std::vector<char> buf(64 * 1024);
  for (;;) {
    long long n = read(buf.data(), buf.size());
    if (n < 0) return false;
    if (n == 0) return true;
    DWORD written = 0;
    if (!WriteFile(f.get(), buf.data(), (DWORD)n, &written, nullptr) || written != (DWORD)n) return false;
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

bool UnzipTo(const std::string& archive, const std::string& destination) {
  std::wstring warchive = W(archive), dest = W(destination);
  zlib_filefunc64_def io;
  fill_win32_filefunc64W(&io);
  Unzip zip;
  zip.z = unzOpen2_64(warchive.c_str(), &io);
  if (!zip.z) return false;

  // Every name first: one bad entry and nothing of the archive is written.
  std::vector<std::wstring> rels;
  int r;
  for (r = unzGoToFirstFile(zip.z); r == UNZ_OK; r = unzGoToNextFile(zip.z)) {
    bool ok;
    std::wstring rel = RelativeOf(ZipEntryName(zip.z, ok));
    if (!ok || rel.empty()) return false;
    rels.push_back(rel);
  }
  if (r != UNZ_END_OF_LIST_OF_FILE) return false;
  if (!MakeDestination(dest)) return false;

  bool all = true;
  size_t i = 0;
  for (r = unzGoToFirstFile(zip.z); r == UNZ_OK && i < rels.size(); r = unzGoToNextFile(zip.z), ++i) {
    const std::wstring& rel = rels[i];
    if (!MakeParents(dest, rel)) {
      all = false;
      continue;
    }
    if (rel.back() == L'\\') continue;  // a folder entry
    if (unzOpenCurrentFile(zip.z) != UNZ_OK) {
      all = false;
      continue;
    }
    bool written = WriteEntry(dest + L"\\" + rel, [&](char* buf, size_t size) -> long long {
      return unzReadCurrentFile(zip.z, buf, (unsigned)size);
    });
    // The data's checksum is compared when the entry is closed.
    if (unzCloseCurrentFile(zip.z) != UNZ_OK || !written) all = false;
  }
  return all && i == rels.size();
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
bool Unpacked(archive_entry* e) {
  if (archive_entry_hardlink(e) || archive_entry_symlink(e)) return false;
  auto type = archive_entry_filetype(e);
  return type == AE_IFREG || type == AE_IFDIR;
}

}  // namespace

bool UnrarTo(const std::string& archive, const std::string& destination) {
  std::wstring warchive = W(archive), dest = W(destination);
  {
    Reader scan;
    if (!scan.Open(warchive)) return false;
    archive_entry* e;
    int r;
    while ((r = scan.Next(e)) == ARCHIVE_OK)
      if (RelativeOf(RarEntryName(e)).empty()) return false;
    if (r != ARCHIVE_EOF) return false;
  }
  if (!MakeDestination(dest)) return false;
  Reader rar;
  if (!rar.Open(warchive)) return false;
  bool all = true;
  archive_entry* e;
  int r;
  while ((r = rar.Next(e)) == ARCHIVE_OK) {
    if (!Unpacked(e)) continue;
    std::wstring rel = RelativeOf(RarEntryName(e));
    if (archive_entry_filetype(e) == AE_IFDIR && rel.back() != L'\\') rel += L'\\';
    if (!MakeParents(dest, rel)) {
      all = false;
      continue;
    }
    if (rel.back() == L'\\') continue;
    if (!WriteEntry(dest + L"\\" + rel, [&](char* buf, size_t size) -> long long {
          return archive_read_data(rar.a, buf, size);
        }))
      all = false;
  }
  return all && r == ARCHIVE_EOF;
}

}  // namespace lk::patches
