#include "vorlune/utf.h"

#include <cstdint>

namespace vorlune {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The valid range of the second byte after each lead byte (Unicode Table 3-7); later
// continuation bytes are always 80..BF. A lead byte outside C2..F4 starts no sequence.
struct LeadInfo {
  int length;  // total bytes, 0 for a byte that cannot start a sequence
  unsigned char low;
  unsigned char high;
};

constexpr LeadInfo Lead(unsigned char b) noexcept {
  if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
  if (b == 0xE0) return {3, 0xA0, 0xBF};
  if (b == 0xED) return {3, 0x80, 0x9F};  // D800..DFFF are not scalar values
  if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
  if (b == 0xF0) return {4, 0x90, 0xBF};
  if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing above 10FFFF
  if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
  return {0, 0, 0};
}

// Decodes one sequence at `pos` (a non-ASCII byte). Returns the code point, or -1 for an
// ill-formed sequence; `pos` advances past the maximal subpart consumed, at least one byte.
std::int32_t DecodeSequence(std::string_view s, std::size_t& pos) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  LeadInfo info = Lead(byte(pos));
  std::size_t start = pos++;
  if (info.length == 0) return -1;
  std::int32_t cp = byte(start) & (0x7F >> info.length);
  for (int i = 1; i < info.length; ++i) {
    unsigned char low = i == 1 ? info.low : 0x80;
    unsigned char high = i == 1 ? info.high : 0xBF;
    if (pos >= s.size() || byte(pos) < low || byte(pos) > high) return -1;
    cp = (cp << 6) | (byte(pos) & 0x3F);
    ++pos;
  }
  return cp;
}

std::size_t Utf8Length(TextView utf16) noexcept {
  std::size_t length = 0;
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    char16_t c = utf16[i];
    if (c < 0x80) {
      length += 1;
    } else if (c < 0x800) {
      length += 2;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
               utf16[i + 1] <= 0xDFFF) {
      length += 4;
      ++i;
    } else {
      length += 3;  // the BMP, and U+FFFD for a lone surrogate
    }
  }
  return length;
}

// Writes the UTF-8 form of `utf16` at `out`, which has room for Utf8Length(utf16) bytes.
void EncodeUtf8(TextView utf16, char* out) noexcept {
  const auto put = [&](std::uint32_t b) { *out++ = static_cast<char>(b); };
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    std::uint32_t c = utf16[i];
    if (c < 0x80) {
      put(c);
      continue;
    }
    if (c < 0x800) {
      put(0xC0 | (c >> 6));
      put(0x80 | (c & 0x3F));
      continue;
    }
    if (c >= 0xD800 && c <= 0xDFFF) {
      if (c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
        std::uint32_t cp = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
        ++i;
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
        continue;
      }
      c = kReplacement;
    }
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

}  // namespace

Text Utf8ToUtf16(std::string_view utf8) {
  // Every byte yields at most one UTF-16 unit (a 4-byte sequence yields two), so the input
  // length bounds the output.
  Text out(utf8.size(), u'\0');
  char16_t* w = out.data();
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    auto b = static_cast<unsigned char>(utf8[pos]);
    if (b < 0x80) {
      *w++ = b;
      ++pos;
      continue;
    }
    std::int32_t cp = DecodeSequence(utf8, pos);
    if (cp < 0) {
      *w++ = kReplacement;
    } else if (cp < 0x10000) {
      *w++ = static_cast<char16_t>(cp);
    } else {
      cp -= 0x10000;
      *w++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *w++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
  }
  out.resize(static_cast<std::size_t>(w - out.data()));
  return out;
}

bool IsValidUtf8(std::string_view utf8) noexcept {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
      ++pos;
    } else if (DecodeSequence(utf8, pos) < 0) {
      return false;
    }
  }
  return true;
}

bool IsValidUtf16(TextView utf16) noexcept {
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t c = utf16[i];
    if (c < 0xD800 || c > 0xDFFF) continue;
    if (c > 0xDBFF || i + 1 == utf16.size() || utf16[i + 1] < 0xDC00 || utf16[i + 1] > 0xDFFF) {
      return false;
    }
    ++i;
  }
  return true;
}

std::string Utf16ToUtf8(TextView utf16) {
  std::string out;
  AppendUtf8(out, utf16);
  return out;
}

void AppendUtf8(std::string& out, TextView utf16) {
  std::size_t old_size = out.size();
  out.resize(old_size + Utf8Length(utf16));
  EncodeUtf8(utf16, out.data() + old_size);
}

}  // namespace vorlune
