// Text from outside (arguments, registry values) made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace vorlune::tool_support {

// `text` with each control character (C0, DEL and C1, as ControlCharacterAt finds them) as
// "?", so that what a tool prints stays on its line and cannot drive the terminal. Other bytes
// pass as they are. Throws only std::bad_alloc.
std::string MaskControlCharacters(std::string_view text);

}  // namespace vorlune::tool_support
