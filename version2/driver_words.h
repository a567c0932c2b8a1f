// The padded words of version 2's driver: its own words and the default currency words,
// each in a room as small as its table allows, since every copy moves the whole room.
#pragma once

#include <cstddef>

#include "common/padded_words.h"
#include "vorlune/types.h"

namespace vorlune::v2::detail::driver_words {

using vorlune::detail::Pad;
using vorlune::detail::PaddedWord;

inline constexpr TextView kDefaultCurrencyType = u"Dollar";
inline constexpr TextView kDefaultCurrencyUnit = u"Cent";

inline constexpr std::size_t kShortRoom = 8;
inline constexpr std::size_t kNameRoom = 16;
inline constexpr PaddedWord<kShortRoom> kZero = Pad<kShortRoom>(u"Zero");
inline constexpr PaddedWord<kShortRoom> kPlural = Pad<kShortRoom>(u"s");
inline constexpr PaddedWord<kShortRoom> kSeparator = Pad<kShortRoom>(u" ");
inline constexpr PaddedWord<kShortRoom> kAnd = Pad<kShortRoom>(u" and ");
inline constexpr PaddedWord<kShortRoom> kMinus = Pad<kShortRoom>(u"Minus ");
// The default currency words, copied as blocks like the converter's own words.
inline constexpr PaddedWord<kShortRoom> kPaddedCurrencyType = Pad<kShortRoom>(kDefaultCurrencyType);
inline constexpr PaddedWord<kShortRoom> kPaddedCurrencyUnit = Pad<kShortRoom>(kDefaultCurrencyUnit);
// With the default words, the blank, the word, its plural and the joint after it are one
// block, indexed [plural][fraction has words]: one copy instead of four.
inline constexpr PaddedWord<kNameRoom> kDefaultTypeJoints[2][2] = {
    {Pad<kNameRoom>(u" ", kDefaultCurrencyType, u" "),
     Pad<kNameRoom>(u" ", kDefaultCurrencyType, u" and ")},
    {Pad<kNameRoom>(u" ", kDefaultCurrencyType, u"s "),
     Pad<kNameRoom>(u" ", kDefaultCurrencyType, u"s and ")}};
// The same for the blank, the fractional word and its plural, indexed [plural].
inline constexpr PaddedWord<kShortRoom> kDefaultUnitEnds[2] = {
    Pad<kShortRoom>(u" ", kDefaultCurrencyUnit), Pad<kShortRoom>(u" ", kDefaultCurrencyUnit, u"s")};

inline constexpr PaddedWord<kNameRoom> DeciNames[] = {
    Pad<kNameRoom>(u""), Pad<kNameRoom>(u" Tenths"), Pad<kNameRoom>(u" Hundredths"),
    Pad<kNameRoom>(u" Thousandths"), Pad<kNameRoom>(u" Ten Thousandths")};

}  // namespace vorlune::v2::detail::driver_words
