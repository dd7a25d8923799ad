#include "base/prompt.h"

#include <shlobj.h>

#include "base/wintext.h"

namespace lk {

namespace {

class SystemPrompter : public Prompter {
 public:
  int Message(const std::string& text, const std::string& title, UINT type) override {
    return MessageBoxW(nullptr, W(text).c_str(), W(title).c_str(), type | MB_TASKMODAL);
  }

  std::string ChooseFolder(const std::string& prompt) override {
    std::wstring wprompt = W(prompt);
    BROWSEINFOW bi{};
    bi.lpszTitle = wprompt.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    HRESULT co = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string result;
    if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
      wchar_t path[MAX_PATH] = {};
      if (SHGetPathFromIDListW(pidl, path)) result = A(path);
      CoTaskMemFree(pidl);
    }
    if (SUCCEEDED(co)) CoUninitialize();
    if (result.size() > 511) result.resize(511);
    return result;
  }
};

SystemPrompter g_system;
Prompter* g_current = nullptr;

}  // namespace

Prompter& CurrentPrompter() { return g_current ? *g_current : g_system; }
void SetPrompter(Prompter* p) { g_current = p; }

int Msg(const std::string& text, const std::string& title, UINT type) {
  return CurrentPrompter().Message(text, title, type);
}

bool AskOkCancel(const std::string& text, const std::string& title) {
  return Msg(text, title, MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

void Error(const std::string& text) { Msg(text, "错误", MB_OK); }

void ReadFailed(const std::string& path) {
  Error("无法读取文件，什么也没有写入:\r\n" + path);
}

std::string ChooseFolder(const std::string& prompt) {
  return CurrentPrompter().ChooseFolder(prompt.empty() ? "请选择一个文件夹" : prompt);
}

}  // namespace lk
