/*
 * Converts between GBK bytes and UTF-16, and reads and sets window text on top of that. W and A
 * are the plain conversions; A may replace a character that GBK lacks with a similar one or a '?',
 * so it suits text whose exact form does not matter. ToGbk is the strict way and refuses such
 * text, while GbkForDisplay accepts the '?'.
 */
#include "base/wintext.h"

namespace lk {

static constexpr UINT kGbk = 936;

std::wstring W(const std::string& gbk) {
  if (gbk.empty()) return {};
  // The first call only measures, the second fills. The length is passed explicitly, so no
  // terminator is counted and embedded zeros survive.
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

namespace {
// Without best fit: a character GBK lacks becomes the default '?' and is flagged.
std::string NoBestFit(const std::wstring& w, BOOL* usedDefault) {
  int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, w.data(), (int)w.size(), nullptr, 0, nullptr,
                              usedDefault);
  if (n <= 0) return {};
  std::string s(n, '\0');
  n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, w.data(), (int)w.size(), s.data(), n, nullptr,
                          usedDefault);
  s.resize(n > 0 ? n : 0);
  return s;
}
}  // namespace

bool ToGbk(const std::wstring& w, std::string& out) {
  out.clear();
  if (w.empty()) return true;
  BOOL usedDefault = FALSE;
  // An empty result for non-empty text means the conversion itself failed, so it is refused like a
  // replaced character; out then stays empty.
  std::string s = NoBestFit(w, &usedDefault);
  // The way back must give the very same text: whatever the flags let through is caught.
  if (s.empty() || usedDefault || W(s) != w) return false;
  out = std::move(s);
  return true;
}

std::string GbkForDisplay(const std::wstring& w) {
  BOOL usedDefault = FALSE;
  return w.empty() ? std::string() : NoBestFit(w, &usedDefault);
}

std::string GetText(HWND h) {
  int n = GetWindowTextLengthW(h);
  // One extra character for the terminator. The measured length may exceed the real one, so the
  // text is cut to what was copied.
  std::wstring w(n + 1, L'\0');
  n = GetWindowTextW(h, w.data(), n + 1);
  w.resize(n > 0 ? n : 0);
  return A(w);
}

void SetText(HWND h, const std::string& gbk) { SetWindowTextW(h, W(gbk).c_str()); }

}  // namespace lk
