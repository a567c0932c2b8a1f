// Values that cross a converter's boundary: text, the 16-bit flag and the variant result.
#pragma once

// Every C++ header of the API includes this one first among its own.
#if __cplusplus < 202002L
#error "Vorlune's C++ API needs C++20 or later (for example -std=c++20)"
#endif

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vorlune {

// Text is UTF-16, counted by code units. An empty text and a missing text are the same thing.
using Text = std::u16string;
using TextView = std::u16string_view;

// The 16-bit automation flag. Options test for exactly kTrue (-1); every other value, 1
// included, counts as off.
using Flag = std::int16_t;
inline constexpr Flag kTrue = -1;
inline constexpr Flag kFalse = 0;

// A result that holds text or nothing at all. The empty variant is not the empty text:
// version 2 returns it when a call failed before it built anything.
class Variant {
 public:
  Variant() noexcept = default;
  // Taken by reference, so that moving words in moves them once.
  explicit Variant(Text&& text) noexcept : text_(std::move(text)) {}
  explicit Variant(const Text& text) : text_(text) {}

  // True when the variant holds no value (not even empty text).
  bool is_empty() const noexcept { return !text_.has_value(); }

  // The text held; the empty text for the empty variant.
  TextView text() const noexcept { return text_ ? TextView(*text_) : TextView(); }

  // Moves the text out (empty text for the empty variant) and leaves the variant empty.
  Text TakeText() noexcept {
    Text out = text_ ? std::move(*text_) : Text();
    text_.reset();
    return out;
  }

  friend bool operator==(const Variant&, const Variant&) = default;

 private:
  std::optional<Text> text_;
};

// What a call produced, so that a caller need not compare the words with a literal.
enum class Status : std::uint8_t {
  kText,    // words (version 1's may be the empty text)
  kEmpty,   // version 2's empty variant: the call failed before it built anything
  kTooBig,  // version 2's refusal of a value above its limit: "Number to big to calculate"
};

// What a call did besides its words.
struct Outcome {
  Status status = Status::kText;
  bool message_shown = false;  // at least one message box went to the sink

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Receives a result as pieces to be joined in order, for callers that keep the words in
// storage of their own; the views are valid during the call only. No pieces (count 0) is the
// empty text, or version 2's empty variant (the Outcome tells which). Returns false when it
// cannot keep them (out of memory).
using ResultReceiver = bool (*)(void* context, const TextView* pieces, std::size_t count);

}  // namespace vorlune
