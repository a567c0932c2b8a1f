// The vorlune command line: which subcommand runs, with which options, on which numbers.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlune::cli {

enum class Subcommand {
  kSpell,   // version 2, fchange
  kCheque,  // version 1, fChange
};

// A line of standard input longer than this is skipped unless --max-line-length raises it:
// far above any real number, small enough that a stray binary file or an endless line cannot
// exhaust memory.
inline constexpr std::size_t kDefaultMaxLineLength = std::size_t{1} << 20;

// One run of the tool as the arguments ask for it. Views point into the argument vector.
struct Invocation {
  Subcommand subcommand = Subcommand::kSpell;
  bool json = false;
  std::string_view letter_case;                         // spell --case; empty when not given
  bool currency = false;                                // spell --currency
  std::string_view major_word;                          // --major; empty when not given
  std::string_view minor_word;                          // spell --minor; empty when not given
  bool plain = false;                                   // cheque --plain
  std::size_t max_line_length = kDefaultMaxLineLength;  // --max-line-length
  // The NUMBER arguments in order; empty means: read standard input.
  std::vector<std::string_view> numbers;
};

// Which help text to show: the overview of the command, or one subcommand's.
enum class HelpTopic { kOverview, kSpell, kCheque };

enum class ParseOutcome {
  kRun,         // `invocation` is complete
  kHelp,        // --help or the help subcommand; `help_topic` says which text
  kVersion,     // --version was given
  kUsageError,  // `problem` names what is wrong
};

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::kRun;
  Invocation invocation;
  HelpTopic help_topic = HelpTopic::kOverview;
  std::string problem;
};

// Reads the arguments that follow the program name. The first argument may name a subcommand
// ("spell", "cheque" or "help [spell|cheque]"); a first argument made only of letters that is
// none of them is a usage error naming the subcommands, closest first; otherwise spell runs on
// all of them. Options may stand anywhere before "--", which makes every later argument a
// NUMBER; an argument of "-" alone or "-" followed by a digit or "." is a NUMBER too (-5, -.5,
// -1e3). --help anywhere before "--" shows the help of the subcommand given (the overview
// without one), whatever else the arguments hold; --version takes effect where it stands.
// Without --json, a WORD holding a control character (U+0000 to U+001F, U+007F to U+009F) is a
// usage error: plain output must keep one line per input. Arguments may hold any bytes.
// Allocates (the NUMBER list, the problem text); throws only std::bad_alloc.
ParseResult ParseCommandLine(std::span<const char* const> args);

}  // namespace vorlune::cli
