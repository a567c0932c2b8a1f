// Padded words: constant words stored in fixed room, and the writer that strings them together
// with one fixed-size copy each, so that a result is assembled without a call or a loop on the
// length per word.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/error.h"
#include "vorlune/types.h"

namespace vorlune::detail {

// The most room a padded word takes: the merged tails of the common shape need 40.
inline constexpr std::size_t kMaxRoom = 40;

// Eight units, the 16 bytes of one vector register, at the alignment of a unit.
inline constexpr std::size_t kUnitsPerVector = 8;
typedef char16_t VectorOfUnits __attribute__((vector_size(2 * kUnitsPerVector), aligned(2)));

// Copies `Room` units from `from` to `to`, a vector of units at a time: loaded through memcpy
// into a register, stored through a vector of char16_t. A store through memcpy may alias any
// object, so a size kept in memory would be reloaded after each copy; a whole room staged in a
// local array first is spilled to the stack and read back. Both cost more than the copy
// itself. `from` is constant storage, never the destination.
template <std::size_t Room>
[[gnu::always_inline]] inline void CopyRoom(char16_t* to, const char16_t* from) noexcept {
  static_assert(Room % kUnitsPerVector == 0);
  for (std::size_t i = 0; i < Room; i += kUnitsPerVector) {
    VectorOfUnits units;
    std::memcpy(&units, from + i, sizeof units);
    *reinterpret_cast<VectorOfUnits*>(to + i) = units;
  }
}

// The same into UTF-8 storage, for ASCII units: each unit becomes its byte. With SSE2 two
// vectors of units are packed into one of bytes; packing saturates, which keeps ASCII as it is
// without the mask that a narrowing conversion needs, so 16 units take one load each, one pack
// and one store.
template <std::size_t Room>
[[gnu::always_inline]] inline void CopyRoom(char* to, const char16_t* from) noexcept {
  static_assert(Room % kUnitsPerVector == 0);
  typedef char VectorOfBytes __attribute__((vector_size(kUnitsPerVector), aligned(1)));
  std::size_t i = 0;
#if defined(__SSE2__)
  typedef char PackedBytes __attribute__((vector_size(2 * kUnitsPerVector), aligned(1)));
  for (; i + 2 * kUnitsPerVector <= Room; i += 2 * kUnitsPerVector) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i high =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + kUnitsPerVector));
    *reinterpret_cast<PackedBytes*>(to + i) =
        reinterpret_cast<PackedBytes>(_mm_packus_epi16(low, high));
  }
#endif
  for (; i < Room; i += kUnitsPerVector) {
    VectorOfUnits units;
    std::memcpy(&units, from + i, sizeof units);
    *reinterpret_cast<VectorOfBytes*>(to + i) = __builtin_convertvector(units, VectorOfBytes);
  }
}

// A constant word in `Room` units; the units past `size` are zero. The whole room is copied
// and only `size` of it kept, so the copy has a fixed size whatever the word. Rooms are chosen
// per table, as small as its longest entry allows, since every copy moves the whole room.
template <std::size_t Room>
struct PaddedWord {
  static_assert(Room <= kMaxRoom);
  static constexpr std::size_t kRoom = Room;
  char16_t units[Room];
  std::uint8_t size;

  constexpr TextView view() const noexcept { return TextView(units, size); }
  constexpr operator TextView() const noexcept { return view(); }
};

// The pieces joined in order, at compile time; a word that overruns its room does not compile.
template <std::size_t Room>
consteval PaddedWord<Room> Pad(TextView first, TextView second = {}, TextView third = {}) {
  PaddedWord<Room> word{};
  std::size_t size = 0;
  for (const TextView piece : {first, second, third}) {
    for (const char16_t unit : piece) {
      if (size == Room) throw "a padded word overruns its room";
      word.units[size++] = unit;
    }
  }
  word.size = static_cast<std::uint8_t>(size);
  return word;
}

// A table of `N` padded words, their units apart from their sizes, so that an entry's units
// are found with a shift when the room is a power of two (and a shift and an add otherwise)
// rather than by a multiply by an odd stride. Made at compile time from the words.
template <std::size_t Room, std::size_t N>
struct PaddedTable {
  char16_t units[N][Room];
  std::uint8_t sizes[N];

  constexpr explicit PaddedTable(const std::array<PaddedWord<Room>, N>& words) : units{}, sizes{} {
    for (std::size_t i = 0; i < N; ++i) {
      for (std::size_t u = 0; u < Room; ++u) units[i][u] = words[i].units[u];
      sizes[i] = words[i].size;
    }
  }
  constexpr TextView operator[](std::size_t i) const noexcept {
    assert(i < N);
    return TextView(units[i], sizes[i]);
  }
};

// Text of up to `Capacity` units built from padded words in an inline buffer. Allocates
// nothing; raises error 7 when a piece would not fit. `Capacity` includes the room of the last
// padded copy, which lands past the kept text.
template <std::size_t Capacity>
class WordWriter {
  static_assert(Capacity >= kMaxRoom);

 public:
  WordWriter() noexcept {}  // the buffer is left unset: only what was written is read
  WordWriter(const WordWriter&) = delete;
  WordWriter& operator=(const WordWriter&) = delete;

  template <std::size_t Room>
  void Append(const PaddedWord<Room>& word) {
    AppendRoom<Room>(word.view());
  }

  // `text`, of at most `Room` units, with `Room` units readable from its start (a view into
  // padded storage), copied as one block of `Room` units.
  template <std::size_t Room>
  void AppendRoom(TextView text) {
    assert(text.size() <= Room);
    if (size_ > Capacity - Room) RaiseError(kOutOfMemory);
    CopyRoom<Room>(buffer_ + size_, text.data());
    size_ += text.size();
  }

  // Any text, copied by its length.
  void Append(TextView text) {
    if (text.size() > Capacity - size_) RaiseError(kOutOfMemory);
    if (text.empty()) return;  // the empty text may have no storage at all
    std::memcpy(buffer_ + size_, text.data(), text.size() * sizeof(char16_t));
    size_ += text.size();
  }
  void Append(char16_t unit) {
    if (size_ == Capacity) RaiseError(kOutOfMemory);
    buffer_[size_++] = unit;
  }
  void Clear() noexcept { size_ = 0; }

  std::size_t size() const noexcept { return size_; }
  TextView view() const noexcept { return TextView(buffer_, size_); }
  // The text written, for a change in place.
  char16_t* data() noexcept { return buffer_; }

 private:
  char16_t buffer_[Capacity];
  std::size_t size_ = 0;
};

// Copies the room of `text` (at most `Room` units, with `Room` units readable from its start: a
// view into padded storage) to `to` and returns the end of the units kept. A writer hands each
// end on to its next step, so that the write position stays in a register and the words need
// neither a list of pieces nor a length worked out first.
template <std::size_t Room, class Unit>
[[gnu::always_inline]] inline Unit* PutRoom(Unit* to, TextView text) noexcept {
  assert(text.size() <= Room);
  CopyRoom<Room>(to, text.data());
  return to + text.size();
}
template <std::size_t Room, class Unit>
[[gnu::always_inline]] inline Unit* Put(Unit* to, const PaddedWord<Room>& word) noexcept {
  CopyRoom<Room>(to, word.units);
  return to + word.size;
}

}  // namespace vorlune::detail
