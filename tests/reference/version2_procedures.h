// The reference procedures of version 2: fchange written out as its steps, each private
// procedure with its own trap and report, every text built as a plain string. Nothing ships
// them. The tests and fuzz targets compare the shipped fchange with Fchange below, which
// reaches every group through the digit strings and NumberToWord, as the original did.
#pragma once

#include <cstdint>
#include <optional>

#include "common/report.h"
#include "vorlune/message.h"
#include "vorlune/types.h"

namespace vorlune::reference::v2 {

// Spells one group of three digits, hundreds first.
//
//   sDigits  normally three decimal digits. Pieces of it (the character at 1, the two from 2)
//            are read as 16-bit integers, so a piece that holds no number fails with error 13;
//            a piece cut short by a shorter text is empty.
//   bUseAnd  when set and the hundreds digit is 0, a non-zero remainder follows "and ".
//
// Returns the words with no space around them, except that a multiple of ten from 20 up ends in
// one space (u"Twenty ", u"One Hundred and Thirty "); u"" for "000". After a failure, reported
// under "Unknown Error", the words as far as the reading got (u"One Hundred" for "1x5").
Text NumberToWord(const ReportSink& sink, TextView sDigits, bool bUseAnd) noexcept;

// The words of one group followed by the scale word of its position.
//
//   sWords  a group's words, as NumberToWord returns them.
//   iGroup  the position counted from the lowest group: 2 Thousand, 3 Million, 4 Billion,
//           5 Trillion (1 Hundred and 0 the empty word are accepted too).
//
// Returns sWords, " ", the scale word and " " (u"Twenty  Thousand "); nullopt, the empty
// variant, when sWords is empty, whatever the position. A position outside 0..5 with words
// fails with error 9: reported under "Unknown Error", then nullopt.
std::optional<Text> AddTMBT(const ReportSink& sink, TextView sWords, std::int16_t iGroup) noexcept;

// The digits of the magnitude of the whole part of `sStrNum` read as Currency (truncated toward
// zero), filled on the left with "0" to a multiple of three: u"005" for 5 and for -5, u"001234"
// for 1234, u"000" for 0.5. When the text is not read (error 13, or error 6 outside the
// Currency range) the failure is reported under "Unknown Error" and the result is u"".
Text DoNumber(const ReportSink& sink, TextView sStrNum) noexcept;

// The digits of the fraction as a whole number without sign, filled on the left with "0" to a
// multiple of three. With bUseCurrency exactly kTrue the whole hundredths, truncated (u"012"
// for .125); with any other value all decimal places, at most four (u"125" for .125, u"005"
// for .5 and for .05, u"001234" for .1234). u"000" when that number is 0. Failures as for
// DoNumber, with u"" as the result.
Text DoDecimal(const ReportSink& sink, TextView sStrNum, Flag bUseCurrency) noexcept;

// The number of decimal places of a fraction written with a sign position (u" .25" gives 2):
// the text's length less 2, raised to 0 and cut to 4. A text longer than 32769 units overflows
// the 16-bit count (error 6): reported under "Unknown Error", then 0.
std::int16_t GetLenDeci(const ReportSink& sink, TextView sFraction) noexcept;

// fchange by the procedures above: the same arguments, result, boxes and outcome as
// v2::Tallyspeak::fchange.
Variant Fchange(const MessageSink& sink, TextView sStrNum, TextView sCase, Flag bUseCurrency,
                TextView strCurrencyType, TextView strCurrencyUnit, Outcome* outcome) noexcept;

}  // namespace vorlune::reference::v2
