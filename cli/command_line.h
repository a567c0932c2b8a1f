// The vorlune command line: which subcommand runs, with which options, on which numbers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlune::cli {

enum class Subcommand {
  spell,   // version 2, fchange
  cheque,  // version 1, fChange
};

// One run of the tool as the arguments ask for it. Views point into the argument vector.
struct Invocation {
  Subcommand subcommand = Subcommand::spell;
  bool json = false;
  std::string_view letter_case;  // spell --case; empty when not given
  bool currency = false;         // spell --currency
  std::string_view major_word;   // --major; empty when not given
  std::string_view minor_word;   // spell --minor; empty when not given
  bool plain = false;            // cheque --plain
  // The NUMBER arguments in order; empty means: read standard input.
  std::vector<std::string_view> numbers;
};

enum class ParseOutcome {
  run,          // `invocation` is complete
  help,         // --help was given
  version,      // --version was given
  usage_error,  // `problem` names what is wrong
};

struct ParseResult {
  ParseOutcome outcome = ParseOutcome::run;
  Invocation invocation;
  std::string problem;
};

// Reads the arguments that follow the program name. The first argument may name a subcommand
// ("spell" or "cheque"); otherwise spell runs on all of them. Options may stand anywhere before
// "--", which makes every later argument a NUMBER; an argument of "-" alone or "-" followed by a
// digit or "." is a NUMBER too (-5, -.5, -1e3). --help and --version take effect where they
// stand, so an earlier bad option wins over them. Arguments may hold any bytes.
// Allocates (the NUMBER list, the problem text); throws only std::bad_alloc.
ParseResult parse_command_line(std::span<const char* const> args);

// The text --help prints, ending in a newline.
std::string_view help_text() noexcept;

}  // namespace vorlune::cli
