#include "ui/skin.h"

#include <windows.h>

#include "base/dll_search.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/resources.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "base/write_refused.h"

namespace lk::ui {

namespace set = settings;

namespace {

constexpr int kEngineResource = 201;  // RCDATA, see resources.rc
constexpr int kSkinResource = 202;

// SkinH_EL.dll's export: skin file path (GBK), password (unused by our skins) → 0 on success.
using AttachExFn = int(WINAPI*)(const char* skinFile, const char* password);

// An identical file is left alone: another running copy may hold the engine loaded.
bool PutFile(const std::string& path, std::string_view bytes) {
  if (bytes.empty()) return false;
  std::string existing;
  if (ReadFileBytes(path, existing) && existing == bytes) return true;
  return WriteFileAtomic(path, std::string(bytes));
}

// The skinned look could not come up: the plain one stays, and the player is told which
// file stood in the way. The choice goes back to "默认", so no later start asks again.
void Plain(Skin& s, const std::string& why) {
  s.simple = false;
  s.ui->CheckMenu(mi::外观简约, false);
  s.ui->CheckMenu(mi::外观默认, true);
  set::Set("Skin", "0");
  Error("无法使用“简约”外观，已换回默认外观。\r\n" + why);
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
  SkinFiles f;
  std::string data = set::DataFolder();
  f.engine = data + kSkinEngineName;
  f.skin = data + kSkinFileName;
  f.engineWritten = PutFile(f.engine, ResourceData(kEngineResource));
  f.skinWritten = PutFile(f.skin, ResourceData(kSkinResource));
  return f;
}

void SkinAtStart(Skin& s) {
  if (set::Get("Skin") != "1") return;
  SkinFiles f = WriteSkinFiles();
  for (auto [written, path] : {std::pair{f.engineWritten, f.engine}, std::pair{f.skinWritten, f.skin}}) {
    if (!written) {
      Plain(s, "无法写入文件:\r\n" + path + WriteRefusedReason(FolderOf(path)));
      return;
    }
  }
  // By its full path; kept loaded for the whole run: every window of the program is drawn
  // through it.
  HMODULE lib = LoadDllAt(W(f.engine));
  auto attach = lib ? reinterpret_cast<AttachExFn>(reinterpret_cast<void*>(GetProcAddress(lib, "SkinH_AttachEx")))
                    : nullptr;
  if (!attach) {
    if (lib) FreeLibrary(lib);
    Plain(s, "无法载入文件:\r\n" + f.engine);
    return;
  }
  if (attach(f.skin.c_str(), "") != 0) {
    FreeLibrary(lib);
    Plain(s, "无法载入文件:\r\n" + f.skin);
    return;
  }
  s.simple = true;
  s.ui->CheckMenu(mi::外观简约, true);
  s.ui->CheckMenu(mi::外观默认, false);
}

void OnPlainLookItem(Skin& s) { Choose(s, false); }
void OnSimpleLookItem(Skin& s) { Choose(s, true); }

}  // namespace lk::ui
