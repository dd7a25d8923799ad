/*
 * Sends message boxes and folder choices through the current Prompter, which is the installed
 * replacement or else the real dialogs. Texts are widened just before the system call. A chosen
 * folder stays UTF-16 until ChooseFolder converts it, so a path that GBK cannot hold is reported
 * with its name.
 */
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

  std::wstring ChooseFolder(const std::string& prompt) override {
    std::wstring wprompt = W(prompt);
    BROWSEINFOW bi{};
    // bi keeps only the pointer, so wprompt must live until the dialog closes.
    bi.lpszTitle = wprompt.c_str();
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    HRESULT co = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::wstring result;
    if (PIDLIST_ABSOLUTE pidl = SHBrowseForFolderW(&bi)) {
      result = PathOfIdList(pidl);
      CoTaskMemFree(pidl);
    }
    // S_FALSE (COM already initialised on this thread) also counts as success and needs its own
    // CoUninitialize; RPC_E_CHANGED_MODE added no reference, so it must not be balanced.
    if (SUCCEEDED(co)) CoUninitialize();
    return result;
  }
};

SystemPrompter g_system;
// Not owned: a replacement must stay alive until SetPrompter puts another or nullptr in its place.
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

std::wstring PathOfIdList(PCIDLIST_ABSOLUTE pidl) {
  // The longest path the file functions take (their \\?\ form).
  std::wstring buf(32768, L'\0');
  if (!pidl || !SHGetPathFromIDListEx(pidl, buf.data(), (DWORD)buf.size(), GPFIDL_DEFAULT)) return {};
  // Cuts the buffer at the terminator; otherwise the result would keep its 32768 characters,
  // mostly nulls.
  buf.resize(wcslen(buf.c_str()));
  return buf;
}

void UnusableFolder(const std::string& what, const std::wstring& path, const std::string& advice) {
  Error("无法使用" + what + ":\r\n" + GbkForDisplay(path) + "\r\n它的路径含有GBK编码无法表示的字符(如韩文、表情符号)。" +
        (advice.empty() ? "" : "\r\n" + advice));
}

std::string ChooseFolder(const std::string& prompt) {
  std::wstring chosen = CurrentPrompter().ChooseFolder(prompt.empty() ? "请选择一个文件夹" : prompt);
  std::string folder;
  if (!ToGbk(chosen, folder)) UnusableFolder("所选的文件夹", chosen);
  return folder;
}

}  // namespace lk
