#pragma once
// Shared by the fuzz targets: inputs split into fields, a failed invariant reported as a
// crash (with the bytes involved), and iconv in the place of the Windows code page
// conversions.
#include <errno.h>
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lk::fuzz {

// The input's bytes split at NUL into exactly n fields (missing ones empty, the last one
// takes the rest, NULs included), so seeds are plain texts joined by NUL.
inline std::vector<std::string> Fields(const uint8_t* data, size_t size, size_t n) {
  std::vector<std::string> out;
  std::string_view s(reinterpret_cast<const char*>(data), size);
  while (out.size() + 1 < n) {
    size_t p = s.find('\0');
    if (p == std::string_view::npos) break;
    out.emplace_back(s.substr(0, p));
    s.remove_prefix(p + 1);
  }
  out.emplace_back(s);
  out.resize(n);
  return out;
}

inline std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  return out;
}

[[noreturn]] inline void Fail(const char* what, std::string_view a = {}, std::string_view b = {}) {
  std::fprintf(stderr, "invariant broken: %s\n  a = \"%s\"\n  b = \"%s\"\n", what, Printable(a).c_str(),
               Printable(b).c_str());
  std::abort();
}

#define LK_CHECK(cond, ...) \
  do {                      \
    if (!(cond)) ::lk::fuzz::Fail(#cond, ##__VA_ARGS__); \
  } while (0)

// iconv of the whole text; false when a byte sequence has no form in the target. The
// descriptors are opened once per pair of names (each target uses a handful).
inline bool Iconv(const char* to, const char* from, std::string_view in, std::string& out) {
  // Fixed storage, not the heap: the descriptors live as long as the process.
  static struct {
    const char* to;
    const char* from;
    iconv_t cd;
  } cache[8];
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  for (auto& c : cache) {
    if (!c.to) {
      c = {to, from, iconv_open(to, from)};
      if (c.cd == reinterpret_cast<iconv_t>(-1)) std::abort();
    }
    if (std::string_view(c.to) == to && std::string_view(c.from) == from) {
      cd = c.cd;
      break;
    }
  }
  if (cd == reinterpret_cast<iconv_t>(-1)) std::abort();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  out.clear();
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  while (left > 0) {
    char buf[4096];
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out.append(buf, dst - buf);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}

// What the settings reader and the update check get from MultiByteToWideChar(CP_UTF8)
// followed by the GBK conversion: undecodable or unrepresentable characters become '?'.
inline std::string Utf8ToGbkLossy(std::string_view in) {
  std::string out, one;
  size_t i = 0;
  while (i < in.size()) {
    // One UTF-8 sequence at a time; its length from the lead byte.
    unsigned char c = in[i];
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    if (i + n > in.size()) n = 1;
    bool ok = Iconv("GBK", "UTF-8", in.substr(i, n), one) && !one.empty();
    out += ok ? one : std::string("?");
    i += ok ? n : 1;
  }
  return out;
}

}  // namespace lk::fuzz
