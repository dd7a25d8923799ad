// The persistent string around every save file, the error texts and the value lookups.
#include "saves/core/save_file.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "saves/core/save_file_feed.h"

namespace lk::saves {

namespace {

constexpr std::string_view kMarker = "KLEI     1";
constexpr std::size_t kHeaderBytes = 16;
// Deflate never packs more than about 1032 bytes into one: a header whose raw length asks
// for more than that of its compressed length is not a zlib stream of that length.
constexpr std::uint64_t kMaxRatio = 1032;

// 0..63 for the base64 alphabet, 64 for '=', 255 for anything else.
struct Base64Table {
  unsigned char v[256];
  constexpr Base64Table() : v() {
    for (int i = 0; i < 256; ++i) v[i] = 255;
    const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i) v[static_cast<unsigned char>(a[i])] = static_cast<unsigned char>(i);
    v[static_cast<unsigned char>('=')] = 64;
  }
};
constexpr Base64Table kB64;
constexpr char kB64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
void PutLe32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Decodes whole quartets into out; false when one holds a character base64 does not
// allow there ('=' included: it may only end the last quartet).
bool DecodeQuartets(const unsigned char* in, std::size_t quartets, unsigned char* out) {
  unsigned bad = 0;
  for (std::size_t q = 0; q < quartets; ++q, in += 4, out += 3) {
    const unsigned a = kB64.v[in[0]], b = kB64.v[in[1]], c = kB64.v[in[2]], d = kB64.v[in[3]];
    bad |= a | b | c | d;
    const std::uint32_t n = a << 18 | b << 12 | c << 6 | d;
    out[0] = static_cast<unsigned char>(n >> 16);
    out[1] = static_cast<unsigned char>(n >> 8);
    out[2] = static_cast<unsigned char>(n);
  }
  return bad < 64;
}

// An encoded body whose header and length have been checked.
struct Encoded {
  std::string_view body;
  std::uint32_t raw = 0, packed = 0;
  std::size_t pad = 0;  // '=' at the end
};

// What the size and the first quartets tell: the header's numbers, a cut, padding where
// base64 has none. The rest of the characters are checked as they are decoded.
SaveFileError Open(std::string_view body, std::size_t maxBytes, Encoded& e) {
  const auto* p = reinterpret_cast<const unsigned char*>(body.data());
  const std::size_t n = body.size();
  std::size_t pad = 0;
  while (pad < n && pad < 3 && p[n - 1 - pad] == '=') ++pad;
  // '=' in the third or fourth place of the last quartet only (which a cut may have shortened).
  if (pad == 3 || (pad > 0 && (n - pad) % 4 < 2)) return SaveFileError::kBadBase64;
  // The header is the first 16 bytes: 6 quartets hold them (and 2 bytes of data).
  // A body of the wrong length is bad base64 when a character says so, else cut or too long.
  auto allBase64 = [&] {
    for (std::size_t i = 0; i + pad < n; ++i)
      if (kB64.v[p[i]] > 63) return false;
    return true;
  };
  if (n < 24) return allBase64() ? SaveFileError::kCut : SaveFileError::kBadBase64;
  unsigned char head[18];
  if (!DecodeQuartets(p, 6, head)) return SaveFileError::kBadBase64;
  const std::uint32_t one = Le32(head), sixteen = Le32(head + 4);
  e.raw = Le32(head + 8);
  e.packed = Le32(head + 12);
  if (one != 1 || sixteen != kHeaderBytes) return SaveFileError::kHeaderMismatch;
  const std::uint64_t bytes = kHeaderBytes + static_cast<std::uint64_t>(e.packed);
  const std::uint64_t expected = 4 * ((bytes + 2) / 3);
  if (n != expected || pad != (3 - bytes % 3) % 3) {
    if (!allBase64()) return SaveFileError::kBadBase64;
    return n < expected ? SaveFileError::kCut : SaveFileError::kHeaderMismatch;
  }
  if (e.raw > e.packed * kMaxRatio) return SaveFileError::kHeaderMismatch;
  if (e.raw > maxBytes) return SaveFileError::kTooLarge;
  e.body = body;
  e.pad = pad;
  return SaveFileError::kNone;
}

// Decodes and inflates piece by piece into text (raw bytes of room), calling publish with
// the bytes written so far after each piece: the parser may read behind it.
template <typename Publish>
SaveFileError Inflate(const Encoded& e, char* text, Publish&& publish) {
  constexpr std::size_t kPieceQuartets = 16384;  // 64 KB of characters, 48 KB of data
  unsigned char piece[3 * kPieceQuartets];
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return SaveFileError::kZlibError;
  z.next_out = reinterpret_cast<Bytef*>(text);
  z.avail_out = e.raw;
  const auto* in = reinterpret_cast<const unsigned char*>(e.body.data());
  const std::size_t quartets = e.body.size() / 4;
  SaveFileError error = SaveFileError::kNone;
  int r = Z_OK;
  for (std::size_t q = 0; q < quartets && error == SaveFileError::kNone;) {
    const std::size_t n = std::min(kPieceQuartets, quartets - q);
    const bool last = q + n == quartets;
    const std::size_t whole = last && e.pad ? n - 1 : n;
    if (!DecodeQuartets(in + 4 * q, whole, piece)) {
      error = SaveFileError::kBadBase64;
      break;
    }
    std::size_t bytes = 3 * whole;
    if (last && e.pad) {
      const unsigned char* t = in + 4 * (quartets - 1);
      const unsigned a = kB64.v[t[0]], b = kB64.v[t[1]], c = e.pad == 1 ? kB64.v[t[2]] : 0;
      if ((a | b | c) > 63) {
        error = SaveFileError::kBadBase64;
        break;
      }
      const std::uint32_t v = a << 18 | b << 12 | c << 6;
      piece[bytes++] = static_cast<unsigned char>(v >> 16);
      if (e.pad == 1) piece[bytes++] = static_cast<unsigned char>(v >> 8);
    }
    const std::size_t skip = q == 0 ? kHeaderBytes : 0;
    z.next_in = piece + skip;
    z.avail_in = static_cast<uInt>(bytes - skip);
    q += n;
    if (r == Z_STREAM_END) {
      if (z.avail_in) error = SaveFileError::kZlibError;  // data after the stream's end
      continue;
    }
    r = inflate(&z, Z_NO_FLUSH);
    // All of the piece is taken unless the stream ended, broke or ran past the raw length.
    if ((r != Z_OK && r != Z_STREAM_END) || z.avail_in != 0) error = SaveFileError::kZlibError;
    publish(static_cast<std::size_t>(z.total_out));
  }
  if (error == SaveFileError::kNone && (r != Z_STREAM_END || z.total_out != e.raw)) error = SaveFileError::kZlibError;
  inflateEnd(&z);
  return error;
}

// The text inflating on a thread of its own while the caller's thread parses behind it.
class InflateFeed : public detail::TextFeed {
 public:
  std::size_t Wait(std::size_t have) override {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return there_ > have || done_; });
    return there_;
  }
  void Publish(std::size_t there, bool done) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      there_ = there;
      done_ = done;
    }
    ready_.notify_one();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::size_t there_ = 0;
  bool done_ = false;
};

// Below this many encoded bytes a second thread costs more than it saves.
constexpr std::size_t kFeedFrom = 256 << 10;

SaveFileError Read(std::string_view file, const std::vector<std::vector<std::string>>* keep, LuaValue& out,
                   const LuaLimits& limits) {
  out = LuaValue{};
  const bool encoded = file.size() > kMarker.size() && file.substr(0, kMarker.size()) == kMarker &&
                       file[kMarker.size()] == 'D';
  Encoded e;
  if (!encoded || file.size() < kFeedFrom ||
      Open(file.substr(kMarker.size() + 1), limits.maxBytes, e) != SaveFileError::kNone) {
    std::string text;
    if (SaveFileError err = DecodePersistentString(file, text, limits.maxBytes); err != SaveFileError::kNone) return err;
    return detail::ParseFed(text, nullptr, keep, out, limits, nullptr);
  }
  std::string text(e.raw, '\0');
  InflateFeed feed;
  SaveFileError inflated = SaveFileError::kNone;
  std::thread worker;
  try {
    worker = std::thread([&] {
      inflated = Inflate(e, text.data(), [&](std::size_t there) { feed.Publish(there, false); });
      feed.Publish(inflated == SaveFileError::kNone ? text.size() : 0, true);
    });
  } catch (const std::system_error&) {
    if (SaveFileError err = Inflate(e, text.data(), [](std::size_t) {}); err != SaveFileError::kNone) return err;
    return detail::ParseFed(text, nullptr, keep, out, limits, nullptr);
  }
  SaveFileError parsed = detail::ParseFed(text, &feed, keep, out, limits, nullptr);
  worker.join();
  // A stream that does not inflate whole is the fault, whatever the parser made of it.
  if (inflated != SaveFileError::kNone) {
    out = LuaValue{};
    return inflated;
  }
  return parsed;
}

}  // namespace

const char* SaveFileErrorText(SaveFileError e) {
  switch (e) {
    case SaveFileError::kNone: return "正常";
    case SaveFileError::kMissing: return "文件不存在";
    case SaveFileError::kCut: return "文件不完整";
    case SaveFileError::kWrongMarker: return "文件头不对";
    case SaveFileError::kBadBase64: return "无法解码";
    case SaveFileError::kHeaderMismatch: return "数据长度不符";
    case SaveFileError::kZlibError: return "解压失败";
    case SaveFileError::kNotATable: return "内容不是存档数据";
    case SaveFileError::kTooDeep: return "数据嵌套过深";
    case SaveFileError::kTooLarge: return "文件过大";
  }
  return "未知错误";
}

SaveFileError DecodePersistentString(std::string_view file, std::string& text, std::size_t maxBytes) {
  text.clear();
  if (file.size() <= kMarker.size())
    return kMarker.substr(0, file.size()) == file ? SaveFileError::kCut : SaveFileError::kWrongMarker;
  if (file.substr(0, kMarker.size()) != kMarker) return SaveFileError::kWrongMarker;
  const char form = file[kMarker.size()];
  std::string_view body = file.substr(kMarker.size() + 1);
  if (form == ' ') {
    if (body.size() > maxBytes) return SaveFileError::kTooLarge;
    text.assign(body);
    return SaveFileError::kNone;
  }
  if (form != 'D') return SaveFileError::kWrongMarker;
  Encoded e;
  if (SaveFileError err = Open(body, maxBytes, e); err != SaveFileError::kNone) return err;
  text.assign(e.raw, '\0');
  if (SaveFileError err = Inflate(e, text.data(), [](std::size_t) {}); err != SaveFileError::kNone) {
    text.clear();
    return err;
  }
  return SaveFileError::kNone;
}

SaveFileError DecodePersistentString(std::string_view file, std::string& text) {
  return DecodePersistentString(file, text, LuaLimits{}.maxBytes);
}

std::string EncodePersistentString(std::string_view text, bool compressed) {
  std::string out(kMarker);
  if (!compressed) {
    out += ' ';
    out.append(text);
    return out;
  }
  uLongf packed = compressBound(static_cast<uLong>(text.size()));
  std::string data;
  data.reserve(kHeaderBytes + packed);
  PutLe32(data, 1);
  PutLe32(data, kHeaderBytes);
  PutLe32(data, static_cast<std::uint32_t>(text.size()));
  PutLe32(data, 0);
  data.resize(kHeaderBytes + packed);
  compress2(reinterpret_cast<Bytef*>(data.data() + kHeaderBytes), &packed,
            reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION);
  data.resize(kHeaderBytes + packed);
  for (int i = 0; i < 4; ++i) data[12 + i] = static_cast<char>((packed >> (8 * i)) & 0xFF);

  out += 'D';
  out.reserve(out.size() + 4 * ((data.size() + 2) / 3));
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
  std::size_t i = 0, n = data.size();
  for (; i + 3 <= n; i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(p[i]) << 16 | static_cast<std::uint32_t>(p[i + 1]) << 8 | p[i + 2];
    char q[4] = {kB64Chars[v >> 18], kB64Chars[(v >> 12) & 63], kB64Chars[(v >> 6) & 63], kB64Chars[v & 63]};
    out.append(q, 4);
  }
  if (i < n) {
    std::uint32_t v = static_cast<std::uint32_t>(p[i]) << 16 | (i + 1 < n ? static_cast<std::uint32_t>(p[i + 1]) << 8 : 0);
    out += kB64Chars[v >> 18];
    out += kB64Chars[(v >> 12) & 63];
    out += i + 1 < n ? kB64Chars[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

const LuaValue* LuaValue::Get(std::string_view name) const {
  if (kind != Kind::kTable) return nullptr;
  // The last of equal keys, as the table the game builds from the text holds.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (it->first.kind == Kind::kString && it->first.text == name) return &it->second;
  return nullptr;
}

const LuaValue* LuaValue::At(double index) const {
  if (kind != Kind::kTable) return nullptr;
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (it->first.kind == Kind::kNumber && it->first.number == index) return &it->second;
  return nullptr;
}

const LuaValue* LuaValue::Path(std::initializer_list<std::string_view> names) const {
  const LuaValue* v = this;
  for (std::string_view n : names) {
    v = v->Get(n);
    if (!v) return nullptr;
  }
  return v;
}

SaveFileError ReadSaveFile(std::string_view file, LuaValue& out, const LuaLimits& limits) {
  return Read(file, nullptr, out, limits);
}

SaveFileError ReadSaveFileKeeping(std::string_view file, const std::vector<std::vector<std::string>>& keep,
                                  LuaValue& out, const LuaLimits& limits) {
  return Read(file, &keep, out, limits);
}

}  // namespace lk::saves
