// How a converter hands over its result: as the returned text, to a caller's receiver, or
// into the caller's own storage.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "common/error.h"
#include "common/padded_words.h"
#include "common/text_encoding.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"

namespace vorlune::detail {

// Joins `pieces` into one text with a single allocation. Throws std::bad_alloc.
Text JoinPieces(const TextView* pieces, std::size_t count);

// Every kind offers Join (the words as pieces; may throw, and the converter reports the
// failure), Nothing (no words at all; never throws) and WriteWords<MaxUnits>(most, write), for
// the words of a writer that hands back their end: `write(units)` writes at most `most()` units
// (a bound of this call's words, never more than MaxUnits, worked out only by the kinds that
// need it) at `units` with block copies, which may write up to kMaxRoom units past them, and
// returns the end of the words. Where the words cannot go straight to their place, they are
// written to the stack first and copied once.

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

  // Written in place into one allocation of the bound and the copies' room (a bound rather
  // than the length, which would take a second pass). Words written beside and then copied
  // are read back before their stores have settled, and the copy waits for them: in time that
  // costs a returned call about a fifth more.
  template <std::size_t MaxUnits, class Most, class Write>
  void WriteWords(Most&& bound, Write&& write) {
    const std::size_t most = bound();
    assert(most <= MaxUnits);
    text.emplace();
    const auto written = [&](char16_t* units) {
      const auto size = static_cast<std::size_t>(write(units) - units);
      assert(size <= most);
      return size;
    };
#if defined(__cpp_lib_string_resize_and_overwrite)
    text->resize_and_overwrite(most + kMaxRoom,
                               [&](char16_t* units, std::size_t) { return written(units); });
#else
    text->resize(most + kMaxRoom);
    text->resize(written(text->data()));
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

  template <std::size_t MaxUnits, class Most, class Write>
  void WriteWords(Most&&, Write&& write) const {
    char16_t units[MaxUnits + kMaxRoom];  // left unset: only what is written is read
    const TextView words(units, static_cast<std::size_t>(write(units) - units));
    assert(words.size() <= MaxUnits);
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

  // The words of the common shape are ASCII. Storage with room for the bound and the copies'
  // room past it takes them straight; smaller storage gets them copied.
  template <std::size_t MaxUnits, class Most, class Write>
  void WriteWords(Most&& most, Write&& write) noexcept {
    Unit units[MaxUnits + kMaxRoom];  // left unset: only what is written is read
    // One call of the writer, so that it is inlined once.
    Unit* const to =
        capacity >= MaxUnits + kMaxRoom || capacity >= most() + kMaxRoom ? storage : units;
    size = static_cast<std::size_t>(write(to) - to);
    assert(size <= MaxUnits);
    if (to == units && size <= capacity) std::memcpy(storage, units, size * sizeof(Unit));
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

// Runs `route`, a call out of line, on a copy of `receive` and takes the copy back: the
// converter's own hand-over then never has its address taken, and stays in registers on the
// common shape's route. A returned text is not worth copying.
template <class Receive, class Route>
[[gnu::always_inline]] inline auto OnACopy(Receive& receive, Route&& route) {
  if constexpr (!std::is_trivially_copyable_v<Receive>) {
    return route(receive);
  } else {
    Receive copy = receive;
    const auto what = route(copy);
    receive = copy;
    return what;
  }
}

}  // namespace vorlune::detail
