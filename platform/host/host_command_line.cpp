/*
 * Turns the host's arguments into one HostParseResult and supplies the help texts.
 * ParseHostCommandLine refuses control characters first, then looks for a request for help, and
 * only then passes what follows the command to that command's parser. Option names go through
 * Split and Resolve against a table chosen by the command, so a prefix is judged among that
 * command's options alone. A usage error comes back as a problem text, and the success paths set
 * `ok`.
 */
#include "platform/host/host_command_line.h"

#include <charconv>
#include <optional>

#include "output/control_characters.h"
#include "tool_support/long_options.h"
#include "tool_support/tool_notices.h"

namespace vorlune::host {
namespace {

// Ends with a newline, as the other help texts do, because HostHelpText appends the contact notice
// directly. VORLUNE_SYSTEM_REGISTRY is joined in by the compiler, so it must expand to a string
// literal.
constexpr std::string_view kHelp =
    "Usage: vorlune-host COMMAND [ARGUMENT...]\n"
    "Registers component libraries and calls their objects late-bound, as a\n"
    "registration host and a scripting host would.\n"
    "\n"
    "Commands:\n"
    "  register [--system] LIBRARY    run the library's DllRegisterServer\n"
    "  unregister [--system] LIBRARY  run the library's DllUnregisterServer\n"
    "  list [--system]                show the registered classes and identifiers\n"
    "                                 of your registry and the system's\n"
    "  call CLASS METHOD [ARG...]     create an object of CLASS, call METHOD\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help; after a command, that command's help\n"
    "  --version   show the version and exit\n"
    "A long option may be shortened to a prefix that no other option of its\n"
    "command shares (--sys for --system).\n"
    "\n"
    "The registry is the file named by VORLUNE_REGISTRY, else\n"
    "$XDG_DATA_HOME/vorlune/registry (~/.local/share/vorlune/registry); after it\n"
    "the system registry " VORLUNE_SYSTEM_REGISTRY
    " is consulted.\n"
    "Arguments holding control characters are refused.\n"
    "Exit status: 0 success, 1 a call that showed a message or a command that\n"
    "failed, 2 a usage error.\n";

constexpr std::string_view kRegistrationHelp =
    "Usage: vorlune-host register [--system] LIBRARY\n"
    "       vorlune-host unregister [--system] LIBRARY\n"
    "Loads the component library LIBRARY and runs its DllRegisterServer (register)\n"
    "or DllUnregisterServer (unregister), which add its class to the registry or\n"
    "remove it. Registering what is there, or removing what is not, changes\n"
    "nothing, and says so.\n"
    "\n"
    "  --system    the system registry, for every user, which only root can\n"
    "              change (" VORLUNE_SYSTEM_REGISTRY
    "); without it, your own\n"
    "\n"
    "The library, every directory on its path and every link on the way must\n"
    "belong to you or root, and nobody else may write them (a directory with the\n"
    "sticky bit, such as /tmp, passes).\n";

constexpr std::string_view kListHelp =
    "Usage: vorlune-host list [--system]\n"
    "Shows the classes and identifiers in your registry, then those in the system\n"
    "registry (" VORLUNE_SYSTEM_REGISTRY
    "), each line starting with the\n"
    "registry's scope: user or system. Where both name a class or an identifier,\n"
    "yours wins.\n"
    "\n"
    "  --system    the system registry only\n";

// The argument forms listed here are the ones ParseCallArgument reads; change both together.
constexpr std::string_view kCallHelp =
    "Usage: vorlune-host call CLASS METHOD [ARG...]\n"
    "Creates an object of CLASS (an identifier such as Vorlune.Tallyspeak, or a\n"
    "class ID in braces), calls METHOD by name and prints its result; messages go\n"
    "to standard error. Method names are found in any letter case; when the name\n"
    "given differs from the method's own, standard error says which method of\n"
    "which library was called.\n"
    "\n"
    "Arguments of the method, first to last; optional ones at the end may be left\n"
    "out:\n"
    "  TEXT           a text (any argument that does not start with \"--\")\n"
    "  --text=TEXT    a text, also one that starts with \"--\" or is empty\n"
    "  --flag=VALUE   a flag: true or -1, false or 0, or another integer as it is\n"
    "  --missing      an argument left out, to skip an optional one\n"
    "A text of -h or one starting with \"--\" is given as --text=TEXT.\n";

// Starts from a fresh result, so nothing parsed before the error reaches the caller.
HostParseResult Problem(std::string text) {
  HostParseResult result;
  result.problem = std::move(text);
  return result;
}

// The options each command takes; the call's are its argument forms.
constexpr std::string_view kToolOptions[] = {"--help", "--version"};
// "--help" is listed although AsksForHelp deals with it beforehand, because that function resolves
// names against this same table.
constexpr std::string_view kRegistryOptions[] = {"--system", "--help"};
constexpr std::string_view kCallOptions[] = {"--text", "--flag", "--missing", "--help"};

// Gives AsksForHelp the table that the later parsing uses, so that a prefix means the same in both
// passes.
std::span<const std::string_view> OptionsOf(std::optional<Command> command) {
  if (!command) return kToolOptions;
  return *command == Command::kCall ? std::span<const std::string_view>(kCallOptions)
                                    : std::span<const std::string_view>(kRegistryOptions);
}

// An option as given: its name (-h standing for --help) and, after "=", its value.
struct GivenOption {
  std::string_view name;
  std::optional<std::string_view> value;
};

// Splits at the first "=" only: "--text=a=b" has the value "a=b". "--text=" has an empty value,
// which differs from no value and is how an empty text is passed.
GivenOption Split(std::string_view arg) {
  if (arg == "-h") return {"--help", std::nullopt};
  const std::size_t equals = arg.find('=');
  if (equals == std::string_view::npos) return {arg, std::nullopt};
  return {arg.substr(0, equals), arg.substr(equals + 1)};
}

bool IsOption(std::string_view arg) {
  return arg.starts_with("--") || arg == "-h";
}

// The full name of the option `name` stands for among `options`, a prefix being enough when it
// is no other option's, as getopt_long allows; empty, with `problem` set when it is ambiguous.
std::string_view Resolve(std::string_view name, std::span<const std::string_view> options,
                         std::string& problem) {
  // An empty return has two meanings: with `problem` set the name was ambiguous, with `problem`
  // untouched it was unknown. `problem` is not cleared here, so a caller that reads it must pass
  // in an empty string.
  const tool_support::LongOptionMatch match = tool_support::MatchLongOption(name, options);
  switch (match.kind) {
    case tool_support::LongOptionMatch::Kind::kFound:
      return options[match.index];
    case tool_support::LongOptionMatch::Kind::kAmbiguous:
      problem =
          tool_support::AmbiguousOptionProblem("'" + std::string(name) + "'", match.candidates);
      break;
    case tool_support::LongOptionMatch::Kind::kUnknown:
      break;
  }
  return {};
}

// -1 stands for true, as in Automation's VARIANT_BOOL.
bool ParseFlag(std::string_view text, std::int16_t& flag) {
  if (text == "true") {
    flag = -1;
    return true;
  }
  if (text == "false") {
    flag = 0;
    return true;
  }
  // from_chars reports a number outside 16 bits as an error, so 40000 is refused rather than
  // wrapped. Comparing `end` refuses trailing characters, as in "12x".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), flag);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Commands must match in full and in lower case; unlike options they have no short prefixes.
std::optional<Command> CommandNamed(std::string_view name) noexcept {
  if (name == "register") return Command::kRegisterLibrary;
  if (name == "unregister") return Command::kUnregisterLibrary;
  if (name == "list") return Command::kList;
  if (name == "call") return Command::kCall;
  return std::nullopt;
}

// A topic of kHelp selects the general help.
HostParseResult Help(Command topic) {
  HostParseResult result;
  result.ok = true;
  result.invocation.command = Command::kHelp;
  result.invocation.help_topic = topic;
  return result;
}

// --help (or -h, or a prefix of --help) in any argument, also where a library or class stands:
// "register --help" is register's help, not a library's name.
bool AsksForHelp(std::span<const char* const> args, std::optional<Command> command) {
  // An ambiguous prefix is no request for help; its problem text is dropped here, and the
  // command's own parser resolves the name again and reports it.
  std::string ignored;
  for (const char* raw : args) {
    if (!IsOption(raw)) continue;
    const GivenOption given = Split(raw);
    // Only an option without a value counts, so "--text=--help" stays a text argument of call.
    if (!given.value && Resolve(given.name, OptionsOf(command), ignored) == "--help") return true;
  }
  return false;
}

// register, unregister, list: --system and the LIBRARY operand (list takes none).
HostParseResult ParseRegistryCommand(Command command, std::span<const char* const> rest,
                                     std::string_view name) {
  HostParseResult result;
  HostInvocation& invocation = result.invocation;
  invocation.command = command;
  // Operands are collected and counted after the loop, so --system may stand before or after
  // LIBRARY.
  std::vector<std::string_view> operands;
  for (const char* raw : rest) {
    const std::string_view arg = raw;
    if (!IsOption(arg)) {
      operands.push_back(arg);
      continue;
    }
    const GivenOption given = Split(arg);
    std::string problem;
    // Whatever does not resolve to --system is refused here. The ambiguity text is preferred when
    // there is one, since it says more than "unknown option".
    if (Resolve(given.name, kRegistryOptions, problem) != "--system") {
      return Problem(!problem.empty() ? problem
                                      : "unknown option \"" + std::string(given.name) + "\" for " +
                                            std::string(name));
    }
    if (given.value) return Problem("option \"--system\" takes no value");
    // Giving --system twice has the same effect as once.
    invocation.system = true;
  }
  if (command == Command::kList) {
    if (!operands.empty()) return Problem("list takes no arguments");
  } else {
    if (operands.size() != 1) return Problem(std::string(name) + " takes one LIBRARY");
    invocation.library = operands[0];
  }
  result.ok = true;
  return result;
}

// One argument of call after CLASS and METHOD, into `argument`; the problem when it is none.
std::string ParseCallArgument(std::string_view arg, CallArgument& argument) {
  // `kind` is left as constructed for a text, here and for --text.
  if (!IsOption(arg)) {
    argument.text = arg;
    return {};
  }
  const GivenOption given = Split(arg);
  std::string problem;
  const std::string_view form = Resolve(given.name, kCallOptions, problem);
  // Must come before the test for an empty `form`, since an ambiguous name returns an empty form
  // too and would be reported as unknown.
  if (!problem.empty()) return problem;
  if (form.empty()) {
    return "unknown argument form \"" + std::string(arg) +
           "\" (use --text= for a text that starts with \"--\")";
  }
  // Handled before the check for a value, which would otherwise refuse it.
  if (form == "--missing") {
    if (given.value) return "--missing takes no value";
    argument.kind = CallArgument::Kind::kMissing;
    return {};
  }
  if (!given.value) return std::string(form) + " needs a value: " + std::string(form) + "=VALUE";
  if (form == "--text") {
    argument.text = *given.value;
    return {};
  }
  argument.kind = CallArgument::Kind::kFlag;
  if (!ParseFlag(*given.value, argument.flag)) {
    return "--flag takes true, false or an integer from -32768 to 32767, not \"" +
           std::string(*given.value) + "\"";
  }
  return {};
}

HostParseResult ParseCall(std::span<const char* const> rest) {
  // `rest` starts after the word "call"; this check is what makes the two indexings and subspan(2)
  // below valid.
  if (rest.size() < 2) return Problem("call needs a CLASS and a METHOD");
  HostParseResult result;
  HostInvocation& invocation = result.invocation;
  invocation.command = Command::kCall;
  // CLASS and METHOD are taken by position, without a look at whether they resemble options;
  // argument forms are recognised from the third place on.
  invocation.object = rest[0];
  invocation.method = rest[1];
  for (const char* raw : rest.subspan(2)) {
    CallArgument argument;
    std::string problem = ParseCallArgument(raw, argument);
    // The first bad argument ends the parse, so one problem is reported at a time.
    if (!problem.empty()) return Problem(std::move(problem));
    invocation.arguments.push_back(argument);
  }
  result.ok = true;
  return result;
}

}  // namespace

HostParseResult ParseHostCommandLine(std::span<const char* const> args) {
  // `args` begins with the command, without the program's name; the uses of args[0] and subspan(1)
  // below rely on this check.
  if (args.empty()) return Problem("no command given");
  // Runs before any other parsing because later problem texts quote arguments back to the user.
  // This message gives the position instead, counted from 1 with the command as argument 1.
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (HasControlCharacter(args[i])) {
      return Problem("argument " + std::to_string(i + 1) +
                     " holds a control character; refusing it, since it would break the "
                     "output's lines");
    }
  }
  const std::string_view command = args[0];
  const std::optional<Command> named = CommandNamed(command);
  const std::span<const char* const> rest = args.subspan(1);
  // Comes before the command's own parser so that "call --help" shows help instead of complaining
  // about a missing METHOD. Without a known command, as in "--help" alone, the general help is
  // chosen.
  if (AsksForHelp(args, named)) return Help(named.value_or(Command::kHelp));
  if (named == Command::kCall) return ParseCall(rest);
  if (named) return ParseRegistryCommand(*named, rest, command);
  // From here on the first argument names no command, so it is either --version, possibly
  // shortened, or an error.
  std::string problem;
  const GivenOption given = Split(command);
  // With a value, as in "--version=1", Resolve is skipped and the argument ends up as an unknown
  // command.
  if (IsOption(command) && !given.value &&
      Resolve(given.name, kToolOptions, problem) == "--version") {
    if (!rest.empty()) return Problem("--version takes no arguments");
    HostParseResult result;
    result.ok = true;
    result.invocation.command = Command::kVersion;
    return result;
  }
  // Set only when Resolve found the option ambiguous.
  if (!problem.empty()) return Problem(problem);
  return Problem("unknown command \"" + std::string(command) + "\"");
}

std::string HostHelpText(Command topic) {
  // The general help stands unless the topic has a text of its own, so a new command shows it
  // until a case is added.
  std::string_view text = kHelp;
  switch (topic) {
    case Command::kRegisterLibrary:
    case Command::kUnregisterLibrary:
      text = kRegistrationHelp;
      break;
    case Command::kList:
      text = kListHelp;
      break;
    case Command::kCall:
      text = kCallHelp;
      break;
    default:
      break;
  }
  return std::string(text).append(tool_support::kContactNotice);
}

}  // namespace vorlune::host
