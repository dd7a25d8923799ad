/*
 * Judges an address by its form alone: the scheme in any letter case, then something other than a
 * slash, and no forbidden byte anywhere.
 */
#include "ui/core/web_address.h"

#include <cctype>

namespace lk::ui {

namespace {
// Only s is lowered, so prefix must be lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower((unsigned char)s[i]) != prefix[i]) return false;
  return true;
}
}  // namespace

bool IsWebAddress(std::string_view s) {
  std::string_view rest;
  if (StartsWithNoCase(s, "http://")) rest = s.substr(7);
  else if (StartsWithNoCase(s, "https://")) rest = s.substr(8);
  else return false;
  if (rest.empty() || rest.front() == '/') return false;
  for (unsigned char c : s)
    if (c <= ' ' || c == '"' || c == 0x7F) return false;
  return true;
}

}  // namespace lk::ui
