#pragma once
// Message boxes and the folder-choice dialog go through one interface so that tests
// can script the answers and see what was shown.
#include <windows.h>
#include <shtypes.h>

#include <string>

namespace lk {

class Prompter {
 public:
  virtual ~Prompter() = default;
  // Task-modal message box without owner; returns IDOK, IDCANCEL, ...
  virtual int Message(const std::string& text, const std::string& title, UINT type) = 0;
  // Shell folder browser: the chosen folder as the system names it, of any length;
  // empty text when cancelled.
  virtual std::wstring ChooseFolder(const std::string& prompt) = 0;
};

Prompter& CurrentPrompter();
// Installs a replacement (tests); nullptr goes back to the real dialogs.
void SetPrompter(Prompter* p);

// Shorthands used by every window.
int Msg(const std::string& text, const std::string& title = "", UINT type = MB_OK);
// OK and Cancel with Cancel the default; true for OK.
bool AskOkCancel(const std::string& text, const std::string& title = "");
void Error(const std::string& text);  // title "错误"
// A file that exists but could not be read: says so, naming it (title "错误").
void ReadFailed(const std::string& path);
// The folder-choice dialog; an empty prompt asks for "请选择一个文件夹". Empty text when
// cancelled, and when GBK cannot hold the chosen folder's path (the player is told so).
std::string ChooseFolder(const std::string& prompt = "");
// Says that GBK cannot hold this folder's path, so it is not used; what names the folder
// ("所选的文件夹", "文档文件夹"), advice (a line) says what to do instead.
void UnusableFolder(const std::string& what, const std::wstring& path, const std::string& advice = "");
// Full path of a shell item list, however long; empty when it names no file-system folder.
std::wstring PathOfIdList(PCIDLIST_ABSOLUTE pidl);

}  // namespace lk
