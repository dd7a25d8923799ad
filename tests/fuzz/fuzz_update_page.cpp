// The update page as the web serves it: percent decoding, the version block and the
// answer of the update button, plus the page address split into the request. Only a web
// address is ever offered to the browser, and nothing from the address breaks out of the
// request line or its headers. Input: own version \0 page body \0 address.
#include "base/core/gbk.h"
#include "online/core/update_check.h"
#include "fuzz_util.h"

namespace {

namespace on = lk::online;

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(c | 0x20);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool NoBlankOrControl(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

void CheckAddress(const std::string& address) {
  on::HttpTarget t = on::SplitHttpAddress(address);
  if (t.ok) {
    LK_CHECK(!t.host.empty() && NoBlankOrControl(t.host) && t.host.find('/') == std::string::npos, address, t.host);
    LK_CHECK(t.port >= 1 && t.port <= 65535, address);
    LK_CHECK(t.path.starts_with('/') && NoBlankOrControl(t.path), address, t.path);
    LK_CHECK(address.find(t.host) != std::string::npos && address.ends_with(t.path == "/" ? "" : t.path), address);
  }
  std::string headers = on::RequestHeaders(address);
  if (!headers.empty()) {
    // Exactly three header lines, each ended by the only CR LF in it.
    size_t lines = 0;
    for (size_t i = 0; i < headers.size(); ++i) {
      if (headers[i] == '\r') {
        LK_CHECK(i + 1 < headers.size() && headers[i + 1] == '\n', address, headers);
        ++lines;
      } else if (headers[i] == '\n') {
        LK_CHECK(i > 0 && headers[i - 1] == '\r', address, headers);
      }
    }
    LK_CHECK(lines == 3 && headers.ends_with("\r\n"), address, headers);
  }
  if (on::IsWebAddress(address)) LK_CHECK(NoBlankOrControl(address), address);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto f = lk::fuzz::Fields(data, size, 3);
  const std::string &own = f[0], &body = f[1];

  LK_CHECK(on::DecodePage(body, nullptr) == PercentDecoded(body), body);
  std::string page = on::DecodePage(body, lk::fuzz::Utf8ToGbkLossy);
  on::VersionBlock block = on::ParseVersionBlock(page);
  if (block.found) LK_CHECK(!block.fields.empty() && page.find('@') != std::string::npos, page);
  for (const std::string& field : block.fields) {
    LK_CHECK(field.find('#') == std::string::npos || !lk::IsValidGbk(field), page, field);
  }

  on::UpdateAnswer a = on::CheckUpdatePage(own, body, lk::fuzz::Utf8ToGbkLossy);
  LK_CHECK(!a.caption.empty(), body);
  LK_CHECK(a.setUpdateTag == (a.verdict == on::UpdateVerdict::kNewerExists), body, a.caption);
  LK_CHECK(a.downloadAddress.empty() == (a.verdict != on::UpdateVerdict::kNewerExists), body);
  if (!a.downloadAddress.empty()) {
    LK_CHECK(on::IsWebAddress(a.downloadAddress), body, a.downloadAddress);
    LK_CHECK(a.downloadAddress == on::DownloadAddressOf(block), body, a.downloadAddress);
  }
  if (body.empty()) LK_CHECK(a.verdict == on::UpdateVerdict::kCheckFailed);

  CheckAddress(f[2]);
  if (!a.downloadAddress.empty()) CheckAddress(a.downloadAddress);
  return 0;
}
