#include "base/wintext.h"

namespace lk {

static constexpr UINT kGbk = 936;

std::wstring W(const std::string& gbk) {
  if (gbk.empty()) return {};
  int n = MultiByteToWideChar(kGbk, 0, gbk.data(), (int)gbk.size(), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(kGbk, 0, gbk.data(), (int)gbk.size(), w.data(), n);
  return w;
}

std::string A(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(kGbk, 0, w.data(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(kGbk, 0, w.data(), (int)w.size(), s.data(), n, nullptr, nullptr);
  return s;
}

std::string A(const wchar_t* w) { return w ? A(std::wstring(w)) : std::string(); }

std::string GetText(HWND h) {
  int n = GetWindowTextLengthW(h);
  std::wstring w(n + 1, L'\0');
  n = GetWindowTextW(h, w.data(), n + 1);
  w.resize(n > 0 ? n : 0);
  return A(w);
}

void SetText(HWND h, const std::string& gbk) { SetWindowTextW(h, W(gbk).c_str()); }

}  // namespace lk
