#pragma once
// GBK text helpers that need no Windows. Paths and interface texts are GBK byte strings;
// a trail byte may be 0x5C ('\\'), so every search for a backslash walks lead bytes.
#include <string>
#include <string_view>

namespace lk {

inline bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Index of the last real backslash (not a GBK trail byte), or npos.
size_t LastBackslash(std::string_view s);
bool EndsWithBackslash(std::string_view s);
// Appends a backslash unless the text already ends with one.
std::string WithBackslash(std::string s);
// Removes one trailing backslash if present.
std::string WithoutBackslash(std::string s);
// Splits at the last backslash: "C:\a\b" -> "C:\a", "b". No backslash: "", s.
void SplitLast(std::string_view s, std::string& parent, std::string& name);
// Last character (one or two bytes) of a GBK text; empty for empty text.
std::string LastChar(std::string_view s);
// Replaces the last character of a GBK text.
std::string ReplaceLastChar(std::string_view s, std::string_view ch);

// ASCII case-insensitive equality; bytes of double-byte characters compare exactly.
bool EqualsNoCase(std::string_view a, std::string_view b);

// True when the text is valid code page 936: ASCII or lead 0x81..0xFE with trail
// 0x40..0x7E / 0x80..0xFE.
bool IsValidGbk(std::string_view s);

// Integer value of a text the way a form's "to integer" reads it: leading blanks, an
// optional sign, then digits; anything else ends the number; no digits gives 0.
long long ToInt(std::string_view s);

}  // namespace lk
