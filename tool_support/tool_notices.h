// The lines both command-line tools share: the legal notice of --version and the contact lines
// that end --help.
#pragma once

#include <string_view>

namespace vorlune::tool_support {

// Copyright, licence and warranty, one line each, ending in a newline.
extern const std::string_view kLegalNotice;

// Where to report bugs and the home page, as GNU tools end their help, ending in a newline.
extern const std::string_view kContactNotice;

}  // namespace vorlune::tool_support
