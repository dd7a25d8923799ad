// What the built program file and its launcher say about themselves, read back the way
// Explorer reads them: the version block, the icon group and its images.
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/handles.h"
#include "base/main_surface.h"
#include "base/wintext.h"
#include "support.h"

namespace lk::test {
namespace {

// Keeps the raw version resource in data. VerQueryValueW hands back pointers into that buffer, so
// Load must succeed first, and a pointer from Fixed lives only until the next Load or the end of
// the object. Translations and Value return copies.
struct VersionBlock {
  std::vector<char> data;
  bool Load(const std::string& file) {
    std::wstring path = W(file);
    DWORD ignored = 0, size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    // A size of zero means the file is missing or has no version resource. The tests assert on
    // Load, so the queries never run on an empty buffer.
    if (!size) return false;
    data.resize(size);
    return GetFileVersionInfoW(path.c_str(), 0, size, data.data());
  }
  const VS_FIXEDFILEINFO* Fixed() {
    void* p = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(data.data(), L"\\", &p, &n) || n < sizeof(VS_FIXEDFILEINFO)) return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(p);
  }
  std::vector<DWORD> Translations() {
    void* p = nullptr;
    UINT n = 0;
    std::vector<DWORD> out;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", &p, &n)) return out;
    auto* pairs = static_cast<const WORD*>(p);
    // Each entry is a language word followed by a code page word. Putting the language in the high
    // half turns 0x0804 and 0x04B0 into 0x080404B0, the same digits as the block name. The bound
    // on i + 1 drops a last word without a partner.
    for (UINT i = 0; i + 1 < n / sizeof(WORD); i += 2) out.push_back(MAKELONG(pairs[i + 1], pairs[i]));
    return out;
  }
  // A value of the block of language and code page (as "080404b0").
  std::wstring Value(const wchar_t* block, const wchar_t* name) {
    std::wstring key = std::wstring(L"\\StringFileInfo\\") + block + L"\\" + name;
    void* p = nullptr;
    UINT n = 0;
    if (!VerQueryValueW(data.data(), key.c_str(), &p, &n) || !n) return L"";
    return static_cast<const wchar_t*>(p);
  }
};

std::wstring Version() { return W(kVersionTag); }

struct Expected {
  const wchar_t* block;
  const wchar_t* description;
};

void CheckBlock(VersionBlock& v, const std::wstring& originalName, const std::vector<Expected>& blocks) {
  const VS_FIXEDFILEINFO* fixed = v.Fixed();
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // 1.77 as 1.77.0.0, from the same version the program shows in its title.
  std::wstring tag = Version();
  // For 1.77 this gives major 1 and minor 77, so the packed value is 0x0001004D: major in the high
  // word, minor in the low one.
  DWORD major = std::stoul(tag.substr(0, tag.find(L'.'))), minor = std::stoul(tag.substr(tag.find(L'.') + 1));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(minor, major));
  EXPECT_EQ(fixed->dwFileType, (DWORD)VFT_APP);
  EXPECT_EQ(v.Translations(), (std::vector<DWORD>{0x080404B0, 0x040904B0}));
  for (const Expected& e : blocks) {
    SCOPED_TRACE(A(e.block));
    EXPECT_EQ(v.Value(e.block, L"CompanyName"), L"Quillfen");
    EXPECT_EQ(v.Value(e.block, L"ProductName"), L"Larderkeep");
    EXPECT_EQ(v.Value(e.block, L"FileVersion"), tag);
    EXPECT_EQ(v.Value(e.block, L"ProductVersion"), tag);
    EXPECT_EQ(v.Value(e.block, L"OriginalFilename"), originalName);
    EXPECT_EQ(v.Value(e.block, L"FileDescription"), e.description);
  }
}

TEST(ReleaseFiles, ProgramCarriesItsVersionBlock) {
  VersionBlock v;
  ASSERT_TRUE(v.Load(BuildDir() + "\\Larderkeep.exe"));
  CheckBlock(v, L"Larderkeep.exe",
             {{L"080404b0", L"Larderkeep 饥荒存档备份与游戏助手"},
              {L"040904b0", L"Larderkeep - save backups and game helper for Don't Starve"}});
}

TEST(ReleaseFiles, LauncherCarriesItsOwnVersionBlock) {
  VersionBlock v;
  ASSERT_TRUE(v.Load(BuildDir() + "\\Larderkeep_DSLauncher.exe"));
  CheckBlock(v, L"Larderkeep_DSLauncher.exe",
             {{L"080404b0", L"Larderkeep 游戏启动器"}, {L"040904b0", L"Larderkeep game launcher"}});
}

// The white-backed drawing of an icon at its own size: the pixel at (x, y).
COLORREF Drawn(HICON icon, int size, int x, int y) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = size;
  bi.bmiHeader.biHeight = -size;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  MemoryDc dc(nullptr);
  GdiObject bmp(CreateDIBSection(dc.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bmp) return CLR_INVALID;
  SelectedObject selected(dc.get(), bmp.get());
  RECT r{0, 0, size, size};
  FillRect(dc.get(), &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  DrawIconEx(dc.get(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  GdiFlush();
  DWORD px = static_cast<const DWORD*>(bits)[y * size + x];
  return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

TEST(ReleaseFiles, ProgramCarriesItsIconInFourSizes) {
  HMODULE exe = LoadLibraryExW(W(BuildDir() + "\\Larderkeep.exe").c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(exe, nullptr);
  // The icon group Explorer shows: the lowest-numbered one, listing 16, 32, 48 and 256.
  HRSRC group = FindResourceW(exe, MAKEINTRESOURCEW(1), RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(exe, group)));
  ASSERT_NE(dir, nullptr);
  // Three words open the group: reserved, type and count. The count is therefore at offset 4 and
  // the 14-byte entries start at offset 6.
  WORD count = *reinterpret_cast<const WORD*>(dir + 4);
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const BYTE* e = dir + 6 + 14 * i;  // width, height, colours, reserved, planes, bits, bytes, id
    // One byte cannot hold 256, so that width is stored as 0.
    sizes.push_back(e[0] ? e[0] : 256);
    EXPECT_EQ(*reinterpret_cast<const WORD*>(e + 6), 32) << "bits per pixel of size " << sizes.back();
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
  for (int size : sizes) {
    SCOPED_TRACE(size);
    HICON icon = (HICON)LoadImageW(exe, MAKEINTRESOURCEW(1), IMAGE_ICON, size, size, 0);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bm{};
    // A black-and-white icon has no colour bitmap, hence the mask as a fallback. GetIconInfo
    // creates the bitmaps for the caller, who has to delete them.
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, size);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    // A picture, not a blank: the chest's wood fills the lower middle, the corners are clear.
    COLORREF middle = Drawn(icon, size, size / 2 - size / 8, size * 3 / 4);
    // At size 32 the sample is at (12, 24). Brown has clearly more red than blue, whereas an
    // undrawn white pixel has a difference of 0 and fails.
    EXPECT_GT(GetRValue(middle), GetBValue(middle) + 40) << std::hex << middle;
    COLORREF corner = Drawn(icon, size, 0, size - 1);
    EXPECT_GE(std::min({GetRValue(corner), GetGValue(corner), GetBValue(corner)}), 250) << std::hex << corner;
    DestroyIcon(icon);
  }
  FreeLibrary(exe);
}

// The functions the import table of a PE file names, as "dll!function" (lower-case DLL).
std::vector<std::string> ImportedFunctions(const std::string& path) {
  std::string f = ReadFile(path);
  auto at = [&](size_t off) { return off < f.size() ? f.data() + off : nullptr; };
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(at(0));
  if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(at(dos->e_lfanew));
  if (!nt || nt->Signature != IMAGE_NT_SIGNATURE) return {};
  const IMAGE_SECTION_HEADER* sections = IMAGE_FIRST_SECTION(nt);
  auto fileOffset = [&](ULONGLONG rva) -> size_t {
    for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& sh = sections[i];
      if (rva >= sh.VirtualAddress && rva < sh.VirtualAddress + sh.SizeOfRawData)
        return (size_t)(rva - sh.VirtualAddress + sh.PointerToRawData);
    }
    return f.size();
  };
  std::vector<std::string> out;
  DWORD rva = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(at(fileOffset(rva))); d && d->Name; ++d) {
    const char* name = at(fileOffset(d->Name));
    if (!name) break;
    std::string dll = name;
    std::transform(dll.begin(), dll.end(), dll.begin(), [](char c) { return (char)tolower((unsigned char)c); });
    DWORD thunks = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
    for (auto* t = reinterpret_cast<const ULONGLONG*>(at(fileOffset(thunks))); t && *t; ++t) {
      if (*t & IMAGE_ORDINAL_FLAG64) {
        out.push_back(dll + "!#" + std::to_string(*t & 0xFFFF));
        continue;
      }
      const char* fn = at(fileOffset((*t & 0x7FFFFFFF) + 2));  // past the hint
      if (fn) out.push_back(dll + "!" + fn);
    }
  }
  return out;
}

// Names of the DLLs in the import table of a PE file (those its loader loads before the
// program starts).
std::vector<std::string> ImportedDlls(const std::string& path) {
  std::vector<std::string> names;
  for (const std::string& f : ImportedFunctions(path)) {
    std::string dll = f.substr(0, f.find('!'));
    if (std::find(names.begin(), names.end(), dll) == names.end()) names.push_back(dll);
  }
  return names;
}

// What only later features need is loaded at their first call, not before the window.
TEST(ReleaseFiles, ProgramLoadsOnlyWhatItsWindowNeedsAtStart) {
  std::vector<std::string> dlls = ImportedDlls(BuildDir() + "\\Larderkeep.exe");
  ASSERT_FALSE(dlls.empty());
  for (const char* needed : {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "shell32.dll"})
    EXPECT_NE(std::find(dlls.begin(), dlls.end(), needed), dlls.end()) << needed;
  for (const char* later : {"ole32.dll", "wininet.dll", "ws2_32.dll", "crypt32.dll", "bcrypt.dll", "winmm.dll"})
    EXPECT_EQ(std::find(dlls.begin(), dlls.end(), later), dlls.end()) << later;
}

// The program starts on 64-bit Windows 7 SP1: a function the loader cannot find there
// ends it before its first line runs ("无法定位程序输入点"). What is newer must be looked
// up at run time (GetProcAddress) with a fallback. The DLLs below are all on Windows 7
// SP1; the functions are those of them that came later (8, 8.1, 10) or only with an
// update (KB2533623: the DLL directory functions). Whole DLLs that Windows 7 lacks
// (shcore, the api-ms-win-* sets, the universal C runtime) are refused by name.
TEST(ReleaseFiles, ProgramImportsNothingNewerThanWindows7) {
  const std::vector<std::string> windows7Dlls = {
      "kernel32.dll", "user32.dll",  "gdi32.dll",   "comctl32.dll", "shell32.dll", "advapi32.dll",
      "msvcrt.dll",   "ole32.dll",   "oleaut32.dll", "shlwapi.dll", "comdlg32.dll", "winmm.dll",
      "wininet.dll",  "ws2_32.dll",  "crypt32.dll", "bcrypt.dll",   "version.dll", "uxtheme.dll",
      "dwmapi.dll",   "imm32.dll",   "msimg32.dll", "ntdll.dll",    "secur32.dll", "rpcrt4.dll"};
  const std::vector<std::string> newer = {
      // user32: per-monitor DPI (8.1 and 10) and pointer input (8)
      "SetThreadDpiAwarenessContext", "GetThreadDpiAwarenessContext", "GetWindowDpiAwarenessContext",
      "GetAwarenessFromDpiAwarenessContext", "AreDpiAwarenessContextsEqual", "SetProcessDpiAwarenessContext",
      "GetDpiForWindow", "GetDpiForSystem", "GetSystemDpiForProcess", "AdjustWindowRectExForDpi",
      "SystemParametersInfoForDpi", "EnableNonClientDpiScaling", "GetSystemMetricsForDpi",
      "PhysicalToLogicalPointForPerMonitorDPI", "LogicalToPhysicalPointForPerMonitorDPI",
      "SetThreadDpiHostingBehavior", "SetDialogDpiChangeBehavior", "GetDialogDpiChangeBehavior",
      "EnableMouseInPointer", "GetPointerType", "GetPointerInfo",
      // shcore (8.1)
      "GetDpiForMonitor", "SetProcessDpiAwareness", "GetProcessDpiAwareness", "GetScaleFactorForMonitor",
      // kernel32: 8 and later, or KB2533623 only
      "SetDefaultDllDirectories", "AddDllDirectory", "RemoveDllDirectory", "CreateFile2", "CopyFile2",
      "GetSystemTimePreciseAsFileTime", "GetCurrentThreadStackLimits", "SetThreadDescription",
      "GetThreadDescription", "GetOverlappedResultEx", "WaitOnAddress", "WakeByAddressSingle",
      "WakeByAddressAll", "PrefetchVirtualMemory", "SetProcessMitigationPolicy", "GetProcessMitigationPolicy",
      "GetFirmwareType", "SetThreadInformation", "GetThreadInformation", "SetProcessInformation",
      "GetProcessInformation", "InitializeSynchronizationBarrier", "EnterSynchronizationBarrier",
      "GetCurrentPackageFullName", "GetCurrentPackageId", "CreateFileMappingFromApp"};
  for (const char* file : {"Larderkeep.exe", "Larderkeep_DSLauncher.exe", "SkinH_EL.dll"}) {
    SCOPED_TRACE(file);
    std::vector<std::string> imports = ImportedFunctions(BuildDir() + "\\" + file);
    ASSERT_FALSE(imports.empty());
    for (const std::string& import : imports) {
      std::string dll = import.substr(0, import.find('!')), fn = import.substr(import.find('!') + 1);
      EXPECT_NE(std::find(windows7Dlls.begin(), windows7Dlls.end(), dll), windows7Dlls.end()) << import;
      EXPECT_EQ(std::find(newer.begin(), newer.end(), fn), newer.end()) << import;
    }
  }
}

}  // namespace
}  // namespace lk::test
