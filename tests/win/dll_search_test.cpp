// A DLL of a system name left beside the program (in Downloads, say) is never loaded in
// place of the system's: fakes/dll_probe.exe loads winmm.dll as Larderkeep does, beside
// fakes/planted/winmm.dll, which leaves planted.marker when it is loaded.
#include <windows.h>

#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/wintext.h"
#include "win/support.h"

namespace lk {
namespace {

using test::BuildDir;
using test::TempDir;

class DllSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\dll_probe.exe").c_str(), W(downloads / "dll_probe.exe").c_str(),
                          FALSE));
    ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\planted\\winmm.dll").c_str(), W(downloads / "winmm.dll").c_str(),
                          FALSE));
    // Wine prefers its own system DLLs to any other; Windows takes the one beside the
    // program. This makes Wine search as Windows does, for the probe alone.
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kOverrides, L"winmm", REG_SZ, L"native,builtin",
                              sizeof L"native,builtin"),
              ERROR_SUCCESS);
  }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\dll_probe.exe"); }
  static constexpr const wchar_t* kOverrides = L"Software\\Wine\\AppDefaults\\dll_probe.exe\\DllOverrides";
  // Runs the probe in mode; its exit code, and whether the planted DLL was loaded.
  DWORD Run(const wchar_t* mode, bool& planted) {
    RemoveFile(downloads / "planted.marker");
    std::wstring cmd = L"\"" + W(downloads / "dll_probe.exe") + L"\" " + mode;
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    DWORD code = 999;
    if (CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, W(downloads.path()).c_str(), &si,
                       &pi)) {
      WaitForSingleObject(pi.hProcess, INFINITE);
      GetExitCodeProcess(pi.hProcess, &code);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    planted = FileExists(downloads / "planted.marker");
    return code;
  }
  TempDir downloads{"downloads"};
};

TEST_F(DllSearchTest, APlantedSystemDllIsNeverLoaded) {
  bool planted = false;
  // What any program that loads by name gets: the planted one.
  ASSERT_EQ(Run(L"plain", planted), 0u);
  ASSERT_TRUE(planted) << "the stand-in does not search beside the program";
  struct Case {
    const wchar_t* mode;
    const char* what;
  } cases[] = {
      {L"delay", "a delay-loaded DLL after the start-up call"},
      {L"hook-only", "a delay-loaded DLL without the start-up call"},
      {L"windows7", "a delay-loaded DLL on Windows 7 without KB2533623 (by the system folder's path)"},
      {L"default", "a later load by name after the start-up call"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Run(c.mode, planted), 0u);  // the system's winmm answered
    EXPECT_FALSE(planted);
  }
}

}  // namespace
}  // namespace lk
