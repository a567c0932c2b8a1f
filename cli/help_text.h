// The texts the vorlune command prints for --help, the help subcommand and --version.
#pragma once

#include <string>
#include <string_view>

#include "command_line.h"

namespace vorlune::cli {

// The text of a help topic, lines of at most 80 columns, ending in a newline. Throws only
// std::bad_alloc.
std::string HelpText(HelpTopic topic);

// The text --version prints: the version line, the copyright and the licence. Throws only
// std::bad_alloc.
std::string VersionText();

}  // namespace vorlune::cli
