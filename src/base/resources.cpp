/*
 * Looks up an embedded resource by number and returns a view into the loaded module, so nothing is
 * copied or freed.
 */
#include "base/resources.h"

#include <windows.h>

namespace lk {

std::string_view ResourceData(int id) {
  HRSRC res = FindResourceW(nullptr, MAKEINTRESOURCEW(id), RT_RCDATA);
  if (!res) return {};
  HGLOBAL loaded = LoadResource(nullptr, res);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  DWORD size = SizeofResource(nullptr, res);
  if (!bytes || !size) return {};
  return {static_cast<const char*>(bytes), size};
}

}  // namespace lk
