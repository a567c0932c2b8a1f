// The reference form of version 1's group speller: a group read from its digit text, as the
// original procedure took it. The shipped speller takes the group's value (GroupWordsOf); the
// tests check it through this form.
#pragma once

#include <cstdint>

#include "vorlune/types.h"

namespace vorlune::reference {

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
// type mismatch comes first.
Text GroupToWords(TextView sGroup, std::int16_t iGroupIndex);

}  // namespace vorlune::reference
