// UTF-8 <-> UTF-16 conversions for callers that hold UTF-8 text. Part of the C++ API, beside
// vorlune/version2.h and vorlune/version1.h, whose texts are UTF-16: the converters and the
// doors use these same functions, so text a caller converts with them reads as theirs does.
#pragma once

#include <string>
#include <string_view>

#include "vorlune/types.h"

namespace vorlune {

// Decodes UTF-8. Every maximal ill-formed subsequence (a stray byte, a truncated or overlong
// sequence, an encoded surrogate, a value above U+10FFFF) becomes one U+FFFD, as the Unicode
// standard recommends. Never throws except std::bad_alloc.
Text Utf8ToUtf16(std::string_view utf8);

// True when `utf8` is well-formed UTF-8.
bool IsValidUtf8(std::string_view utf8) noexcept;

// True when `utf16` is well-formed UTF-16: every surrogate is part of a pair.
bool IsValidUtf16(TextView utf16) noexcept;

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD. Never throws except std::bad_alloc.
std::string Utf16ToUtf8(TextView utf16);

// Appends the UTF-8 encoding of `utf16` to `out` (the streaming form of Utf16ToUtf8).
void AppendUtf8(std::string& out, TextView utf16);

}  // namespace vorlune
