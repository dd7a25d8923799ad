// Every text the program shows is compiled to GBK bytes. A character outside GBK would
// silently become a four-byte GB18030 sequence, so each literal of the sources is checked.
#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/core/gbk.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// The string literals of a C++ source (comments and character literals skipped).
std::vector<std::string> Literals(const std::string& src) {
  std::vector<std::string> out;
  for (size_t i = 0; i < src.size(); ++i) {
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i + 2);
      if (i == std::string::npos) break;
      ++i;
    } else if (src[i] == '\'' || src[i] == '"') {
      char q = src[i];
      std::string lit;
      for (++i; i < src.size() && src[i] != q; ++i) {
        if (src[i] == '\\') lit += src[i++];
        lit += src[i];
      }
      if (q == '"') out.push_back(lit);
    }
  }
  return out;
}

std::string ToGb18030(const std::string& utf8) {
  iconv_t cd = iconv_open("GB18030", "UTF-8");
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == (size_t)-1) return "\xFF";  // not convertible at all
  out.resize(out.size() - outLeft);
  return out;
}

TEST(InterfaceText, EveryLiteralOfTheProgramIsGbk) {
  int checked = 0;
  for (auto& e : fs::recursive_directory_iterator(fs::path(LK_SOURCE_DIR) / "src")) {
    auto ext = e.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream f(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    for (const std::string& lit : Literals(ss.str())) {
      bool ascii = true;
      for (unsigned char c : lit) ascii = ascii && c < 0x80;
      if (ascii) continue;
      ++checked;
      EXPECT_TRUE(IsValidGbk(ToGb18030(lit))) << e.path() << ": \"" << lit << "\"";
    }
  }
  EXPECT_GT(checked, 50);  // the scan really found the interface texts
}

// Literals of this file are compiled to GBK already; u8 keeps the UTF-8 source text.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

TEST(InterfaceText, FourByteFormsAreCaught) {
  EXPECT_FALSE(IsValidGbk(ToGb18030(Utf8(u8"µs"))));  // µ has no GBK form
  EXPECT_TRUE(IsValidGbk(ToGb18030(Utf8(u8"请不要重复运行本程序ヽ(#°Д°)ノ！！"))));
  EXPECT_TRUE(IsValidGbk(ToGb18030(Utf8(u8"╲\r\nA\r\nD\r\nV\r\n╱"))));
}

}  // namespace
}  // namespace lk
