// The words of one group of a version-1 amount with its scale word, from tables joined at
// compile time. Private to version 1.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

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
    writer.Append(kHundredsWords[hundreds_]);
    writer.Append(kTensUnitsWords[tens_units_]);
    if (scale_ != kNoScale) writer.Append(kPaddedScaleWords[scale_]);
  }

 private:
  static constexpr std::uint8_t kNoScale = 0xFF;
  constexpr GroupWords(std::uint8_t hundreds, std::uint8_t tens_units) noexcept
      : hundreds_(hundreds), tens_units_(tens_units) {}

  std::uint8_t hundreds_ = 0;    // index into kHundredsWords
  std::uint8_t tens_units_ = 0;  // index into kTensUnitsWords
  std::uint8_t scale_ = kNoScale;

  friend GroupWords GroupWordsOf(unsigned, std::int16_t) noexcept;
};

// The words of a group of value 0..999 with the scale word of `iGroupIndex` (1 units, also
// the hundredths; 2 Thousand, 3 Million, 4 Billion, 5 Trillion): an amount below 10^15 has at
// most five groups. Never throws; allocates nothing.
inline GroupWords GroupWordsOf(unsigned value, std::int16_t iGroupIndex) noexcept {
  assert(value <= 999 && iGroupIndex >= 1 &&
         iGroupIndex <= static_cast<std::int16_t>(kScaleWords.size()));
  const unsigned hundreds = value / 100;
  const unsigned tens = value / 10 % 10;
  GroupWords words(static_cast<std::uint8_t>(2 * hundreds + (tens > 1 ? 1 : 0)),
                   static_cast<std::uint8_t>(value % 100));
  if (value != 0) {
    words.scale_ = static_cast<std::uint8_t>(iGroupIndex - 1);
  }
  return words;
}

}  // namespace vorlune::v1::detail
