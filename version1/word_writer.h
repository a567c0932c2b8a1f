// Padded constant words and the writer that strings them together: each word is copied with
// one fixed-size move, so a result is assembled without a call per word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/error.h"
#include "vorlune/types.h"

namespace vorlune::v1::detail {

// A constant text in a buffer of fixed room; the units past `size` are zero, so the whole room
// can be copied and only `size` of it kept. Rooms are chosen per table, as small as its longest
// entry allows, since every copy moves the whole room.
template <std::size_t Room>
struct PaddedText {
  static constexpr std::size_t kRoom = Room;
  char16_t units[Room];
  std::uint8_t size;

  constexpr TextView view() const noexcept { return TextView(units, size); }
};

// The most any padded text takes: a hundreds digit with its phrase, "Three Hundred and " (18).
inline constexpr std::size_t kMaxRoom = 24;

// The pieces joined in order, at compile time; a text that overruns its room does not compile.
template <std::size_t Room>
consteval PaddedText<Room> Join(TextView first, TextView second = {}, TextView third = {}) {
  static_assert(Room <= kMaxRoom);
  PaddedText<Room> text{};
  std::size_t size = 0;
  for (const TextView piece : {first, second, third}) {
    for (const char16_t unit : piece) {
      if (size == Room) throw "a padded text overruns its room";
      text.units[size++] = unit;
    }
  }
  text.size = static_cast<std::uint8_t>(size);
  return text;
}

// Text of up to `Capacity` units built from padded texts in an inline buffer. Allocates
// nothing; raises error 7 when a piece would not fit. `Capacity` includes the room of the last
// padded copy, which lands past the kept text.
template <std::size_t Capacity>
class WordWriter {
  static_assert(Capacity >= kMaxRoom);

 public:
  WordWriter() noexcept = default;
  WordWriter(const WordWriter&) = delete;
  WordWriter& operator=(const WordWriter&) = delete;

  template <std::size_t Room>
  void Put(const PaddedText<Room>& text) {
    if (size_ > Capacity - Room) RaiseError(kOutOfMemory);
    // Typed stores, not memcpy: a copy through memcpy may alias any object, so size_ would be
    // reloaded from memory after each one, which chains every Put to the one before it.
    char16_t* out = buffer_ + size_;
    for (std::size_t i = 0; i < Room; ++i) out[i] = text.units[i];
    size_ += text.size;
  }
  void Put(TextView text) {
    if (text.size() > Capacity - size_) RaiseError(kOutOfMemory);
    if (text.empty()) return;
    std::memcpy(buffer_ + size_, text.data(), text.size() * sizeof(char16_t));
    size_ += text.size();
  }
  void Put(char16_t unit) {
    if (size_ == Capacity) RaiseError(kOutOfMemory);
    buffer_[size_++] = unit;
  }
  void Clear() noexcept { size_ = 0; }

  std::size_t size() const noexcept { return size_; }
  TextView view() const noexcept { return TextView(buffer_, size_); }

 private:
  char16_t buffer_[Capacity];  // only the first size_ units are ever read
  std::size_t size_ = 0;
};

}  // namespace vorlune::v1::detail
