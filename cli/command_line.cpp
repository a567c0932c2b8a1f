#include "command_line.h"

#include <array>
#include <optional>

namespace vorlune::cli {
namespace detail {
namespace {

enum class OptionId { letter_case, currency, major, minor, plain, json, help, version };

struct OptionSpec {
  std::string_view name;
  OptionId id;
  bool takes_value;
  bool in_spell;
  bool in_cheque;
};

constexpr std::array kOptions = {
    OptionSpec{"--case", OptionId::letter_case, true, true, false},
    OptionSpec{"--currency", OptionId::currency, false, true, false},
    OptionSpec{"--major", OptionId::major, true, true, true},
    OptionSpec{"--minor", OptionId::minor, true, true, false},
    OptionSpec{"--plain", OptionId::plain, false, false, true},
    OptionSpec{"--json", OptionId::json, false, true, true},
    OptionSpec{"--help", OptionId::help, false, true, true},
    OptionSpec{"--version", OptionId::version, false, true, true},
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Negative numbers must not need "--": "-" then a digit or "." cannot be an option name.
bool is_number_argument(std::string_view arg) {
  return arg.size() < 2 || arg[0] != '-' || is_digit(arg[1]) || arg[1] == '.';
}

std::string_view subcommand_name(Subcommand subcommand) {
  return subcommand == Subcommand::spell ? "spell" : "cheque";
}

const OptionSpec* find_option(std::string_view name, Subcommand subcommand) {
  for (const OptionSpec& option : kOptions) {
    if (option.name == name) {
      const bool offered = subcommand == Subcommand::spell ? option.in_spell : option.in_cheque;
      return offered ? &option : nullptr;
    }
  }
  return nullptr;
}

std::string quoted(std::string_view text) {
  std::string out = "'";
  out += text;
  out += "'";
  return out;
}

}  // namespace
}  // namespace detail

ParseResult parse_command_line(std::span<const char* const> args) {
  using namespace detail;
  ParseResult result;
  Invocation& invocation = result.invocation;
  auto usage_error = [&result](std::string problem) {
    result.outcome = ParseOutcome::usage_error;
    result.problem = std::move(problem);
    return result;
  };

  std::size_t next = 0;
  if (!args.empty()) {
    const std::string_view first = args[0];
    if (first == "spell" || first == "cheque") {
      invocation.subcommand = first == "spell" ? Subcommand::spell : Subcommand::cheque;
      next = 1;
    }
  }

  bool options_ended = false;
  for (; next < args.size(); ++next) {
    const std::string_view arg = args[next];
    if (options_ended || is_number_argument(arg)) {
      invocation.numbers.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const OptionSpec* option = find_option(name, invocation.subcommand);
    if (option == nullptr) {
      return usage_error("unknown option " + quoted(name) + " for 'vorlune " +
                         std::string(subcommand_name(invocation.subcommand)) + "'");
    }
    std::string_view value;
    if (option->takes_value) {
      if (equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
      } else if (next + 1 < args.size()) {
        value = args[++next];
      } else {
        return usage_error("option " + quoted(name) + " needs a value");
      }
    } else if (equals != std::string_view::npos) {
      return usage_error("option " + quoted(name) + " takes no value");
    }
    switch (option->id) {
      case OptionId::letter_case:
        invocation.letter_case = value;
        break;
      case OptionId::currency:
        invocation.currency = true;
        break;
      case OptionId::major:
        invocation.major_word = value;
        break;
      case OptionId::minor:
        invocation.minor_word = value;
        break;
      case OptionId::plain:
        invocation.plain = true;
        break;
      case OptionId::json:
        invocation.json = true;
        break;
      case OptionId::help:
        result.outcome = ParseOutcome::help;
        return result;
      case OptionId::version:
        result.outcome = ParseOutcome::version;
        return result;
    }
  }
  return result;
}

std::string_view help_text() noexcept {
  return R"(Usage: vorlune [spell] [OPTION ...] [NUMBER ...]
       vorlune cheque [OPTION ...] [NUMBER ...]
Spells numbers in English words, one output line per NUMBER. Without a NUMBER,
reads standard input, one number per line.

vorlune spell (the default): numbers, the fraction in place names or currency words
  --case WORD    upper or lower changes the letter case; any other word leaves it
  --currency     spell in currency words
  --major WORD   main currency word, singular (default Dollar)
  --minor WORD   fractional currency word, singular (default Cent)

vorlune cheque: cheque amounts, or numbers with their hundredths
  --plain        the plain form instead of the cheque form
  --major WORD   currency word of the cheque form, singular (default Dollar)

Both:
  --json         one JSON object per input: input, result and messages
  --help         show this help and exit
  --version      show the version and exit
  --             end of options; every later argument is a NUMBER
An argument such as -5 or -.5 is a NUMBER, not an option.

Without --json, a message about an input goes to standard error as
  vorlune: line N: [title] text      (line N of standard input)
  vorlune: argument N: [title] text  (the N-th NUMBER argument)

Exit status: 0 when every input was converted without a message, 1 when any
input gave a message (or, for spell, "Number to big to calculate"), 2 for a
usage error or when input or output failed.

Examples:
  vorlune 1234.5
  vorlune spell --currency --case upper 1234.5
  vorlune cheque --major Euro 12.5
  printf '1\n2.5\n' | vorlune spell --json
)";
}

}  // namespace vorlune::cli
