// Texts as JSON string literals, for the doors' JSON forms.
#pragma once

#include <string>

#include "vorlune/types.h"

namespace vorlune {

// Appends `text` as a JSON string literal in UTF-8, quotes included: '"' and '\' escaped, the
// control characters U+0000 to U+001F as \b \t \n \f \r or \u00XX, DEL and the C1 controls
// U+007F to U+009F as \u00XX too (so that no control character reaches a terminal raw),
// everything else as its UTF-8 bytes, a lone surrogate as U+FFFD. Throws only std::bad_alloc.
void AppendJsonString(std::string& out, TextView text);

}  // namespace vorlune
