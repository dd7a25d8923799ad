#pragma once
// The one place where GBK text meets the UTF-16 Windows API. Code page 936 is named
// explicitly so Chinese shows correctly whatever the system's ANSI code page is.
#include <windows.h>
#include <string>

namespace lk {

std::wstring W(const std::string& gbk);
std::string A(const std::wstring& w);
std::string A(const wchar_t* w);

// The exact GBK form of a text; false (out empty) when a character has none (Korean,
// emoji, some accented letters). Every path that comes from the system or a dialog goes
// through this: a best-fit letter or a '?' would silently name another folder.
bool ToGbk(const std::wstring& w, std::string& out);
// For showing a path GBK cannot hold: each character without a GBK form becomes '?'.
std::string GbkForDisplay(const std::wstring& w);

// Window text as GBK, and set from GBK.
std::string GetText(HWND h);
void SetText(HWND h, const std::string& gbk);

}  // namespace lk
