#pragma once
// The one place where GBK text meets the UTF-16 Windows API. Code page 936 is named
// explicitly so Chinese shows correctly whatever the system's ANSI code page is.
#include <windows.h>
#include <string>

namespace lk {

std::wstring W(const std::string& gbk);
std::string A(const std::wstring& w);
std::string A(const wchar_t* w);

// Window text as GBK, and set from GBK.
std::string GetText(HWND h);
void SetText(HWND h, const std::string& gbk);

}  // namespace lk
