#include "ui/skin.h"

#include <windows.h>

#include "base/fileops.h"
#include "base/prompt.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/wintext.h"

namespace lk::ui {

namespace set = settings;

namespace {

constexpr int kEngineResource = 201;  // RCDATA, see resources.rc
constexpr int kSkinResource = 202;

// SkinH_EL.dll's export: skin file path (GBK), password (unused by our skins) → 0 on success.
using AttachExFn = int(WINAPI*)(const char* skinFile, const char* password);

// Where this run's files went; another run's files may sit elsewhere.
SkinFiles g_written;

// An identical file is left alone: another running copy may hold the engine loaded.
bool PutFile(const std::string& path, std::string_view bytes) {
  std::string existing;
  if (ReadFileBytes(path, existing) && existing == bytes) return true;
  return WriteFileAtomic(path, std::string(bytes));
}

std::string WriteFirst(std::string_view bytes, const std::string& first, const std::string& second) {
  if (bytes.empty()) return "";
  if (PutFile(first, bytes)) return first;
  if (PutFile(second, bytes)) return second;
  return "";
}

// Once a start: the skinned start before it attaches the engine, a plain one after.
void WriteFilesOnce(Skin& s) {
  if (s.filesWritten) return;
  WriteSkinFiles();
  s.filesWritten = true;
}

std::string Existing(const std::string& recorded, const std::string& a, const std::string& b) {
  if (!recorded.empty() && FileExists(recorded)) return recorded;
  if (FileExists(a)) return a;
  return FileExists(b) ? b : "";
}

void Choose(Skin& s, bool simple) {
  if (s.simple == simple) return;
  s.simple = simple;
  s.ui->CheckMenu(mi::外观简约, simple);
  s.ui->CheckMenu(mi::外观默认, !simple);
  set::Set("Skin", simple ? "1" : "0");
  if (AskOkCancel("更换成功。\r\n请重启程序以使其生效。\r\n按下确认钮将重启。", "") && s.restart) s.restart(*s.ui);
}

}  // namespace

SkinFiles WriteSkinFiles() {
  std::string exeFolder = set::ExeFolder() + "\\";
  std::string data = set::DataFolder();
  g_written.engine = WriteFirst(ResourceData(kEngineResource), exeFolder + kSkinEngineName, data + kSkinEngineName);
  g_written.skin = WriteFirst(ResourceData(kSkinResource), data + kSkinFileName, exeFolder + kSkinFileName);
  return g_written;
}

void SkinAtStart(Skin& s) {
  if (set::Get("Skin") != "1") return;
  WriteFilesOnce(s);
  std::string exeFolder = set::ExeFolder() + "\\";
  std::string data = set::DataFolder();
  std::string engine = Existing(g_written.engine, exeFolder + kSkinEngineName, data + kSkinEngineName);
  std::string skin = Existing(g_written.skin, data + kSkinFileName, exeFolder + kSkinFileName);
  // Kept loaded for the whole run: every window of the program is drawn through it.
  HMODULE lib = engine.empty() ? nullptr : LoadLibraryW(W(engine).c_str());
  auto attach = lib ? reinterpret_cast<AttachExFn>(reinterpret_cast<void*>(GetProcAddress(lib, "SkinH_AttachEx")))
                    : nullptr;
  if (attach) attach(skin.c_str(), "");
  s.simple = true;
  s.ui->CheckMenu(mi::外观简约, true);
  s.ui->CheckMenu(mi::外观默认, false);
}

void SkinFilesAfterShown(Skin& s) { WriteFilesOnce(s); }

void OnPlainLookItem(Skin& s) { Choose(s, false); }
void OnSimpleLookItem(Skin& s) { Choose(s, true); }

}  // namespace lk::ui
