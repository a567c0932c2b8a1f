#include "command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>

#include "output/control_characters.h"
#include "tool_support/long_options.h"
#include "tool_support/terminal_text.h"

namespace vorlune::cli {
namespace detail {
namespace {

enum class OptionId {
  kLetterCase,
  kCurrency,
  kMajor,
  kMinor,
  kPlain,
  kJson,
  kMaxLineLength,
  kHelp,
  kVersion
};

struct OptionSpec {
  std::string_view name;
  OptionId id;
  bool takes_value;
  bool in_spell;
  bool in_cheque;
};

constexpr std::array kOptions = {
    OptionSpec{"--case", OptionId::kLetterCase, true, true, false},
    OptionSpec{"--currency", OptionId::kCurrency, false, true, false},
    OptionSpec{"--major", OptionId::kMajor, true, true, true},
    OptionSpec{"--minor", OptionId::kMinor, true, true, false},
    OptionSpec{"--plain", OptionId::kPlain, false, false, true},
    OptionSpec{"--json", OptionId::kJson, false, true, true},
    OptionSpec{"--max-line-length", OptionId::kMaxLineLength, true, true, true},
    OptionSpec{"--help", OptionId::kHelp, false, true, true},
    OptionSpec{"--version", OptionId::kVersion, false, true, true},
};

// The subcommands in the order the help lists them, which breaks ties between suggestions.
constexpr std::array<std::string_view, 3> kSubcommandNames = {"spell", "cheque", "help"};

// Far beyond any memory, and small enough that the reader's buffer arithmetic cannot overflow.
constexpr std::uint64_t kLargestMaxLineLength = std::numeric_limits<std::size_t>::max() / 4;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Negative numbers must not need "--": "-" then a digit or "." cannot be an option name.
bool IsNumberArgument(std::string_view arg) {
  return arg.size() < 2 || arg[0] != '-' || IsDigit(arg[1]) || arg[1] == '.';
}

// No number is made only of letters, so such an argument is a mistyped subcommand.
bool LooksLikeAWord(std::string_view arg) {
  return !arg.empty() && std::all_of(arg.begin(), arg.end(), IsLetter);
}

std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      const std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({above + 1, row[j - 1] + 1, substitution});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The argument text in quotes for a diagnostic, each control character as "?": a mistyped
// option must not write terminal controls to standard error either.
std::string Quoted(std::string_view text) {
  return "'" + tool_support::MaskControlCharacters(text) + "'";
}

// "unknown subcommand 'chequ'; the subcommands are cheque, spell and help", closest first.
std::string UnknownSubcommand(std::string_view given) {
  std::array<std::string_view, kSubcommandNames.size()> names = kSubcommandNames;
  std::stable_sort(names.begin(), names.end(), [given](std::string_view a, std::string_view b) {
    return EditDistance(given, a) < EditDistance(given, b);
  });
  std::string out = "unknown subcommand " + Quoted(given) + "; the subcommands are ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
    out += names[i];
  }
  return out;
}

std::string_view SubcommandName(Subcommand subcommand) {
  return subcommand == Subcommand::kSpell ? "spell" : "cheque";
}

HelpTopic HelpTopicOf(Subcommand subcommand) {
  return subcommand == Subcommand::kSpell ? HelpTopic::kSpell : HelpTopic::kCheque;
}

bool Offers(Subcommand subcommand, const OptionSpec& option) {
  return subcommand == Subcommand::kSpell ? option.in_spell : option.in_cheque;
}

// The option `name` stands for in `subcommand`: -h is --help, and a long option may be cut to
// any prefix that none of the subcommand's other options shares, as getopt_long allows. Null,
// with `problem` saying why, when it stands for none.
const OptionSpec* ResolveOption(std::string_view name, Subcommand subcommand,
                                std::string& problem) {
  if (name == "-h") name = "--help";
  std::vector<const OptionSpec*> offered;
  std::vector<std::string_view> names;
  for (const OptionSpec& option : kOptions) {
    if (!Offers(subcommand, option)) continue;
    offered.push_back(&option);
    names.push_back(option.name);
  }
  const tool_support::LongOptionMatch match = tool_support::MatchLongOption(name, names);
  switch (match.kind) {
    case tool_support::LongOptionMatch::Kind::kFound:
      return offered[match.index];
    case tool_support::LongOptionMatch::Kind::kAmbiguous:
      problem = tool_support::AmbiguousOptionProblem(Quoted(name), match.candidates);
      return nullptr;
    case tool_support::LongOptionMatch::Kind::kUnknown:
      break;
  }
  problem = "unknown option " + Quoted(name) + " for 'vorlune " +
            std::string(SubcommandName(subcommand)) + "'";
  return nullptr;
}

bool ParseByteCount(std::string_view text, std::size_t& count) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 ||
      value > kLargestMaxLineLength) {
    return false;
  }
  count = static_cast<std::size_t>(value);
  return true;
}

// "help", "help spell", "help cheque".
ParseResult ParseHelpSubcommand(std::span<const char* const> topics) {
  ParseResult result;
  result.outcome = ParseOutcome::kHelp;
  if (topics.empty()) return result;
  const std::string_view topic = topics[0];
  if (topics.size() == 1 && (topic == "spell" || topic == "cheque")) {
    result.help_topic = topic == "spell" ? HelpTopic::kSpell : HelpTopic::kCheque;
    return result;
  }
  result.outcome = ParseOutcome::kUsageError;
  result.problem = topics.size() > 1
                       ? "help takes at most one subcommand"
                       : "no help for " + Quoted(topic) + "; the subcommands are spell and cheque";
  return result;
}

// Whether an argument before "--" stands for --help, even one in the place of an option's value.
bool AsksForHelp(std::span<const char* const> args, Subcommand subcommand) {
  std::string ignored;
  for (const char* arg : args) {
    const std::string_view text = arg;
    if (text == "--") return false;
    if (IsNumberArgument(text) || text.find('=') != std::string_view::npos) continue;
    const OptionSpec* option = ResolveOption(text, subcommand, ignored);
    if (option != nullptr && option->id == OptionId::kHelp) return true;
  }
  return false;
}

// The first WORD option holding a control character, or null when none does.
const char* OptionWithControlCharacter(const Invocation& invocation) {
  if (HasControlCharacter(invocation.letter_case)) return "--case";
  if (HasControlCharacter(invocation.major_word)) return "--major";
  if (HasControlCharacter(invocation.minor_word)) return "--minor";
  return nullptr;
}

// What `option` (with `value` when it takes one) does to the invocation:
// --help and --version end the reading; a value the option cannot take is a usage error,
// with its problem in `problem`.
ParseOutcome ApplyOption(const OptionSpec& option, std::string_view value, Invocation& invocation,
                         std::string& problem) {
  switch (option.id) {
    case OptionId::kLetterCase:
      invocation.letter_case = value;
      break;
    case OptionId::kCurrency:
      invocation.currency = true;
      break;
    case OptionId::kMajor:
      invocation.major_word = value;
      break;
    case OptionId::kMinor:
      invocation.minor_word = value;
      break;
    case OptionId::kPlain:
      invocation.plain = true;
      break;
    case OptionId::kJson:
      invocation.json = true;
      break;
    case OptionId::kMaxLineLength:
      if (!ParseByteCount(value, invocation.max_line_length)) {
        problem = "option " + Quoted(option.name) +
                  " needs a whole number of bytes, 1 or more; not " + Quoted(value);
        return ParseOutcome::kUsageError;
      }
      break;
    case OptionId::kHelp:
      return ParseOutcome::kHelp;
    case OptionId::kVersion:
      return ParseOutcome::kVersion;
  }
  return ParseOutcome::kRun;
}

// Reads the options and numbers of args[next...] into `result`, up to the first option that
// ends the reading (help, version or a usage error).
void ParseOptions(std::span<const char* const> args, std::size_t next, ParseResult& result) {
  Invocation& invocation = result.invocation;
  bool options_ended = false;
  for (; next < args.size() && result.outcome == ParseOutcome::kRun; ++next) {
    const std::string_view arg = args[next];
    if (options_ended || IsNumberArgument(arg)) {
      invocation.numbers.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    result.outcome = ParseOutcome::kUsageError;
    const OptionSpec* option = ResolveOption(name, invocation.subcommand, result.problem);
    if (option == nullptr) return;
    std::string_view value;
    if (option->takes_value) {
      if (equals != std::string_view::npos) {
        value = arg.substr(equals + 1);
      } else if (next + 1 < args.size()) {
        value = args[++next];
      } else {
        result.problem = "option " + Quoted(option->name) + " needs a value";
        return;
      }
    } else if (equals != std::string_view::npos) {
      result.problem = "option " + Quoted(option->name) + " takes no value";
      return;
    }
    result.outcome = ApplyOption(*option, value, invocation, result.problem);
    if (result.outcome == ParseOutcome::kHelp)
      result.help_topic = HelpTopicOf(invocation.subcommand);
  }
}

}  // namespace
}  // namespace detail

ParseResult ParseCommandLine(std::span<const char* const> args) {
  using namespace detail;
  ParseResult result;
  Invocation& invocation = result.invocation;
  std::size_t next = 0;
  bool subcommand_named = false;
  if (!args.empty()) {
    const std::string_view first = args[0];
    if (first == "help") return ParseHelpSubcommand(args.subspan(1));
    if (first == "spell" || first == "cheque") {
      invocation.subcommand = first == "spell" ? Subcommand::kSpell : Subcommand::kCheque;
      subcommand_named = true;
      next = 1;
    } else if (LooksLikeAWord(first)) {
      result.outcome = ParseOutcome::kUsageError;
      result.problem = UnknownSubcommand(first);
      return result;
    }
  }
  if (AsksForHelp(args.subspan(next), invocation.subcommand)) {
    result.outcome = ParseOutcome::kHelp;
    result.help_topic =
        subcommand_named ? HelpTopicOf(invocation.subcommand) : HelpTopic::kOverview;
    return result;
  }
  ParseOptions(args, next, result);
  if (result.outcome != ParseOutcome::kRun) return result;
  // JSON escapes every control character; plain output would carry them raw.
  if (!invocation.json) {
    if (const char* option = OptionWithControlCharacter(invocation)) {
      result.outcome = ParseOutcome::kUsageError;
      result.problem =
          "option " + Quoted(option) + " holds a control character, allowed only with --json";
    }
  }
  return result;
}

}  // namespace vorlune::cli
