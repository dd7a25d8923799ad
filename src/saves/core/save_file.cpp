// The persistent string around every save file, the error texts and the value lookups.
#include "saves/core/save_file.h"

#include <zlib.h>

#include <cstring>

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

// Decodes whole quartets of checked base64 (no '=' among them) into out.
void DecodeQuartets(const unsigned char* in, std::size_t quartets, unsigned char* out) {
  for (std::size_t q = 0; q < quartets; ++q, in += 4, out += 3) {
    std::uint32_t n = static_cast<std::uint32_t>(kB64.v[in[0]]) << 18 |
                      static_cast<std::uint32_t>(kB64.v[in[1]]) << 12 |
                      static_cast<std::uint32_t>(kB64.v[in[2]]) << 6 | kB64.v[in[3]];
    out[0] = static_cast<unsigned char>(n >> 16);
    out[1] = static_cast<unsigned char>(n >> 8);
    out[2] = static_cast<unsigned char>(n);
  }
}

// The body of the encoded form: every character of the alphabet, '=' only as the one or
// two last characters, in the third or fourth place of the last quartet (which a cut file
// may have lost). Sets pad to the number of '='.
SaveFileError CheckBase64(std::string_view b, std::size_t& pad) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  std::size_t n = b.size();
  pad = 0;
  while (pad < n && pad < 3 && p[n - 1 - pad] == '=') ++pad;
  if (pad == 3) return SaveFileError::kBadBase64;
  for (std::size_t i = 0; i + pad < n; ++i)
    if (kB64.v[p[i]] > 63) return SaveFileError::kBadBase64;
  if (pad > 0 && (n - pad) % 4 < 2) return SaveFileError::kBadBase64;
  return SaveFileError::kNone;
}

SaveFileError DecodeEncoded(std::string_view body, std::string& text, std::size_t maxBytes) {
  std::size_t pad = 0;
  if (SaveFileError e = CheckBase64(body, pad); e != SaveFileError::kNone) return e;
  // The header is the first 16 bytes: 6 quartets hold them (and 2 bytes of data).
  if (body.size() < 24) return SaveFileError::kCut;
  unsigned char head[18];
  DecodeQuartets(reinterpret_cast<const unsigned char*>(body.data()), 6, head);
  const std::uint32_t one = Le32(head), sixteen = Le32(head + 4), raw = Le32(head + 8), packed = Le32(head + 12);
  if (one != 1 || sixteen != kHeaderBytes) return SaveFileError::kHeaderMismatch;
  const std::uint64_t bytes = kHeaderBytes + static_cast<std::uint64_t>(packed);
  const std::uint64_t expected = 4 * ((bytes + 2) / 3);
  if (body.size() < expected) return SaveFileError::kCut;
  if (body.size() > expected || pad != (3 - bytes % 3) % 3) return SaveFileError::kHeaderMismatch;
  if (raw > packed * kMaxRatio) return SaveFileError::kHeaderMismatch;
  if (raw > maxBytes) return SaveFileError::kTooLarge;

  // All of it at once: whole quartets, then the padded last one.
  std::string data(static_cast<std::size_t>(4 * ((bytes + 2) / 3) / 4 * 3), '\0');
  auto* out = reinterpret_cast<unsigned char*>(data.data());
  const auto* in = reinterpret_cast<const unsigned char*>(body.data());
  const std::size_t quartets = body.size() / 4;
  DecodeQuartets(in, pad ? quartets - 1 : quartets, out);
  if (pad) {
    const unsigned char* q = in + 4 * (quartets - 1);
    std::uint32_t n = static_cast<std::uint32_t>(kB64.v[q[0]]) << 18 | static_cast<std::uint32_t>(kB64.v[q[1]]) << 12 |
                      (pad == 1 ? static_cast<std::uint32_t>(kB64.v[q[2]]) << 6 : 0);
    unsigned char* o = out + 3 * (quartets - 1);
    o[0] = static_cast<unsigned char>(n >> 16);
    if (pad == 1) o[1] = static_cast<unsigned char>(n >> 8);
  }

  text.assign(raw, '\0');
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return SaveFileError::kZlibError;
  z.next_in = out + kHeaderBytes;
  z.avail_in = packed;
  z.next_out = reinterpret_cast<Bytef*>(text.data());
  z.avail_out = raw;
  int r = inflate(&z, Z_FINISH);
  const bool whole = r == Z_STREAM_END && z.total_out == raw && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) {
    text.clear();
    return SaveFileError::kZlibError;
  }
  return SaveFileError::kNone;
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
  return DecodeEncoded(body, text, maxBytes);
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
  out = LuaValue{};
  std::string text;
  if (SaveFileError e = DecodePersistentString(file, text, limits.maxBytes); e != SaveFileError::kNone) return e;
  return ParseLuaTable(text, out, limits);
}

}  // namespace lk::saves
