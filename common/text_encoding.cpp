#include "common/text_encoding.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vorlune/utf.h"

namespace vorlune {
namespace detail {
namespace {

// Copying n units from `from` to `to` while telling whether all were below 0x80 (when not,
// `to` holds garbage). Results and number lines are ASCII but for caller words, so the work
// goes in chunks checked as a whole: a fixed-size loop without an early exit, over units in a
// local array that no store can alias, is one the compiler vectorises.
constexpr std::size_t kAsciiChunk = 16;

template <class From, class To>
bool CopyChunkIfAscii(const From* from, To* to) {
  using Unit = std::make_unsigned_t<From>;
  // The test runs on the chunk's 64-bit words, loaded straight from `from`: a unit is at least
  // 0x80 exactly when it has a bit set outside its low seven, the bits this mask keeps of each
  // unit of a word.
  static_assert(sizeof(Unit) == 1 || sizeof(Unit) == 2);
  constexpr std::uint64_t kNonAsciiBits =
      sizeof(Unit) == 1 ? 0x8080808080808080u : 0xFF80FF80FF80FF80u;
  std::uint64_t seen = 0;
  for (std::size_t k = 0; k < sizeof(Unit) * kAsciiChunk; k += sizeof seen) {
    std::uint64_t word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(from) + k, sizeof word);
    seen |= word;
  }
  if ((seen & kNonAsciiBits) != 0) return false;
  Unit units[kAsciiChunk];
  std::memcpy(units, from, sizeof units);
  To copied[kAsciiChunk];
  for (std::size_t k = 0; k < kAsciiChunk; ++k) copied[k] = static_cast<To>(units[k]);
  std::memcpy(to, copied, sizeof copied);
  return true;
}

template <class From, class To>
bool CopyIfAscii(const From* from, To* to, std::size_t n) {
  if (n < kAsciiChunk) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto unit = static_cast<std::make_unsigned_t<From>>(from[i]);
      if (unit >= 0x80) return false;
      to[i] = static_cast<To>(unit);
    }
    return true;
  }
  std::size_t i = 0;
  for (; i + kAsciiChunk <= n; i += kAsciiChunk) {
    if (!CopyChunkIfAscii(from + i, to + i)) return false;
  }
  // The rest as one chunk that overlaps the last one: rewriting a few units with the same
  // values is cheaper than a loop over each.
  return i == n || CopyChunkIfAscii(from + n - kAsciiChunk, to + n - kAsciiChunk);
}

}  // namespace
}  // namespace detail

bool WidenIfAscii(std::string_view utf8, char16_t* out) noexcept {
  return detail::CopyIfAscii(utf8.data(), out, utf8.size());
}

bool NarrowIfAscii(TextView text, char* out) noexcept {
  return detail::CopyIfAscii(text.data(), out, text.size());
}

void DecodeUtf8Into(Text& out, std::string_view utf8) {
  out.resize(utf8.size());
  if (!WidenIfAscii(utf8, out.data())) out = Utf8ToUtf16(utf8);
}

void AppendAsUtf8(std::string& out, TextView text) {
  const std::size_t old_size = out.size();
  out.resize(old_size + text.size());
  if (NarrowIfAscii(text, out.data() + old_size)) return;
  out.resize(old_size);
  AppendUtf8(out, text);
}

}  // namespace vorlune
