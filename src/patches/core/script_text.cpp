/*
 * Searches and edits script text as plain bytes; each edit returns a new string and leaves its
 * input alone. Find and FindNoCase answer an empty piece with npos, and the functions built on
 * them rely on that. SpanBetween locates the range between two markers, which TextBetween copies
 * out and ReplaceBetween hands to ReplaceAt. No state is kept between calls.
 */
#include "patches/core/script_text.h"

namespace lk::patches {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Needs pos <= text.size(), or the unsigned subtraction wraps; the loop bound in FindNoCase
// ensures it.
bool MatchesNoCaseAt(std::string_view text, size_t pos, std::string_view piece) {
  if (text.size() - pos < piece.size()) return false;
  for (size_t i = 0; i < piece.size(); ++i)
    if (AsciiLower(text[pos + i]) != AsciiLower(piece[i])) return false;
  return true;
}

}  // namespace

size_t Find(std::string_view text, std::string_view piece) {
  if (piece.empty()) return std::string_view::npos;
  return text.find(piece);
}

bool Contains(std::string_view text, std::string_view piece) { return Find(text, piece) != std::string_view::npos; }

std::string AppendLine(std::string_view text, std::string_view line) {
  std::string out;
  out.reserve(text.size() + kCrLf.size() + line.size());
  out.append(text).append(kCrLf).append(line);
  return out;
}

size_t FindNoCase(std::string_view text, std::string_view piece, size_t from) {
  if (piece.empty()) return std::string_view::npos;
  for (size_t i = from; i < text.size(); ++i)
    if (MatchesNoCaseAt(text, i, piece)) return i;
  return std::string_view::npos;
}

std::string RemoveAll(std::string_view text, std::string_view piece) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  // Matches are sought in the input, not the result, so a piece formed by a deletion stays: "ab"
  // removed from "aabb" leaves "ab".
  for (size_t p; (p = FindNoCase(text, piece, i)) != std::string_view::npos; i = p + piece.size())
    out.append(text.substr(i, p - i));
  out.append(text.substr(i));
  return out;
}

std::optional<Span> SpanBetween(std::string_view text, std::string_view start, std::string_view end) {
  size_t s = Find(text, start);
  // An empty end would match at once and give a zero-length span, so it counts as absent.
  if (s == std::string_view::npos || end.empty()) return std::nullopt;
  size_t from = s + start.size();
  size_t e = text.find(end, from);
  if (e == std::string_view::npos) return std::nullopt;
  // In "a=[xy]" with "[" and "]", s is 2, from 3 and e 5, giving {3, 2}.
  return Span{from, e - from};
}

std::string TextBetween(std::string_view text, std::string_view start, std::string_view end) {
  std::optional<Span> span = SpanBetween(text, start, end);
  if (!span) return {};
  return std::string(text.substr(span->pos, span->length));
}

std::string ReplaceBetween(std::string_view text, std::string_view start, std::string_view end,
                           std::string_view replacement) {
  std::optional<Span> span = SpanBetween(text, start, end);
  if (!span) return std::string(text);
  return ReplaceAt(text, span->pos, span->length, replacement);
}

std::string ReplaceAt(std::string_view text, size_t pos, size_t length, std::string_view replacement) {
  if (pos > text.size()) return std::string(text);
  // Compared with the bytes left, because pos + length could wrap for a length such as npos.
  if (length > text.size() - pos) length = text.size() - pos;
  std::string out;
  out.reserve(text.size() - length + replacement.size());
  out.append(text.substr(0, pos)).append(replacement).append(text.substr(pos + length));
  return out;
}

}  // namespace lk::patches
