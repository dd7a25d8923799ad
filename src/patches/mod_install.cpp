// The mod installer: the drop handler of "MOD自动安装", WinRAR's rar.exe and the reset of
// the drop label.
#include "patches/mod_install.h"

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "patches/core/mod_install.h"
#include "patches/script_files.h"

namespace lk::patches {

namespace {

constexpr UINT kDropCaptionResetMs = 3000;

std::string ModsFolder(Patches& p) { return p.game->gameRoot + "\\mods"; }
std::string ModSettingsFile(Patches& p) { return ModsFolder(p) + "\\modsettings.lua"; }

// Appends the mod's registration line unless it is there; false when the file could not
// be written.
bool Register(Patches& p, const std::string& name) {
  std::string text = ReadScript(ModSettingsFile(p));
  std::string registered = RegisterMod(text, name);
  return registered == text || WriteScript(ModSettingsFile(p), registered);
}

// A mod folder into the game's mods folder under name, merged into what is there.
bool InstallFolder(Patches& p, const std::string& source, const std::string& name) {
  if (name.empty()) return false;
  bool copied = CopyFolder(source, ModsFolder(p) + "\\" + name, false);
  return Register(p, name) && copied;
}

// Every folder lying directly in the temp folder is a mod; loose files are not.
bool InstallTempContent(Patches& p, const std::string& temp) {
  bool all = true;
  ForEachFound(W(temp) + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
    std::string name;
    if (!ExactGbk(fd.cFileName, name) || !InstallFolder(p, temp + "\\" + name, name)) all = false;
    return true;
  });
  return all;
}

// rar.exe when WinRAR is installed (its outcome is WinRAR's own), else libarchive.
bool ExtractRar(Patches& p, const std::string& archive, const std::string& temp) {
  if (p.rarPath.empty()) return UnrarTo(archive, temp);
  std::wstring line = W(RarCommandLine(p.rarPath, archive, temp));
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return true;
  Handle process(pi.hProcess), thread(pi.hThread);
  WaitForSingleObject(process.get(), INFINITE);
  return true;
}

}  // namespace

bool ExactGbk(const std::wstring& w, std::string& out) {
  BOOL lost = FALSE;
  int n = WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, w.data(), (int)w.size(), nullptr, 0, nullptr, &lost);
  if (n <= 0 || lost) return false;
  out.assign(n, '\0');
  WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, w.data(), (int)w.size(), out.data(), n, nullptr, &lost);
  return !lost;
}

void DropFiles(Patches& p, const std::string& list, bool refused) {
  if (p.game->gameRoot.empty()) {
    // The items are not installed: the player drops them again once the root is known.
    if (game::EnsureGameRoot(*p.game)) p.game->gameSeen = false;
    return;
  }
  p.ui->SetTimerInterval(kDropCaptionReset, 0);
  std::string temp = WithoutBackslash(p.modsTemp);
  CreateDir(temp);
  CreateDir(ModsFolder(p));
  if (!FileExists(ModSettingsFile(p))) WriteScript(ModSettingsFile(p), "");

  DroppedList dropped = SplitDroppedList(list);
  bool failed = refused;
  for (const std::string& item : dropped.items) {
    if (IsFolderItem(GetFileAttributesW(W(item).c_str()))) {
      if (!InstallFolder(p, item, ModFolderName(item))) failed = true;
      continue;
    }
    switch (ArchiveKindOf(item)) {
      case ArchiveKind::kRar:
        if (!ExtractRar(p, item, temp)) failed = true;
        break;
      case ArchiveKind::kZip:
        if (!UnzipTo(item, temp)) failed = true;
        break;
      case ArchiveKind::kNone:
        break;
    }
  }
  // Once, after the last item of whatever kind: what every archive left is installed.
  if (!InstallTempContent(p, temp)) failed = true;

  for (std::string_view leftover : kTempLeftovers) RemoveFile(temp + "\\" + std::string(leftover));
  RemoveTree(temp);

  SetText(p.ui->Ctl(mw::标签8), ShowText(std::string(DropResultText(failed, dropped.several))));
  p.ui->SetTimerInterval(kDropCaptionReset, kDropCaptionResetMs);
}

void DropCaptionResetTick(Patches& p) {
  SetText(p.ui->Ctl(mw::标签8), ShowText(std::string(kDropPrompt)));
  p.ui->SetTimerInterval(kDropCaptionReset, 0);
}

void FindRarAtStart(Patches& p) {
  p.rarPath.clear();
  RegKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"WinRAR\\DefaultIcon", 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
    return;
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return;
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  if (RegQueryValueExW(key.get(), nullptr, nullptr, &type, (BYTE*)value.data(), &size) != ERROR_SUCCESS) return;
  value.resize(wcslen(value.c_str()));
  std::string rar = RarPathFromDefaultIcon(A(value));
  if (!rar.empty() && FileExists(rar)) p.rarPath = rar;
}

void ModsTempAtStart(Patches& p) { p.modsTemp = settings::DataFolder() + "mods_tmp"; }

}  // namespace lk::patches
