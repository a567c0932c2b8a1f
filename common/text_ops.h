// Text operations of the platform: 1-based substrings and case mapping.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "vorlune/types.h"

namespace vorlune {

// The piece of `length` units from the 1-based position `start`. A piece running past the end
// is cut at the end; one starting beyond the end is empty. Raises error 5 when start < 1 or
// length < 0. Returns a view into `text`.
TextView Substring(TextView text, std::int64_t start, std::int64_t length);

// The leftmost / rightmost `count` units; the whole text when count >= its length. Raise
// error 5 when count < 0.
TextView Leftmost(TextView text, std::int64_t count);
TextView Rightmost(TextView text, std::int64_t count);

// Unicode full case mapping with the root locale, independent of the process locale
// ("Złoty" -> "ZŁOTY", "ß" -> "SS"). Lone surrogates are kept as they are. ASCII text takes a
// fast path. One allocation for the result when it does not fit the small-string buffer, and
// one more only when the mapped text is longer than the source. Raise error 7 for a text of
// 2^31 units or more (beyond ICU's lengths); std::bad_alloc when memory runs out.
Text ToUpper(TextView text);
Text ToLower(TextView text);

// True when ToLower(text) == lower, without allocating. `lower` must be lower-case ASCII (any
// other `lower` may compare unequal even where ToLower agrees). Linear in the text's length.
bool LowercaseEquals(TextView text, std::u16string_view lower) noexcept;

}  // namespace vorlune
