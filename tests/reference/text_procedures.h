// The reference's text procedures: 1-based substrings, the 16-bit integer and Currency readers,
// and numbers written with a sign position. The shipped converters take their values from
// ReadScaledNumber and never need these; the reference procedures are written with them.
#pragma once

#include <cstdint>

#include "common/currency.h"
#include "common/fixed_text.h"
#include "vorlune/types.h"

namespace vorlune::reference {

// The piece of `length` units from the 1-based position `start`. A piece running past the end
// is cut at the end; one starting beyond the end is empty. Raises error 5 when start < 1 or
// length < 0. Returns a view into `text`.
TextView Substring(TextView text, std::int64_t start, std::int64_t length);

// The leftmost / rightmost `count` units; the whole text when count >= its length. Raise
// error 5 when count < 0.
TextView Leftmost(TextView text, std::int64_t count);
TextView Rightmost(TextView text, std::int64_t count);

// Text to Currency: the exact decimal value rounded to four places, a tie to the even one
// (0.99999 -> 1.0000, 12.34567 -> 12.3457, 0.00005 -> 0.0000). Raises error 13 for text that is
// not a number and error 6 when the rounded value lies outside -922337203685477.5808 ..
// 922337203685477.5807 (so "922337203685477.58075" is error 6).
Currency TextToCurrency(TextView text);

// Text to a signed 16-bit integer, the nearest one, a tie to the even one. Blanks may stand
// around the number, and a sign before or after its digits ("-5" and "5-" are -5, "0-" is 0);
// otherwise the number grammar. A trailing sign stands directly after the number, before any
// trailing blanks ("5- " is -5, "5 -" is not a number), and a sign on both sides ("-5-",
// "+5-") is not a number either. Raises error 13 for text that is not a number (empty, a blank,
// a lone sign, a letter) and error 6 when the rounded value lies outside -32768..32767
// ("32767.5" is error 6, "-32768.5" is -32768).
std::int16_t TextToInteger(TextView text);

// A number written with a sign position: " " before a value of zero or more, "-" before a
// negative one; "." as the decimal point; no "0" before the point when the magnitude is below
// 1; no trailing zeros and no point for a whole value: " .25", "-.25", " 0", " 25".
ShortText NumberToSignedText(Currency value) noexcept;
// The double form rounds to 15 significant digits first (a unit in the last place below 3
// gives " 3") and uses the exponent form of DoubleToText at the same bounds (" 1E+15",
// "-1E-05"); negative zero is " 0".
ShortText NumberToSignedText(double value) noexcept;
// A text is read with TextToDouble first (errors 13 and 6 as there).
ShortText NumberToSignedText(TextView text);

}  // namespace vorlune::reference
