// GroupToWords: one group of up to three digits of a version-1 amount, in words with its scale
// word. Private to version 1; its only caller is Tallyspeak::fChange.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/error.h"
#include "common/padded_words.h"
#include "vorlune/types.h"

namespace vorlune::v1::detail {

using vorlune::detail::Pad;
using vorlune::detail::PaddedWord;
using vorlune::detail::WordWriter;

// The word tables, every entry exactly as stored.
inline constexpr std::array<TextView, 9> kUnitWords = {u"One", u"Two",   u"Three", u"Four", u"Five",
                                                       u"Six", u"Seven", u"Eight", u"Nine"};
inline constexpr std::array<TextView, 10> kTeenWords = {
    u"Ten",     u"Eleven",  u"Twelve",    u"Thirteen", u"Fourteen",
    u"Fifteen", u"Sixteen", u"Seventeen", u"Eighteen", u"Nineteen"};
// Entry 0 stands for a tens digit of 1, which the teens table spells instead.
inline constexpr std::array<TextView, 9> kTensWords = {u"",         u"Twenty ", u"Thirty ",
                                                       u"Forty ",   u"Fifty ",  u"Sixty ",
                                                       u"Seventy ", u"Eighty ", u"Ninety "};
inline constexpr std::array<TextView, 5> kScaleWords = {u"", u"Thousand", u"Million", u"Billion",
                                                        u"Trillion"};
inline constexpr TextView kHundredAnd = u" Hundred and ";
inline constexpr TextView kHundred = u" Hundred ";

// A group's words are its hundreds words, its tens-and-units words and, when any digit is not
// 0, its scale word. The first two parts are joined from the tables above once, at compile
// time, so that spelling a group is two lookups.
//
// The hundreds digit d (1..9) gives the units word for d and " Hundred and " when the tens
// digit is 2 or more, " Hundred " otherwise (so 105 and 115 read without the "and"). Entry
// 2 * d + 1 holds the form with "and"; d = 0 adds nothing.
consteval std::array<PaddedWord<24>, 20> MakeHundredsWords() {
  std::array<PaddedWord<24>, 20> table{};
  for (std::size_t d = 1; d <= 9; ++d) {
    table[2 * d] = Pad<24>(kUnitWords[d - 1], kHundred);
    table[2 * d + 1] = Pad<24>(kUnitWords[d - 1], kHundredAnd);
  }
  return table;
}
inline constexpr std::array<PaddedWord<24>, 20> kHundredsWords = MakeHundredsWords();

// Entry 10 * tens + units. A tens digit of 1 takes the teens word for the units digit, which
// then adds nothing of its own; 2..9 the tens word, which ends in a space. A units digit
// otherwise adds its word and a space. The scale word follows directly: after a final 0 the
// tens word or hundreds phrase already ends in the space before it.
consteval std::array<PaddedWord<16>, 100> MakeTensUnitsWords() {
  std::array<PaddedWord<16>, 100> table{};
  for (std::size_t tens = 0; tens <= 9; ++tens) {
    for (std::size_t units = 0; units <= 9; ++units) {
      PaddedWord<16>& entry = table[10 * tens + units];
      if (tens == 1) {
        entry = Pad<16>(kTeenWords[units], u" ");
      } else {
        const TextView tens_word = tens == 0 ? TextView() : kTensWords[tens - 1];
        entry = units == 0 ? Pad<16>(tens_word) : Pad<16>(tens_word, kUnitWords[units - 1], u" ");
      }
    }
  }
  return table;
}
inline constexpr std::array<PaddedWord<16>, 100> kTensUnitsWords = MakeTensUnitsWords();

consteval std::array<PaddedWord<8>, 5> MakePaddedScaleWords() {
  std::array<PaddedWord<8>, 5> table{};
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = Pad<8>(kScaleWords[i]);
  return table;
}
inline constexpr std::array<PaddedWord<8>, 5> kPaddedScaleWords = MakePaddedScaleWords();

// The words of one group as the three table entries they are made of, in three bytes.
class GroupWords {
 public:
  constexpr GroupWords() noexcept = default;

  bool empty() const noexcept { return size() == 0; }
  // In UTF-16 units; at most 40 ("Seven Hundred and Seventy Seven Trillion").
  std::size_t size() const noexcept {
    return std::size_t{kHundredsWords[hundreds_].size} + kTensUnitsWords[tens_units_].size +
           (scale_ == kNoScale ? 0 : kPaddedScaleWords[scale_].size);
  }

  // Raises error 7 when the writer has no room.
  template <std::size_t Capacity>
  void WriteTo(WordWriter<Capacity>& writer) const {
    writer.Put(kHundredsWords[hundreds_]);
    writer.Put(kTensUnitsWords[tens_units_]);
    if (scale_ != kNoScale) writer.Put(kPaddedScaleWords[scale_]);
  }

  // The words as text (allocates).
  Text ToText() const {
    Text text(kHundredsWords[hundreds_].view());
    text += kTensUnitsWords[tens_units_].view();
    if (scale_ != kNoScale) text += kPaddedScaleWords[scale_].view();
    return text;
  }

 private:
  static constexpr std::uint8_t kNoScale = 0xFF;
  constexpr GroupWords(std::uint8_t hundreds, std::uint8_t tens_units) noexcept
      : hundreds_(hundreds), tens_units_(tens_units) {}

  std::uint8_t hundreds_ = 0;    // index into kHundredsWords
  std::uint8_t tens_units_ = 0;  // index into kTensUnitsWords
  std::uint8_t scale_ = kNoScale;

  friend GroupWords GroupWordsOf(unsigned, std::int16_t);
};

// The words of a group of value 0..999 with the scale word of `iGroupIndex` (1 units, also
// the hundredths; 2 Thousand, 3 Million, 4 Billion, 5 Trillion). The group whose digits
// GroupToWords reads gives the same words. Raises error 9 when a group with a non-zero digit
// needs a scale word for an index outside 1..5. Traps nothing and allocates nothing.
inline GroupWords GroupWordsOf(unsigned value, std::int16_t iGroupIndex) {
  const unsigned hundreds = value / 100;
  const unsigned tens = value / 10 % 10;
  GroupWords words(static_cast<std::uint8_t>(2 * hundreds + (tens > 1 ? 1 : 0)),
                   static_cast<std::uint8_t>(value % 100));
  if (value != 0) {
    if (iGroupIndex < 1 || iGroupIndex > static_cast<std::int16_t>(kScaleWords.size())) {
      RaiseError(kSubscriptOutOfRange);
    }
    words.scale_ = static_cast<std::uint8_t>(iGroupIndex - 1);
  }
  return words;
}

// Spells `sGroup` with the scale word of `iGroupIndex`.
//
//   sGroup       decimal digits, normally one to three; a length that is not a multiple of
//                three is first filled on the left with "0" ("5" reads as "005"). Only the
//                first three characters of the filled text are spelled (they stand at the
//                hundreds, tens and units places); every character is read as a digit.
//   iGroupIndex  1 units (also the hundredths), 2 Thousand, 3 Million, 4 Billion, 5 Trillion.
//
// Returns the words, each followed by one space, then the scale word: u"Twelve " (index 1,
// whose scale word is empty), u"One Hundred and Twenty Thousand"; no words for a group of
// zeros.
//
// Raises AutomationError 13 (type mismatch) when a character is not a decimal digit (a sign, a
// point, an exponent letter), and 9 (subscript out of range) when a scale word is needed for
// an index outside 1..5. Every character is read before the scale word is looked up, so the
// type mismatch comes first. Traps nothing and allocates nothing.
inline GroupWords GroupToWords(TextView sGroup, std::int16_t iGroupIndex) {
  // A single character holds a digit, or TextToInteger finds no number in it (error 13).
  for (const char16_t character : sGroup) {
    if (character < u'0' || character > u'9') RaiseError(kTypeMismatch);
  }
  const std::size_t fill = (3 - sGroup.size() % 3) % 3;
  unsigned value = 0;
  for (std::size_t position = 0; position < 3 && position < sGroup.size() + fill; ++position) {
    value =
        value * 10 + (position < fill ? 0 : static_cast<unsigned>(sGroup[position - fill] - u'0'));
  }
  return GroupWordsOf(value, iGroupIndex);
}

}  // namespace vorlune::v1::detail
