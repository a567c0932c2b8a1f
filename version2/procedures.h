// The private procedures of version 2's Tallyspeak: group words, scale words, the digit strings
// of the whole part and the fraction, and the count of decimal places. Each one traps its own
// failures, reports them on the sink it is given and returns what it had built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "common/error.h"
#include "common/grouped_digits.h"
#include "version2/number_reading.h"
#include "version2/procedure_report.h"
#include "version2/result_builder.h"
#include "vorlune/message.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail {

// The longest words of a group: "Seven Hundred and Seventy Seven" has 31 units.
inline constexpr std::size_t kMaxGroupWordsUnits = 31;

// The driver drops the leading "and " of a lowest group (kLeadingAndUnits units) when the
// whole part has no higher group.
inline constexpr std::size_t kLeadingAndUnits = 4;

// A digit string filled on the left with "0" to whole groups of three: u"" after a failed
// reading. A whole part has at most 15 digits and a fraction at most 4.
using DigitString = vorlune::detail::GroupedDigits;

// The room of a scale word between its spaces: " Thousand " has 10 units.
inline constexpr std::size_t kScaleRoom = 16;

// Words followed by a scale word, kept as two views: the words, then " ", the scale word and
// " " as one constant, which has kScaleRoom units readable from its start. Valid while the
// words they view are.
struct ScaledWords {
  TextView words;
  TextView scale_suffix;
  // The whole text; allocates.
  Text ToText() const { return Text(words).append(scale_suffix); }
};

// Spells one group of three digits, hundreds first.
//
//   sDigits  normally three decimal digits. Pieces of it (the character at 1, the two from 2)
//            are read as 16-bit integers, so a piece that holds no number fails with error 13;
//            a piece cut short by a shorter text is empty.
//   bUseAnd  when set and the hundreds digit is 0, a non-zero remainder follows "and ".
//
// Returns the words with no space around them, except that a multiple of ten from 20 up ends in
// one space (u"Twenty ", u"One Hundred and Thirty "); u"" for "000". After a failure, reported
// under "Unknown Error", the words as far as the reading got (u"One Hundred" for "1x5"). The
// result views constant storage, valid for the life of the program, with kBlockUnits units
// readable from its start and, when it begins with "and ", from kLeadingAndUnits units in.
// Never throws; no allocation.
inline TextView NumberToWord(const ReportSink& sink, TextView sDigits, bool bUseAnd) noexcept;

// The words of one group followed by the scale word of its position.
//
//   sWords  a group's words, as NumberToWord returns them.
//   iGroup  the position counted from the lowest group: 2 Thousand, 3 Million, 4 Billion,
//           5 Trillion (1 Hundred and 0 the empty word are accepted too).
//
// Returns sWords, " ", the scale word and " " (u"Twenty  Thousand "), viewing sWords; nullopt,
// the empty variant, when sWords is empty, whatever the position. A position outside 0..5 with
// words fails with error 9: reported under "Unknown Error", then nullopt. Never throws; no
// allocation.
inline std::optional<ScaledWords> AddTMBT(const ReportSink& sink, TextView sWords,
                                          std::int16_t iGroup) noexcept;

// The digits of the magnitude of the whole part of the value read (truncated toward zero),
// filled on the left with "0" to a multiple of three: u"005" for 5 and for -5, u"001234" for
// 1234, u"000" for 0.5. When the text was not read (error 13, or error 6 outside the Currency
// range) the failure is reported under "Unknown Error" and the result is u"". Never throws; no
// allocation.
DigitString DoNumber(const ReportSink& sink, const NumberReading& reading) noexcept;

// The digits of the fraction of the value read, as a whole number without sign, filled on the
// left with "0" to a multiple of three. With bUseCurrency exactly kTrue the whole hundredths,
// truncated (u"012" for .125); with any other value all decimal places, at most four
// (u"125" for .125, u"005" for .5 and for .05, u"001234" for .1234). u"000" when that number
// is 0. Failures as for DoNumber, with u"" as the result. Never throws; no allocation.
DigitString DoDecimal(const ReportSink& sink, const NumberReading& reading,
                      Flag bUseCurrency) noexcept;

// The number of decimal places of a fraction written with a sign position (u" .25" gives 2):
// the text's length less 2, raised to 0 and cut to 4. A text longer than 32769 units overflows
// the 16-bit count (error 6): reported under "Unknown Error", then 0. Never throws; no
// allocation.
std::int16_t GetLenDeci(const ReportSink& sink, TextView sFraction) noexcept;

// NumberToWord and AddTMBT are defined here, inline: the driver calls them for every group.

// The words of one group and their zero fill, as far as a block read after a leading "and "
// reaches.
struct GroupEntry {
  static_assert(kMaxGroupWordsUnits <= kLeadingAndUnits + kBlockUnits);
  char16_t units[kLeadingAndUnits + kBlockUnits] = {};
  std::uint8_t size = 0;
};

// The words of every group, made at compile time in group_words.cpp: entries 0..999 are the
// groups without a leading "and", 1000 + r the group 0r with it.
inline constexpr std::size_t kGroups = 1000;
inline constexpr std::size_t kLeadingAndEntries = 100;
extern const std::array<GroupEntry, kGroups + kLeadingAndEntries> kGroupWords;

// The words of a group of hundreds digit h (0..9) and last two digits r (0..99).
inline TextView EntryView(std::size_t h, std::size_t r, bool use_and) noexcept {
  const GroupEntry& entry = kGroupWords[use_and && h == 0 ? kGroups + r : h * 100 + r];
  return TextView(entry.units, entry.size);
}

// NumberToWord for every text other than three ASCII digits.
TextView SpellPieces(const ReportSink& sink, TextView sDigits, bool bUseAnd) noexcept;

inline TextView NumberToWord(const ReportSink& sink, TextView sDigits, bool bUseAnd) noexcept {
  const auto is_digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // Three ASCII digits, the shape of every group the driver cuts: each piece is one or two
  // digits, which read as their decimal value, always within the table; nothing can fail.
  if (sDigits.size() == 3 && is_digit(sDigits[0]) && is_digit(sDigits[1]) && is_digit(sDigits[2])) {
    return EntryView(static_cast<std::size_t>(sDigits[0] - u'0'),
                     static_cast<std::size_t>((sDigits[1] - u'0') * 10 + (sDigits[2] - u'0')),
                     bUseAnd);
  }
  return SpellPieces(sink, sDigits, bUseAnd);
}

// The scale words (0 the empty word, 1 "Hundred" ... 5 "Trillion"), each already between the
// space that follows the group's words and the one that follows the scale word.
inline constexpr vorlune::detail::PaddedWord<kScaleRoom> kScaleSuffixes[] = {
    vorlune::detail::Pad<kScaleRoom>(u"  "),
    vorlune::detail::Pad<kScaleRoom>(u" Hundred "),
    vorlune::detail::Pad<kScaleRoom>(u" Thousand "),
    vorlune::detail::Pad<kScaleRoom>(u" Million "),
    vorlune::detail::Pad<kScaleRoom>(u" Billion "),
    vorlune::detail::Pad<kScaleRoom>(u" Trillion ")};

inline std::optional<ScaledWords> AddTMBT(const ReportSink& sink, TextView sWords,
                                          std::int16_t iGroup) noexcept {
  try {
    if (sWords.empty()) return std::nullopt;
    if (iGroup < 0 || static_cast<std::size_t>(iGroup) >= std::size(kScaleSuffixes)) {
      RaiseError(kSubscriptOutOfRange);
    }
    return ScaledWords{sWords, kScaleSuffixes[iGroup]};
  } catch (...) {
    ReportFailure(sink, Procedure::AddTMBT, CurrentErrorRecord());
  }
  return std::nullopt;
}

}  // namespace vorlune::v2::detail
