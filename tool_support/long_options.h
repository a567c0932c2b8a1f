// Long options matched as GNU getopt_long matches them, for both command-line tools.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlune::tool_support {

struct LongOptionMatch {
  enum class Kind {
    kFound,      // `index` names the option
    kUnknown,    // no option has that name or starts with it
    kAmbiguous,  // several options start with it; `candidates` holds them in table order
  };
  Kind kind = Kind::kUnknown;
  std::size_t index = 0;
  std::vector<std::string_view> candidates;
};

// Finds `given` (such as "--max", without any "=value") among `names` (each written with its
// leading "--"): a name equal to it wins, else the one name it is a prefix of. "--" alone
// matches nothing. Throws only std::bad_alloc.
LongOptionMatch MatchLongOption(std::string_view given, std::span<const std::string_view> names);

// "option '--ma' is ambiguous; possibilities: '--major' '--max-line-length'", as getopt_long
// puts it, with `quoted_given` already quoted for the terminal. Throws only std::bad_alloc.
std::string AmbiguousOptionProblem(std::string_view quoted_given,
                                   const std::vector<std::string_view>& candidates);

}  // namespace vorlune::tool_support
