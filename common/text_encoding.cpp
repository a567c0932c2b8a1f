#include "common/text_encoding.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "vorlune/utf.h"

namespace vorlune {
namespace detail {
namespace {

// Copying n units from `from` to `to` while telling whether all were below 0x80 (when not,
// `to` holds garbage). Results and number lines are ASCII but for caller words, so the work
// goes in chunks checked as a whole by a few word loads, and copied as vectors.
constexpr std::size_t kAsciiChunk = 16;

// The unsigned integer of `bytes` bytes (up to 8) in which a chunk's units are tested at once.
template <std::size_t bytes>
using TestWord = std::conditional_t<
    bytes >= 8, std::uint64_t,
    std::conditional_t<bytes == 4, std::uint32_t,
                       std::conditional_t<bytes == 2, std::uint16_t, std::uint8_t>>>;

// The bits of the chunk at `from` that only units of 0x80 and more have: nonzero exactly when
// the chunk has such a unit.
template <std::size_t units_in_chunk, class From>
auto NonAsciiBits(const From* from) {
  static_assert(sizeof(From) == 1 || sizeof(From) == 2);
  constexpr std::size_t kBytes = sizeof(From) * units_in_chunk;
  using Word = TestWord<kBytes>;
  // A unit is at least 0x80 exactly when it has a bit set outside its low seven.
  constexpr auto kMask =
      static_cast<Word>(sizeof(From) == 1 ? 0x8080808080808080u : 0xFF80FF80FF80FF80u);
  Word seen = 0;
  for (std::size_t k = 0; k < kBytes; k += sizeof seen) {
    Word word;
    std::memcpy(&word, reinterpret_cast<const unsigned char*>(from) + k, sizeof word);
    seen |= word;
  }
  return static_cast<Word>(seen & kMask);
}

typedef unsigned char Bytes16 __attribute__((vector_size(16)));
typedef std::uint16_t Units8 __attribute__((vector_size(16)));
typedef unsigned char Bytes8 __attribute__((vector_size(8)));
typedef std::uint64_t Words2 __attribute__((vector_size(16)));

// Up to eight ASCII bytes widened, or up to eight ASCII units narrowed, in one vector register:
// the units go in at its low end, loaded as one word when they fill less of it, and only what
// they become is stored.
template <std::size_t units, class From, class To>
void CopyAsciiUnits(const From* from, To* to) {
  static_assert(units <= 8 && std::endian::native == std::endian::little);
  constexpr std::size_t kBytes = sizeof(From) * units;
  Bytes16 vector;
  if constexpr (kBytes == sizeof vector) {
    std::memcpy(&vector, from, sizeof vector);
  } else {
    TestWord<kBytes> word;
    std::memcpy(&word, from, sizeof word);
    vector = reinterpret_cast<Bytes16>(Words2{word, 0});
  }
  if constexpr (sizeof(From) == 1) {
    // Each byte beside a zero byte is the unit it widens to.
    const Bytes16 widened = __builtin_shufflevector(vector, Bytes16{}, 0, 16, 1, 17, 2, 18, 3, 19,
                                                    4, 20, 5, 21, 6, 22, 7, 23);
    std::memcpy(to, &widened, sizeof(To) * units);
  } else {
    Units8 wide;
    std::memcpy(&wide, &vector, sizeof wide);
    const Bytes8 narrowed = __builtin_convertvector(wide, Bytes8);
    std::memcpy(to, &narrowed, units);
  }
}

template <std::size_t units_in_chunk, class From, class To>
void CopyAsciiChunk(const From* from, To* to) {
  if constexpr (units_in_chunk == 1) {
    *to = static_cast<To>(static_cast<std::make_unsigned_t<From>>(*from));
  } else if constexpr (units_in_chunk > 8) {
    CopyAsciiChunk<units_in_chunk / 2>(from, to);
    CopyAsciiChunk<units_in_chunk / 2>(from + units_in_chunk / 2, to + units_in_chunk / 2);
  } else {
    CopyAsciiUnits<units_in_chunk>(from, to);
  }
}

template <std::size_t units_in_chunk, class From, class To>
bool CopyChunkIfAscii(const From* from, To* to) {
  if (NonAsciiBits<units_in_chunk>(from) != 0) return false;
  CopyAsciiChunk<units_in_chunk>(from, to);
  return true;
}

// n from `units_in_chunk` to twice that, as two chunks, the second ending where the text ends:
// rewriting the units they share with the same values is cheaper than a loop over each.
template <std::size_t units_in_chunk, class From, class To>
bool CopyTwoChunksIfAscii(const From* from, To* to, std::size_t n) {
  const From* last = from + n - units_in_chunk;
  if ((NonAsciiBits<units_in_chunk>(from) | NonAsciiBits<units_in_chunk>(last)) != 0) {
    return false;
  }
  CopyAsciiChunk<units_in_chunk>(from, to);
  CopyAsciiChunk<units_in_chunk>(last, to + n - units_in_chunk);
  return true;
}

template <class From, class To>
bool CopyIfAscii(const From* from, To* to, std::size_t n) {
  // Number texts and most words are shorter than a chunk: they go as two overlapping halves,
  // quarters or eighths of one.
  if (n < kAsciiChunk) {
    if (n >= kAsciiChunk / 2) return CopyTwoChunksIfAscii<kAsciiChunk / 2>(from, to, n);
    if (n >= kAsciiChunk / 4) return CopyTwoChunksIfAscii<kAsciiChunk / 4>(from, to, n);
    if (n >= 2) return CopyTwoChunksIfAscii<2>(from, to, n);
    return n == 0 || CopyChunkIfAscii<1>(from, to);
  }
  std::size_t i = 0;
  for (; i + kAsciiChunk <= n; i += kAsciiChunk) {
    if (!CopyChunkIfAscii<kAsciiChunk>(from + i, to + i)) return false;
  }
  return i == n || CopyChunkIfAscii<kAsciiChunk>(from + n - kAsciiChunk, to + n - kAsciiChunk);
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

}  // namespace vorlune
