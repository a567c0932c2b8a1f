#include "platform/host/host_command_line.h"

#include <charconv>
#include <optional>

#include "output/control_characters.h"

namespace vorlune::host {
namespace {

constexpr std::string_view kHelp =
    "Usage: vorlune-host COMMAND [ARGUMENT...]\n"
    "Registers component libraries and calls their objects late-bound, as a\n"
    "registration host and a scripting host would.\n"
    "\n"
    "Commands:\n"
    "  register [--system] LIBRARY    run the library's DllRegisterServer\n"
    "  unregister [--system] LIBRARY  run the library's DllUnregisterServer\n"
    "  list [--system]                show the registered classes and identifiers\n"
    "  call CLASS METHOD [ARG...]     create an object of CLASS, call METHOD\n"
    "\n"
    "Options:\n"
    "  --help      show this help; after a command, that command's help\n"
    "  --version   show the version and exit\n"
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
    "nothing.\n"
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
    "Shows the classes and identifiers in your registry, or with --system in the\n"
    "system registry (" VORLUNE_SYSTEM_REGISTRY ").\n";

constexpr std::string_view kCallHelp =
    "Usage: vorlune-host call CLASS METHOD [ARG...]\n"
    "Creates an object of CLASS (an identifier such as Vorlune.Tallyspeak, or a\n"
    "class ID in braces), calls METHOD by name and prints its result; messages go\n"
    "to standard error.\n"
    "\n"
    "Arguments of the method, first to last; optional ones at the end may be left\n"
    "out:\n"
    "  TEXT           a text (any argument that does not start with \"--\")\n"
    "  --text=TEXT    a text, also one that starts with \"--\" or is empty\n"
    "  --flag=VALUE   a flag: true or -1, false or 0, or another integer as it is\n"
    "  --missing      an argument left out, to skip an optional one\n";

HostParseResult Problem(std::string text) {
  HostParseResult result;
  result.problem = std::move(text);
  return result;
}

bool ParseFlag(std::string_view text, std::int16_t& flag) {
  if (text == "true") {
    flag = -1;
    return true;
  }
  if (text == "false") {
    flag = 0;
    return true;
  }
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), flag);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::optional<Command> CommandNamed(std::string_view name) noexcept {
  if (name == "register") return Command::kRegisterLibrary;
  if (name == "unregister") return Command::kUnregisterLibrary;
  if (name == "list") return Command::kList;
  if (name == "call") return Command::kCall;
  return std::nullopt;
}

HostParseResult Help(Command topic) {
  HostParseResult result;
  result.ok = true;
  result.invocation.command = Command::kHelp;
  result.invocation.help_topic = topic;
  return result;
}

// register, unregister, list: --system and at most `operands` operands.
HostParseResult ParseRegistryCommand(Command command, std::span<const char* const> rest,
                                     std::string_view name) {
  HostParseResult result;
  HostInvocation& invocation = result.invocation;
  invocation.command = command;
  std::vector<std::string_view> operands;
  for (const char* raw : rest) {
    const std::string_view arg = raw;
    if (arg == "--system") {
      invocation.system = true;
    } else if (arg.starts_with("--")) {
      return Problem("unknown option \"" + std::string(arg) + "\" for " + std::string(name));
    } else {
      operands.push_back(arg);
    }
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

HostParseResult ParseCall(std::span<const char* const> rest) {
  if (rest.size() < 2) return Problem("call needs a CLASS and a METHOD");
  HostParseResult result;
  HostInvocation& invocation = result.invocation;
  invocation.command = Command::kCall;
  invocation.object = rest[0];
  invocation.method = rest[1];
  for (const char* raw : rest.subspan(2)) {
    const std::string_view arg = raw;
    CallArgument argument;
    if (!arg.starts_with("--")) {
      argument.text = arg;
    } else if (arg.starts_with("--text=")) {
      argument.text = arg.substr(7);
    } else if (arg.starts_with("--flag=")) {
      argument.kind = CallArgument::Kind::kFlag;
      if (!ParseFlag(arg.substr(7), argument.flag)) {
        return Problem("--flag takes true, false or an integer from -32768 to 32767, not \"" +
                       std::string(arg.substr(7)) + "\"");
      }
    } else if (arg == "--missing") {
      argument.kind = CallArgument::Kind::kMissing;
    } else {
      return Problem("unknown argument form \"" + std::string(arg) +
                     "\" (use --text= for a text that starts with \"--\")");
    }
    invocation.arguments.push_back(argument);
  }
  result.ok = true;
  return result;
}

}  // namespace

HostParseResult ParseHostCommandLine(std::span<const char* const> args) {
  if (args.empty()) return Problem("no command given");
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
  // --help wherever it stands: "register --help" is register's help, not a library's name.
  for (const char* arg : args) {
    if (std::string_view(arg) == "--help") return Help(named.value_or(Command::kHelp));
  }
  if (command == "--version") {
    if (!rest.empty()) return Problem("--version takes no arguments");
    HostParseResult result;
    result.ok = true;
    result.invocation.command = Command::kVersion;
    return result;
  }
  if (!named) return Problem("unknown command \"" + std::string(command) + "\"");
  if (*named == Command::kCall) return ParseCall(rest);
  return ParseRegistryCommand(*named, rest, command);
}

std::string_view HostHelpText(Command topic) noexcept {
  switch (topic) {
    case Command::kRegisterLibrary:
    case Command::kUnregisterLibrary:
      return kRegistrationHelp;
    case Command::kList:
      return kListHelp;
    case Command::kCall:
      return kCallHelp;
    default:
      return kHelp;
  }
}

}  // namespace vorlune::host
