// The persistent string around every save file, the error texts and the value lookups.
#include "saves/core/save_file.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "saves/core/save_file_detail.h"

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

// The decoded bytes (header and zlib stream, 16 + packed of them) into data, piece by
// piece, calling publish with the bytes written so far.
template <typename Publish>
SaveFileError DecodeBase64(const Encoded& e, unsigned char* data, Publish&& publish) {
  constexpr std::size_t kPieceQuartets = 16384;  // 64 KB of characters
  const auto* in = reinterpret_cast<const unsigned char*>(e.body.data());
  const std::size_t quartets = e.body.size() / 4, whole = e.pad ? quartets - 1 : quartets;
  for (std::size_t q = 0; q < whole;) {
    const std::size_t n = std::min(kPieceQuartets, whole - q);
    if (!DecodeQuartets(in + 4 * q, n, data + 3 * q)) return SaveFileError::kBadBase64;
    q += n;
    if (q < whole || !e.pad) publish(3 * q);
  }
  if (e.pad) {
    const unsigned char* t = in + 4 * whole;
    const unsigned a = kB64.v[t[0]], b = kB64.v[t[1]], c = e.pad == 1 ? kB64.v[t[2]] : 0;
    if ((a | b | c) > 63) return SaveFileError::kBadBase64;
    const std::uint32_t v = a << 18 | b << 12 | c << 6;
    unsigned char* o = data + 3 * whole;
    o[0] = static_cast<unsigned char>(v >> 16);
    if (e.pad == 1) o[1] = static_cast<unsigned char>(v >> 8);
    publish(3 * whole + 3 - e.pad);
  }
  return SaveFileError::kNone;
}

// The zlib stream of data (size bytes, its 16-byte header first) inflated into text (raw
// bytes of room): its own two-byte header checked here, the deflate data inflated a
// step at a time (publish gets the bytes written so far), and the Adler-32 it ends with
// left in adler for whoever sums the text. wait(have) gives how much of data is there,
// more than have unless no more will come.
template <typename Wait, typename Publish>
SaveFileError InflateRaw(const unsigned char* data, std::size_t size, Wait&& wait, char* text, std::uint32_t raw,
                         Publish&& publish, std::uint32_t& adler) {
  constexpr std::size_t kStep = 32 << 10;  // of input, about 100 KB of text
  std::size_t there = 0;
  auto need = [&](std::size_t bytes) {
    while (there < bytes) {
      std::size_t now = wait(there);
      if (now <= there) return false;
      there = now;
    }
    return true;
  };
  const std::size_t start = kHeaderBytes + 2;
  if (!need(start)) return SaveFileError::kZlibError;
  const unsigned cmf = data[kHeaderBytes], flg = data[kHeaderBytes + 1];
  if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20))
    return SaveFileError::kZlibError;
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return SaveFileError::kZlibError;
  z.next_out = reinterpret_cast<Bytef*>(text);
  z.avail_out = raw;
  std::size_t pos = start;
  SaveFileError error = SaveFileError::kNone;
  for (;;) {
    if (pos == there && !need(there + 1)) {
      error = SaveFileError::kZlibError;  // the data ends before the stream does
      break;
    }
    z.next_in = const_cast<Bytef*>(data + pos);
    z.avail_in = static_cast<uInt>(std::min(kStep, there - pos));
    const int r = inflate(&z, Z_NO_FLUSH);
    pos = static_cast<std::size_t>(z.next_in - data);
    publish(static_cast<std::size_t>(z.total_out));
    if (r == Z_STREAM_END) break;
    // Input left over without the stream's end: the text is longer than the header says.
    if ((r != Z_OK && r != Z_BUF_ERROR) || z.avail_in != 0) {
      error = SaveFileError::kZlibError;
      break;
    }
  }
  const std::size_t written = static_cast<std::size_t>(z.total_out);
  inflateEnd(&z);
  if (error != SaveFileError::kNone) return error;
  // After the stream exactly its Adler-32, and the text exactly raw long.
  if (!need(size) || size - pos != 4 || written != raw) return SaveFileError::kZlibError;
  const unsigned char* a = data + pos;
  adler = static_cast<std::uint32_t>(a[0]) << 24 | static_cast<std::uint32_t>(a[1]) << 16 |
          static_cast<std::uint32_t>(a[2]) << 8 | a[3];
  return SaveFileError::kNone;
}

std::uint32_t Adler(const char* text, std::size_t n, std::uint32_t sum = 1) {
  while (n > 0) {
    const uInt step = static_cast<uInt>(std::min<std::size_t>(n, 1u << 30));
    sum = static_cast<std::uint32_t>(adler32(sum, reinterpret_cast<const Bytef*>(text), step));
    text += step;
    n -= step;
  }
  return sum;
}

// The encoded file to text, one step after the other.
SaveFileError Decode(const Encoded& e, std::string& text) {
  std::string data(kHeaderBytes + e.packed, '\0');
  auto* d = reinterpret_cast<unsigned char*>(data.data());
  if (SaveFileError err = DecodeBase64(e, d, [](std::size_t) {}); err != SaveFileError::kNone) return err;
  text.assign(e.raw, '\0');
  std::uint32_t adler = 0;
  SaveFileError err = InflateRaw(
      d, data.size(), [&](std::size_t) { return data.size(); }, text.data(), e.raw, [](std::size_t) {}, adler);
  if (err == SaveFileError::kNone && Adler(text.data(), text.size()) != adler) err = SaveFileError::kZlibError;
  if (err != SaveFileError::kNone) text.clear();
  return err;
}

// How far a stage has written, for the stages and the parser behind it. A waiter yields
// for half a millisecond first (the next piece is usually nearer than that, and waking a
// sleeping thread costs more under Wine than a piece), then sleeps.
class Progress : public detail::TextFeed {
 public:
  std::size_t Wait(std::size_t have) override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500);
    for (int i = 1;; ++i) {
      if (Ready(have)) return there_.load();
      std::this_thread::yield();
      if (i % 64 == 0 && std::chrono::steady_clock::now() > until) break;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    ++sleepers_;
    changed_.wait(lock, [&] { return Ready(have); });
    --sleepers_;
    return there_.load();
  }
  void Publish(std::size_t there, bool done) {
    there_.store(there);
    if (done) done_.store(true);
    if (sleepers_.load() > 0) {
      std::lock_guard<std::mutex> lock(mutex_);  // a waiter between its check and its sleep
      changed_.notify_all();
    }
  }
  std::size_t Current() const { return there_.load(); }

 private:
  bool Ready(std::size_t have) const { return there_.load() > have || done_.load(); }

  std::atomic<std::size_t> there_{0};
  std::atomic<bool> done_{false};
  std::atomic<int> sleepers_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
};

// Below this many encoded bytes the threads cost more than they save.
constexpr std::size_t kThreadsFrom = 256 << 10;

// A large encoded file in three stages side by side: base64 decoded on one thread,
// inflated on a second, parsed (and its Adler-32 summed) on the caller's. The fault found
// is that of the stages one after the other: a bad character first, then the stream,
// then the text.
SaveFileError ReadThreaded(const Encoded& e, const std::vector<std::vector<std::string>>* keep, LuaValue& out,
                           const LuaLimits& limits, bool& started) {
  std::string data(kHeaderBytes + e.packed, '\0'), text(e.raw, '\0');
  auto* d = reinterpret_cast<unsigned char*>(data.data());
  Progress decoded, inflated;
  SaveFileError b64 = SaveFileError::kNone, zlib = SaveFileError::kNone;
  std::uint32_t want = 0, sum = 1;
  std::size_t summed = 0;
  detail::Latch decoderDone, inflaterDone;
  if (!detail::RunBeside([&] {
        b64 = DecodeBase64(e, d, [&](std::size_t n) { decoded.Publish(n, false); });
        decoded.Publish(decoded.Current(), true);
        decoderDone.Set();
      })) {
    started = false;
    return SaveFileError::kNone;
  }
  if (!detail::RunBeside([&] {
        zlib = InflateRaw(
            d, data.size(), [&](std::size_t have) { return decoded.Wait(have); }, text.data(), e.raw,
            [&](std::size_t n) { inflated.Publish(n, false); }, want);
        inflated.Publish(inflated.Current(), true);
        inflaterDone.Set();
      })) {
    decoderDone.Wait();
    started = false;
    return SaveFileError::kNone;
  }
  started = true;
  // The parser waits for the inflater anyway: it sums the text's Adler-32 as it arrives.
  struct Summing : detail::TextFeed {
    Progress& from;
    const char* text;
    std::uint32_t& sum;
    std::size_t& summed;
    Summing(Progress& f, const char* t, std::uint32_t& s, std::size_t& n) : from(f), text(t), sum(s), summed(n) {}
    std::size_t Wait(std::size_t have) override {
      const std::size_t now = from.Wait(have);
      if (now > summed) {
        sum = Adler(text + summed, now - summed, sum);
        summed = now;
      }
      return now;
    }
  } summing(inflated, text.data(), sum, summed);
  SaveFileError parsed = detail::ParseFed(text, &summing, keep, out, limits, nullptr);
  while (summing.Wait(summed) > summed) {
  }
  inflaterDone.Wait();
  decoderDone.Wait();
  SaveFileError e2 = b64 != SaveFileError::kNone    ? b64
                     : zlib != SaveFileError::kNone ? zlib
                     : summed != text.size() || sum != want ? SaveFileError::kZlibError
                                                            : parsed;
  if (e2 != SaveFileError::kNone) out = LuaValue{};
  return e2;
}

SaveFileError Read(std::string_view file, const std::vector<std::vector<std::string>>* keep, LuaValue& out,
                   const LuaLimits& limits) {
  out = LuaValue{};
  const bool encoded = file.size() > kMarker.size() && file.substr(0, kMarker.size()) == kMarker &&
                       file[kMarker.size()] == 'D';
  Encoded e;
  if (encoded && file.size() >= kThreadsFrom &&
      Open(file.substr(kMarker.size() + 1), limits.maxBytes, e) == SaveFileError::kNone) {
    bool started = false;
    SaveFileError err = ReadThreaded(e, keep, out, limits, started);
    if (started) return err;
  }
  std::string text;
  if (SaveFileError err = DecodePersistentString(file, text, limits.maxBytes); err != SaveFileError::kNone) return err;
  return detail::ParseFed(text, nullptr, keep, out, limits, nullptr);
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
  return Decode(e, text);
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
