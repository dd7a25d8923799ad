// The update check's page handling and answers. Pages are written as UTF-8 (u8), as the
// server sends them; captions are narrow literals, compiled to GBK.
#include <iconv.h>

#include <gtest/gtest.h>

#include <string>

#include "online/core/update_check.h"

namespace lk::online {
namespace {

// A u8 literal has its own character type, which std::string does not accept; the cast rereads the
// same bytes and converts nothing.
std::string Utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// The host side of the conversion the Windows program does with MultiByteToWideChar.
std::string IconvUtf8ToGbk(const std::string& utf8) {
  // With TRANSLIT, iconv may put a similar character where GBK has none, instead of stopping there
  // with an error.
  iconv_t cd = iconv_open("GBK//TRANSLIT", "UTF-8");
  // A GBK character takes at most two bytes and a UTF-8 one at least one, so twice the input
  // length holds a direct conversion.
  std::string out(utf8.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t inLeft = utf8.size();
  char* o = out.data();
  size_t outLeft = out.size();
  // On an error iconv has already moved both pointers and both counters up to the offending byte.
  // The body skips that one byte, writes "?" and calls again from there, so "a", FF, "b" becomes
  // "a?b". Pointers and counters must move together, or the next call would misjudge what is left.
  while (inLeft > 0 && iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) {
    // Bytes that are no UTF-8 become "?", as the Windows conversion shows them.
    ++in;
    --inLeft;
    *o++ = '?';
    --outLeft;
  }
  iconv_close(cd);
  // outLeft is the part never written. For the three bytes of "中" the buffer has 10, 8 stay free,
  // and the result is cut to 2.
  out.resize(out.size() - outLeft);
  return out;
}

// The order matters because escapes are plain ASCII: converted first, "%E4%B8%AD" would pass
// unchanged and then decode to UTF-8 bytes inside GBK text. Decoded first, the three bytes reach
// the converter as one character.
TEST(UpdatePage, PercentEscapesDecodeBeforeTheUtf8Conversion) {
  struct {
    std::string body;
    std::string page;  // GBK
  } cases[] = {
      {"%40%41%4a%4A", "@AJJ"},
      {"%E4%B8%AD%e6%96%87", "中文"},  // escaped UTF-8 of both letter cases
      {Utf8(u8"中%2E文"), "中.文"},
      {"%2540", "%40"},                  // one pass only
      {"100% %zz %4 %", "100% %zz %4 %"},  // no two hex digits: kept
      {"%0D%0A", "\r\n"},
  };
  for (auto& c : cases) EXPECT_EQ(DecodePage(c.body, IconvUtf8ToGbk), c.page) << c.body;
  // Without a conversion the decoded bytes come back as they are.
  EXPECT_EQ(DecodePage("%E4%B8%AD", nullptr), "\xE4\xB8\xAD");
}

// The text between the first "@" and the first "@@" is split at "#". In "a@@1.78#u@@" the opening
// "@" is also the first half of the closing mark, so the block counts as found with a single empty
// field. Scanning must step over whole GBK characters; a bytewise search would open the block
// inside 癅.
TEST(UpdatePage, VersionBlockFields) {
  struct {
    std::string page;  // GBK
    bool found;
    std::vector<std::string> fields;
  } cases[] = {
      {"x @1.78#http://a/b@@ y", true, {"1.78", "http://a/b"}},
      {"@<span>1.78</span>#<span>http://a/</span>#note@@", true, {"1.78", "http://a/", "note"}},
      // "<span>" goes first, then "</span>": what the first removal leaves is removed too.
      {"@1.<<span>/span>78@@", true, {"1.78"}},
      // First "@" and first "@@", even when a later block follows.
      {"@1.78#u@@ @2.0#v@@", true, {"1.78", "u"}},
      {"a@@1.78#u@@", true, {""}},
      // 癅 is B0 40 and 癮 B0 61: their trail bytes are no "@", no "a".
      {"癅癅 @1.78#http://x/癮mp;@@", true, {"1.78", "http://x/癮mp;"}},
      {"癅@1.78#u@@", true, {"1.78", "u"}},
      {"no block here", false, {}},
      {"@1.78#http://a/", false, {}},
      {"癅癅1.78#http://a/", false, {}},
      {"", false, {}},
  };
  for (auto& c : cases) {
    VersionBlock b = ParseVersionBlock(c.page);
    EXPECT_EQ(b.found, c.found) << c.page;
    // Fields carry a promise only for a block that was found, so the other rows leave them
    // unchecked.
    if (c.found) {
      EXPECT_EQ(b.fields, c.fields) << c.page;
    }
  }
}

// The address is the second field with the four characters "amp;" cut out wherever they stand; no
// entity is decoded. The "&" before them simply remains, so "a=1&amp;b=2" becomes "a=1&b=2" and
// "&amp;amp;" shrinks to one "&". A block with one field gives an empty address.
TEST(UpdatePage, EscapedAmpersandsInTheDownloadAddress) {
  struct {
    const char* page;
    const char* address;
  } cases[] = {
      {"@1.8#http://d.example/get?a=1&amp;b=2&amp;c=3@@", "http://d.example/get?a=1&b=2&c=3"},
      {"@1.8#http://d.example/?x=camp;y@@", "http://d.example/?x=cy"},  // every "amp;" goes
      {"@1.8#http://d.example/&amp;amp;@@", "http://d.example/&"},
      {"@1.8#http://d.example/癮mp;@@", "http://d.example/癮mp;"},  // trail byte 0x61 of 癮
      {"@1.8@@", ""},
  };
  for (auto& c : cases) EXPECT_EQ(DownloadAddressOf(ParseVersionBlock(c.page)), c.address) << c.page;
}

// One row of the decision table: the running version and the raw page go in, and the members from
// verdict on spell out the complete answer expected.
struct DecisionCase {
  const char* name;
  std::string own;
  std::string body;  // UTF-8 page as fetched
  UpdateVerdict verdict;
  std::string caption;
  // In this table the tag and a download address come only with kNewerExists, and the caption
  // reset only with kUpToDate.
  bool tag;
  bool reset;
  std::string download;
};

// Equal text means up to date; otherwise the numbers decide, and only a larger own number counts
// as newer. Hence "1.77" against "1.770" still offers the download, though both are 1.77, and
// "1.9" beats "1.10", which reads as 1.1. The own version "Special" skips this comparison and is
// shown as "SP".
TEST(UpdateCheck, EveryDecisionRow) {
  // Carries spans, an escaped "&" and text around the block in one page. Its version equals the
  // own one, so the expected download stays empty although the page names an address.
  const std::string wrapped =
      Utf8(u8"<html><p>最新版本：@<span>1.77</span>#http://dl.example/get?id=7&amp;f=zip@@</p></html>");
  DecisionCase cases[] = {
      {"same", "1.77", wrapped, UpdateVerdict::kUpToDate, "v1.77 / v1.77\r\n已是最新版本", false, true, ""},
      {"same, one field", "1.77", "@1.77@@", UpdateVerdict::kUpToDate, "v1.77 / v1.77\r\n已是最新版本", false, true,
       ""},
      {"newer", "1.77", Utf8(u8"说明@<span>1.8</span>#http://dl.example/get?id=7&amp;f=zip@@"),
       UpdateVerdict::kNewerExists, "v1.77 / v1.8\r\n再次点击\r\n以进入下载页", true, false,
       "http://dl.example/get?id=7&f=zip"},
      {"older", "1.77", "@1.70#http://dl.example/@@", UpdateVerdict::kOwnIsNewer,
       "v1.77 / v1.70\r\n您的版本\r\n比最新版还新!?", false, false, ""},
      {"older, one field", "1.77", "@1.70@@", UpdateVerdict::kOwnIsNewer,
       "v1.77 / v1.70\r\n您的版本\r\n比最新版还新!?", false, false, ""},
      {"equal as number, not as text", "1.77", "@1.770#https://dl.example/x@@", UpdateVerdict::kNewerExists,
       "v1.77 / v1.770\r\n再次点击\r\n以进入下载页", true, false, "https://dl.example/x"},
      {"compared as numbers, not as text", "1.9", "@1.10#http://dl.example/@@", UpdateVerdict::kOwnIsNewer,
       "v1.9 / v1.10\r\n您的版本\r\n比最新版还新!?", false, false, ""},
      {"special", "Special", "@1.78#http://dl.example/@@", UpdateVerdict::kSpecialEdition,
       "vSP / v1.78\r\n您在使用特别版", false, false, ""},
      {"special, one field", "Special", "@1.78@@", UpdateVerdict::kSpecialEdition, "vSP / v1.78\r\n您在使用特别版",
       false, false, ""},
      {"escaped @", "1.77", "%401.8#http://dl.example/%40%40", UpdateVerdict::kNewerExists,
       "v1.77 / v1.8\r\n再次点击\r\n以进入下载页", true, false, "http://dl.example/"},
      {"escaped @, lower-case UTF-8 escapes", "1.77", "%e7%89%88%401.77%40@", UpdateVerdict::kUpToDate,
       "v1.77 / v1.77\r\n已是最新版本", false, true, ""},
      {"GBK trail byte 0x40 before the block", "1.77", Utf8(u8"癅癅 @1.8#http://dl.example/@@"),
       UpdateVerdict::kNewerExists, "v1.77 / v1.8\r\n再次点击\r\n以进入下载页", true, false, "http://dl.example/"},
  };
  for (auto& c : cases) {
    UpdateAnswer a = CheckUpdatePage(c.own, c.body, IconvUtf8ToGbk);
    EXPECT_EQ(a.verdict, c.verdict) << c.name;
    EXPECT_EQ(a.caption, c.caption) << c.name;
    EXPECT_EQ(a.setUpdateTag, c.tag) << c.name;
    EXPECT_EQ(a.startCaptionReset, c.reset) << c.name;
    EXPECT_EQ(a.downloadAddress, c.download) << c.name;
  }
}

// Most rows would be newer than 1.77, so the address decides: a missing one is harmless for an
// equal or older version but fails here. The line break row arrives escaped and is caught only
// because decoding comes first. With the mail address, the block opens at "me@", so its version
// field starts with "mail.example" and is no number.
TEST(UpdateCheck, UnusablePagesFailWithoutOfferingADownload) {
  struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"nothing fetched", ""},
      {"no @", "<html>1.78#http://dl.example/</html>"},
      {"no @@", "@1.78#http://dl.example/"},
      {"newer without a download field", "@1.8@@"},
      {"newer with an empty download field", "@1.8#@@"},
      {"file address", "@1.8#file:///C:/Windows/System32/calc.exe@@"},
      {"local path", "@1.8#C:\\Windows\\notepad.exe@@"},
      {"script address", "@1.8#javascript:alert(1)@@"},
      {"scheme without host", "@1.8#http:///x@@"},
      {"address with a line break", "@1.8#http://dl.example/%0D%0Ax@@"},
      {"no version number", "@#http://dl.example/@@"},
      {"an earlier @ of a mail address", Utf8(u8"联系 me@mail.example 吧 @1.8#http://dl.example/@@")},
      {"not finite", "@inf#http://dl.example/@@"},
  };
  for (auto& c : cases) {
    UpdateAnswer a = CheckUpdatePage("1.77", c.body, IconvUtf8ToGbk);
    EXPECT_EQ(a.verdict, UpdateVerdict::kCheckFailed) << c.name;
    EXPECT_EQ(a.caption, kCaptionCheckFailed) << c.name;
    EXPECT_FALSE(a.setUpdateTag) << c.name;
    EXPECT_TRUE(a.downloadAddress.empty()) << c.name;
    EXPECT_TRUE(a.startCaptionReset) << c.name;  // the button comes back to "检查更新"
  }
}

TEST(UpdateCheck, FieldsAfterTheDownloadAddressAreIgnored) {
  struct {
    const char* name;
    std::string body;
    UpdateVerdict verdict;
    std::string download;
  } cases[] = {
      {"newer, date and notes", Utf8(u8"@1.8#http://dl.example/?a=1&amp;b=2#2024-05-01#修复存档@@"),
       UpdateVerdict::kNewerExists, "http://dl.example/?a=1&b=2"},
      {"newer, empty extra fields", "@1.8#http://dl.example/###@@", UpdateVerdict::kNewerExists, "http://dl.example/"},
      {"newer, an extra field with an address", "@1.8#http://dl.example/#file:///C:/x.exe@@",
       UpdateVerdict::kNewerExists, "http://dl.example/"},
      {"same, with notes", "@1.77#http://dl.example/#notes@@", UpdateVerdict::kUpToDate, ""},
      {"older, with notes", "@1.70#http://dl.example/#notes@@", UpdateVerdict::kOwnIsNewer, ""},
      {"extra fields in spans", "@<span>1.8</span>#<span>http://dl.example/</span>#<span>x</span>@@",
       UpdateVerdict::kNewerExists, "http://dl.example/"},
  };
  for (auto& c : cases) {
    UpdateAnswer a = CheckUpdatePage("1.77", c.body, IconvUtf8ToGbk);
    EXPECT_EQ(a.verdict, c.verdict) << c.name;
    EXPECT_EQ(a.downloadAddress, c.download) << c.name;
    // The tag has no column of its own, as it must follow the verdict: set for a newer version,
    // clear otherwise.
    EXPECT_EQ(a.setUpdateTag, c.verdict == UpdateVerdict::kNewerExists) << c.name;
  }
}

// The whole field must be a plain decimal number, not just its start. The long row of nines shows
// that digits alone are not enough either.
TEST(UpdateCheck, ALatestVersionThatIsNoNumberFails) {
  // Each of these was once read by its leading number (or as infinity, or as an exponent)
  // and could offer the download page.
  for (const char* latest : {"1.8beta", "1.8 beta", "v1.8", "V2", "-1", "+2", "1e3", "1E3", "0x10", "1.8.1", "1..8",
                             ".", "", " ", "inf", "nan", "1,8", "2 3", "9999999999999999999999999999999999999999999"}) {
    // A special edition never compares numbers, yet an unreadable latest version must fail for it
    // too rather than be shown in its caption.
    for (const char* own : {"1.77", "Special"}) {
      std::string page = std::string("@") + latest + "#http://dl.example/@@";
      // No converter is needed, as these pages are ASCII, which has the same bytes in GBK.
      UpdateAnswer a = CheckUpdatePage(own, page, nullptr);
      EXPECT_EQ(a.verdict, UpdateVerdict::kCheckFailed) << own << " / " << latest;
      EXPECT_EQ(a.caption, kCaptionCheckFailed) << own << " / " << latest;
      EXPECT_FALSE(a.setUpdateTag) << own << " / " << latest;
      EXPECT_TRUE(a.downloadAddress.empty()) << own << " / " << latest;
    }
  }
  // Full-width digits are no number either.
  EXPECT_EQ(CheckUpdatePage("1.77", Utf8(u8"@２.０#http://dl.example/@@"), IconvUtf8ToGbk).verdict,
            UpdateVerdict::kCheckFailed);
  // Numbers written in other plain ways still count; blanks around them too.
  struct {
    const char* latest;
    UpdateVerdict verdict;
  } numbers[] = {
      {"2", UpdateVerdict::kNewerExists},     {"1.8 ", UpdateVerdict::kNewerExists},
      {" 1.8", UpdateVerdict::kNewerExists},  {"1.8\r\n", UpdateVerdict::kNewerExists},
      {"01.80", UpdateVerdict::kNewerExists}, {"1.", UpdateVerdict::kOwnIsNewer},
      {".9", UpdateVerdict::kOwnIsNewer},     {"0", UpdateVerdict::kOwnIsNewer},
  };
  // A digit on one side of the point is enough: "1." reads as 1 and ".9" as 0.9, both below 1.77,
  // while "01.80" reads as 1.8 and is newer.
  for (auto& n : numbers) {
    std::string page = std::string("@") + n.latest + "#http://dl.example/@@";
    EXPECT_EQ(CheckUpdatePage("1.77", page, nullptr).verdict, n.verdict) << n.latest;
  }
}

// The tag must match exactly, in case and length; a near miss such as "Update " starts another
// check instead of opening a page.
TEST(UpdateCheck, OnlyTheUpdateTagOpensTheDownloadPage) {
  EXPECT_EQ(ClickAction(kUpdateTag), UpdateClick::kOpenDownloadPage);
  for (const char* tag : {"", "update", "Update ", "Special"})
    EXPECT_EQ(ClickAction(tag), UpdateClick::kStartCheck) << tag;
}

// The scheme may be in either letter case but must be http or https, with a host right behind the
// slashes. A blank or line break refuses the address wherever it stands, even in front, while
// non-ASCII bytes in the path pass.
TEST(UpdateCheck, WebAddressesThatMayBeOpened) {
  for (const char* a : {"http://dl.example/", "https://dl.example/get?a=1&b=2", "HTTP://DL.EXAMPLE", "hTtPs://x",
                        "http://dl.example:8080/x#y", "http://dl.example/下载"})
    EXPECT_TRUE(IsWebAddress(a)) << a;
  for (const char* a : {"", "http://", "https://", "http:///x", "file:///C:/x.exe", "file://server/share/x.exe",
                        "C:\\x.exe", "\\\\server\\share\\x.exe", "javascript:alert(1)", "ftp://dl.example/",
                        "dl.example/x", " http://dl.example/", "http://dl.example/a b", "http://dl.example/\r\nx",
                        "mailto:a@b.example", "httpx://dl.example/"})
    EXPECT_FALSE(IsWebAddress(a)) << a;
}

// Unlike IsWebAddress, the split accepts an address without a scheme and treats it as plain http.
// A missing port becomes 80 or 443 by scheme, a missing path becomes "/", and a query stays in the
// path. Colons inside brackets belong to the host, so "[::1]:8080" still yields port 8080.
TEST(UpdateFetch, AddressSplitsIntoHostPortAndPath) {
  struct {
    const char* address;
    bool ok;
    bool secure = false;
    const char* host = "";
    int port = 0;
    const char* path = "";
  } cases[] = {
      {"http://upd.example/larderkeep/v.html", true, false, "upd.example", 80, "/larderkeep/v.html"},
      {"HTTP://upd.example", true, false, "upd.example", 80, "/"},
      {"upd.example:8080/v?x=1", true, false, "upd.example", 8080, "/v?x=1"},
      {"http://127.0.0.1:5/", true, false, "127.0.0.1", 5, "/"},
      {"https://upd.example/v", true, true, "upd.example", 443, "/v"},
      {"https://upd.example:8443", true, true, "upd.example", 8443, "/"},
      {"http://[::1]:8080/v", true, false, "[::1]", 8080, "/v"},
      {"http://[::1]/v", true, false, "[::1]", 80, "/v"},
      {"http://upd.example:0/", false},
      {"http://upd.example:65536/", false},
      {"http://upd.example:/", false},
      {"http://upd.example:80x/", false},
      {"http:///v", false},
      {"", false},
      {"ftp://upd.example/v", false},
      {"http://user@upd.example/", false},
      {"http://upd.example/a b", false},
      {"http://upd.example/\r\nX-Evil: 1", false},
      {"http://[::1/v", false},
  };
  for (auto& c : cases) {
    HttpTarget t = SplitHttpAddress(c.address);
    EXPECT_EQ(t.ok, c.ok) << c.address;
    if (!c.ok || !t.ok) continue;
    EXPECT_EQ(t.secure, c.secure) << c.address;
    EXPECT_EQ(t.host, c.host) << c.address;
    EXPECT_EQ(t.port, c.port) << c.address;
    EXPECT_EQ(t.path, c.path) << c.address;
  }
}

// The block is compared as one string, so header order and each closing CR LF count; the page's
// own address serves as Referer.
TEST(UpdateFetch, RequestHeadersInOrder) {
  EXPECT_EQ(RequestHeaders("http://upd.example/v.html"),
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
            "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n"
            "Referer: http://upd.example/v.html\r\n"
            "Accept-Language: zh-cn\r\n");
  // A line break in the address would end the Referer line and start a further header, so no
  // headers are built at all.
  EXPECT_EQ(RequestHeaders("http://upd.example/\r\nX-Evil: 1"), "");
}

}  // namespace
}  // namespace lk::online
