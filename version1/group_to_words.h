// GroupToWords: one group of up to three digits of a version-1 amount, in words with its scale
// word. Private to version 1; its only caller is Tallyspeak::fChange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/error.h"
#include "version1/word_pieces.h"
#include "vorlune/types.h"

namespace vorlune::v1::detail {

// The words of one group, kept as the constant words they are made of: at most six (a units
// word and a hundreds phrase, a tens word, a units word, a space and a scale word). Their table
// indexes and sizes are packed into integers so that the value travels in registers and the
// writer finds each next position without a table load.
class GroupWords {
 public:
  static constexpr std::size_t kMaxWords = 6;

  bool empty() const noexcept { return size_ == 0; }
  // In UTF-16 units; at most 40 ("Seven Hundred and Seventy Seven Trillion").
  std::size_t size() const noexcept { return size_; }

  void Append(WordIndex word) noexcept {
    const std::uint8_t word_size = kWords[word].size;
    indexes_ |= std::uint64_t{word} << (8 * count_);
    sizes_ |= std::uint32_t{word_size} << (4 * count_);
    ++count_;
    size_ = static_cast<std::uint16_t>(size_ + word_size);
  }

  // Raises error 7 when the writer has no room for the words.
  template <std::size_t Capacity>
  void WriteTo(WordWriter<Capacity>& writer) const {
    std::uint64_t indexes = indexes_;
    std::uint32_t sizes = sizes_;
    const std::size_t count = count_;
    char16_t* out = writer.Claim(size_);
    for (std::size_t i = 0; i < count; ++i, indexes >>= 8, sizes >>= 4) {
      std::memcpy(out, kWords[indexes & 0xFF].units, sizeof(PaddedWord::units));
      out += sizes & 0xF;
    }
    writer.Commit(size_);
  }

  // The words as text (allocates).
  Text ToText() const {
    Text text;
    std::uint64_t indexes = indexes_;
    for (std::size_t i = 0; i < count_; ++i, indexes >>= 8) text += kWords[indexes & 0xFF].view();
    return text;
  }

 private:
  // Sixteen bytes with no padding, so that a copy is two whole stores that later reads of
  // each member can be forwarded from.
  std::uint64_t indexes_ = 0;  // a byte per word, the first word in the lowest byte
  std::uint32_t sizes_ = 0;    // four bits per word, in the same order
  std::uint16_t count_ = 0;
  std::uint16_t size_ = 0;
};
static_assert(sizeof(GroupWords) == 16);

inline constexpr int kScaleCount = 5;

inline WordIndex ScaleWord(std::int16_t iGroupIndex) {
  if (iGroupIndex < 1 || iGroupIndex > kScaleCount) RaiseError(kSubscriptOutOfRange);
  return static_cast<WordIndex>(kScalesFirst + iGroupIndex - 1);
}

constexpr WordIndex Word(WordIndex first, int offset) noexcept {
  return static_cast<WordIndex>(first + offset);
}

constexpr bool IsDigit(char16_t character) noexcept {
  return character >= u'0' && character <= u'9';
}

// The group text after its zero fill, read one character at a time as a digit.
class FilledGroup {
 public:
  // Every character is read before any scale word is looked up, and a failure discards the
  // words, so checking the characters first fails exactly where the digit-by-digit reading
  // would: a single character is a digit, or TextToInteger finds no number in it (error 13).
  explicit FilledGroup(TextView group) : group_(group), fill_((3 - group.size() % 3) % 3) {
    for (const char16_t character : group) {
      if (!IsDigit(character)) RaiseError(kTypeMismatch);
    }
  }

  std::size_t size() const noexcept { return fill_ + group_.size(); }

  int DigitAt(std::size_t position) const noexcept {
    return position < fill_ ? 0 : group_[position - fill_] - u'0';
  }

 private:
  TextView group_;
  std::size_t fill_;
};

// Spells `sGroup` with the scale word of `iGroupIndex`.
//
//   sGroup       decimal digits, normally one to three; a length that is not a multiple of
//                three is first filled on the left with "0" ("5" reads as "005"). Only the
//                first three characters of the filled text are spelled; every character is
//                read as a digit.
//   iGroupIndex  1 units (also the hundredths), 2 Thousand, 3 Million, 4 Billion, 5 Trillion.
//
// Returns the words, each followed by one space, then the scale word: u"Twelve " (index 1,
// whose scale word is empty), u"One Hundred and Twenty Thousand"; no words for a group of
// zeros.
//
// Raises AutomationError 13 (type mismatch) when a character is not a decimal digit (a sign, a
// point, an exponent letter), and 9 (subscript out of range) when a scale word is needed for
// an index outside 1..5. Traps nothing and allocates nothing. Inline: it runs once per group of
// every amount.
inline GroupWords GroupToWords(TextView sGroup, std::int16_t iGroupIndex) {
  const FilledGroup group(sGroup);
  GroupWords words;
  if (group.size() == 0) return words;
  // The filled text's first three characters stand at the hundreds, tens and units places;
  // characters after them (in a text longer than a group) have no place and add nothing.
  const int hundreds = group.DigitAt(0);
  const int tens = group.DigitAt(1);
  const int units = group.DigitAt(2);
  if (hundreds != 0) {
    words.Append(Word(kUnitsFirst, hundreds - 1));
    // Only a tens digit of 2 or more earns the "and": 105 and 115 read without it.
    words.Append(tens > 1 ? kHundredAnd : kHundred);
  }
  if (tens == 1) {
    // The teen word takes the units digit, which then adds nothing of its own.
    words.Append(Word(kTeensFirst, units));
    words.Append(kSpace);
    words.Append(ScaleWord(iGroupIndex));
    return words;
  }
  if (tens != 0) words.Append(Word(kTensFirst, tens - 1));
  if (units != 0) {
    words.Append(Word(kUnitsFirst, units - 1));
    words.Append(kSpace);
    words.Append(ScaleWord(iGroupIndex));
  } else if (!words.empty()) {
    // No units word to carry the scale word: the tens word or hundreds phrase before it
    // already ends in the space.
    words.Append(ScaleWord(iGroupIndex));
  }
  return words;
}

}  // namespace vorlune::v1::detail
