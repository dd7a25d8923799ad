#pragma once
// The update check without the window: the request we send, how the fetched page is
// decoded, the version block inside it, and the answer the update button shows.
// Texts are GBK byte strings; the page arrives as UTF-8 and is converted by the caller's
// function (MultiByteToWideChar on Windows, iconv in the host tests).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lk::online {

// Converts UTF-8 bytes to the GBK interface code page.
using Utf8ToGbk = std::function<std::string(const std::string&)>;

// Button captions and tags of the update button.
inline constexpr std::string_view kCaptionIdle = "检查更新";
inline constexpr std::string_view kCaptionChecking = "-检查中-";
inline constexpr std::string_view kCaptionOffline = "未联网";
// Shown when the page could not be fetched or holds no usable version block.
inline constexpr std::string_view kCaptionCheckFailed = "检查失败";
inline constexpr std::string_view kUpdateTag = "Update";
inline constexpr std::string_view kSpecialTag = "Special";

// Timers and the slide of the button.
inline constexpr int kCaptionResetMs = 4000;
inline constexpr int kSlideSteps = 19;

// The request: user agent and the three request headers, in the order they are sent.
inline constexpr std::string_view kUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
inline constexpr std::string_view kAcceptHeader =
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/vnd.ms-excel, application/vnd.ms-powerpoint, application/msword, */*\r\n";
inline constexpr std::string_view kAcceptLanguageHeader = "Accept-Language: zh-cn\r\n";
inline constexpr int kFetchTimeoutMs = 18000;  // each of connect, send and receive
// The time-outs above are per call; a server that sends a byte a second never lets one run
// out. The whole check (probe and page) fails after this, whatever the server does.
inline constexpr unsigned kCheckDeadlineMs = 30000;
inline constexpr int kReadPieceBytes = 512;

// Host, port and path of a page address.
struct HttpTarget {
  bool ok = false;
  bool secure = false;  // "https://": TLS, port 443 unless given
  std::string host;
  int port = 80;
  std::string path = "/";
};

// Splits "http://host[:port]/path" (scheme optional, any letter case). Not ok for an empty
// or malformed host, a port outside 1..65535, another scheme, or blanks and control bytes
// anywhere (they would end up in the request line or the Referer header).
HttpTarget SplitHttpAddress(std::string_view address);

// The three request headers in order, the Referer carrying the full address. Empty when
// the address holds a control byte.
std::string RequestHeaders(std::string_view address);

// Every "%" with two hexadecimal digits (either case) becomes that byte, in one pass;
// the result is read as UTF-8 and converted with toGbk (no conversion when it is empty).
std::string DecodePage(std::string_view body, const Utf8ToGbk& toGbk);

// Fields of the version block: the decoded page between its first "@" and its first "@@",
// "<span>" and then "</span>" removed, split at "#". Not found without "@" or "@@".
// Searches walk whole GBK characters: a trail byte 0x40 is no "@".
struct VersionBlock {
  bool found = false;
  std::vector<std::string> fields;
};
VersionBlock ParseVersionBlock(std::string_view page);

// Field 2 with every "amp;" removed, so "&amp;" becomes "&". Empty with fewer fields.
std::string DownloadAddressOf(const VersionBlock& block);

// True for an address the browser may be handed: "http://" or "https://" (any case),
// a host after it, no blanks or control bytes. Anything else ("file:", a path, a
// "javascript:" text) taken from a web page is never opened.
bool IsWebAddress(std::string_view address);

enum class UpdateVerdict {
  kUpToDate,        // latest equals own as text
  kOwnIsNewer,      // own greater as a number
  kNewerExists,     // own smaller, or equal as numbers but not as text
  kSpecialEdition,  // own is "Special"
  kCheckFailed,     // no version block, no version number, or no usable download address
};

struct UpdateAnswer {
  UpdateVerdict verdict = UpdateVerdict::kCheckFailed;
  std::string caption;             // GBK, before the traditional-script conversion
  bool setUpdateTag = false;       // the button's tag becomes "Update" (never cleared)
  bool startCaptionReset = false;  // back to "检查更新" after kCaptionResetMs
  std::string downloadAddress;     // opened by the next click; set with kNewerExists only
};

// The answer for own version tag `own` and a parsed block. A newer version is offered
// only with a download address that IsWebAddress accepts; without one the check failed.
UpdateAnswer DecideUpdate(std::string_view own, const VersionBlock& block);

// DecodePage, ParseVersionBlock and DecideUpdate in one step, for a fetched body (empty
// when the fetch failed).
UpdateAnswer CheckUpdatePage(std::string_view own, std::string_view body, const Utf8ToGbk& toGbk);

// What a click on the update button does with the button's current tag.
enum class UpdateClick { kOpenDownloadPage, kStartCheck };
UpdateClick ClickAction(std::string_view tag);

}  // namespace lk::online
