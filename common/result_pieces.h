// How a converter hands over its result: as the returned text, to a caller's receiver, or
// into the caller's own storage.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

#include "common/error.h"
#include "common/padded_words.h"
#include "common/text_encoding.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"

namespace vorlune::detail {

// Joins `pieces` into one text with a single allocation. Throws std::bad_alloc.
Text JoinPieces(const TextView* pieces, std::size_t count);

// The longest words a converter writes in place (WriteInPlace below).
inline constexpr std::size_t kMaxInPlaceUnits = 320;

// Every kind offers Join (the words as pieces; may throw, and the converter reports the
// failure), Nothing (no words at all; never throws) and WriteInPlace(size, write), for words
// whose length is known first: `write(units)` writes the `size` units at `units` with block
// copies, which may write up to kMaxRoom units past them (so size <= kMaxInPlaceUnits).

// Keeps the words as a text of its own: the one allocation of a successful call.
struct ReturnedText {
  // Nearly every result is one piece: the text is made in place from it, inline.
  void Join(const TextView* pieces, std::size_t count) {
    if (count == 1) {
      text.emplace(pieces[0]);
    } else {
      text = JoinPieces(pieces, count);
    }
  }
  void Nothing() noexcept { text.reset(); }

  // One allocation of the size and the copies' room, written without a zero fill first.
  template <class Write>
  void WriteInPlace(std::size_t size, Write&& write) {
    text.emplace();
#if defined(__cpp_lib_string_resize_and_overwrite)
    text->resize_and_overwrite(size + kMaxRoom, [&](char16_t* units, std::size_t) {
      write(units);
      return size;
    });
#else
    text->resize(size + kMaxRoom);
    write(text->data());
    text->resize(size);
#endif
  }

  std::optional<Text> text;
};

// Hands the words to the caller's receiver; a receiver that cannot keep them is out of memory.
struct ForwardedText {
  void Join(const TextView* pieces, std::size_t count) const {
    if (!receive(context, pieces, count)) RaiseError(kOutOfMemory);
  }
  void Nothing() const noexcept { receive(context, nullptr, 0); }

  template <class Write>
  void WriteInPlace(std::size_t size, Write&& write) const {
    assert(size <= kMaxInPlaceUnits);
    char16_t units[kMaxInPlaceUnits + kMaxRoom];  // left unset: only what is written is read
    write(units);
    const TextView words(units, size);
    Join(&words, 1);
  }

  ResultReceiver receive;
  void* context;
};

// Writes the words straight into the caller's storage of `capacity` units, like snprintf:
// `size` is the words' length whether or not they fit, and they are written only when they do
// (no terminator). Words that do not fit are no failure. `Unit` is char16_t for UTF-16 storage,
// or char for UTF-8, whose size then counts bytes.
template <class Unit>
struct StoredText {
  void Join(const TextView* pieces, std::size_t count) {
    if constexpr (sizeof(Unit) == 1) {
      if (!AllAscii(pieces, count)) {
        // Words beyond ASCII (a caller's currency words) are encoded first.
        std::string bytes;
        for (std::size_t i = 0; i < count; ++i) AppendUtf8(bytes, pieces[i]);
        size = bytes.size();
        if (size <= capacity) std::memcpy(storage, bytes.data(), size);
        return;
      }
    }
    size = 0;
    for (std::size_t i = 0; i < count; ++i) size += pieces[i].size();
    if (size > capacity) return;
    Unit* next = storage;
    for (std::size_t i = 0; i < count; ++i) {
      if constexpr (sizeof(Unit) == 1) {
        [[maybe_unused]] const bool narrowed = NarrowIfAscii(pieces[i], next);
        assert(narrowed);  // found ASCII above
      } else {
        std::copy(pieces[i].begin(), pieces[i].end(), next);
      }
      next += pieces[i].size();
    }
  }
  void Nothing() noexcept { size = 0; }

  // The words of the in-place routes are ASCII.
  template <class Write>
  void WriteInPlace(std::size_t words, Write&& write) noexcept {
    size = words;
    if (words + kMaxRoom <= capacity) return write(storage);
    if (words > capacity) return;
    // Too close to the end for the copies' room: written beside, then copied.
    assert(words <= kMaxInPlaceUnits);
    Unit units[kMaxInPlaceUnits + kMaxRoom];
    write(units);
    std::memcpy(storage, units, words * sizeof(Unit));
  }

  static bool AllAscii(const TextView* pieces, std::size_t count) noexcept {
    bool ascii = true;
    for (std::size_t i = 0; i < count; ++i) ascii = ascii && IsAscii(pieces[i]);
    return ascii;
  }

  Unit* storage;
  std::size_t capacity;
  std::size_t size = 0;
};

}  // namespace vorlune::detail
