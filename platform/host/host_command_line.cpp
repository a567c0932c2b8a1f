#include "host/host_command_line.h"

#include <charconv>

namespace vorlune::host {
namespace {

constexpr std::string_view kHelp =
    "Usage: vorlune-host COMMAND [ARGUMENT...]\n"
    "Registers component libraries and calls their objects late-bound, as a registration host\n"
    "and a scripting host would.\n"
    "\n"
    "Commands:\n"
    "  register LIBRARY           run the library's DllRegisterServer\n"
    "  unregister LIBRARY         run the library's DllUnregisterServer\n"
    "  list                       show the registered classes and identifiers\n"
    "  call CLASS METHOD [ARG...] create an object of CLASS (an identifier such as\n"
    "                             Vorlune.Tallyspeak, or a class ID in braces), call METHOD\n"
    "                             by name and print its result; messages go to standard error\n"
    "\n"
    "Arguments of call, first to last; optional ones at the end may be left out:\n"
    "  TEXT                       a text (any argument that does not start with \"--\")\n"
    "  --text=TEXT                a text, also one that starts with \"--\" or is empty\n"
    "  --flag=VALUE               a flag: true or -1, false or 0, or another integer as it is\n"
    "  --missing                  an argument left out, to skip an optional one\n"
    "\n"
    "Options:\n"
    "  --help                     show this help and exit\n"
    "  --version                  show the version and exit\n"
    "\n"
    "The registry is the file named by VORLUNE_REGISTRY, else\n"
    "$XDG_DATA_HOME/vorlune/registry (~/.local/share/vorlune/registry).\n"
    "Exit status: 0 success, 1 a call that showed a message or a command that failed,\n"
    "2 a usage error.\n";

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

}  // namespace

HostParseResult ParseHostCommandLine(std::span<const char* const> args) {
  if (args.empty()) return Problem("no command given");
  const std::string_view command = args[0];
  HostParseResult result;
  HostInvocation& invocation = result.invocation;
  if (command == "--help" || command == "--version") {
    if (args.size() > 1) return Problem(std::string(command) + " takes no arguments");
    invocation.command = command == "--help" ? Command::help : Command::version;
  } else if (command == "register" || command == "unregister") {
    if (args.size() != 2) return Problem(std::string(command) + " takes one LIBRARY");
    invocation.command =
        command == "register" ? Command::register_library : Command::unregister_library;
    invocation.library = args[1];
  } else if (command == "list") {
    if (args.size() != 1) return Problem("list takes no arguments");
    invocation.command = Command::list;
  } else if (command == "call") {
    if (args.size() < 3) return Problem("call needs a CLASS and a METHOD");
    invocation.command = Command::call;
    invocation.object = args[1];
    invocation.method = args[2];
    for (const char* raw : args.subspan(3)) {
      const std::string_view arg = raw;
      CallArgument argument;
      if (!arg.starts_with("--")) {
        argument.text = arg;
      } else if (arg.starts_with("--text=")) {
        argument.text = arg.substr(7);
      } else if (arg.starts_with("--flag=")) {
        argument.kind = CallArgument::Kind::flag;
        if (!ParseFlag(arg.substr(7), argument.flag)) {
          return Problem("--flag takes true, false or an integer from -32768 to 32767, not \"" +
                         std::string(arg.substr(7)) + "\"");
        }
      } else if (arg == "--missing") {
        argument.kind = CallArgument::Kind::missing;
      } else {
        return Problem("unknown argument form \"" + std::string(arg) +
                       "\" (use --text= for a text that starts with \"--\")");
      }
      invocation.arguments.push_back(argument);
    }
  } else {
    return Problem("unknown command \"" + std::string(command) + "\"");
  }
  result.ok = true;
  return result;
}

std::string_view HostHelpText() noexcept {
  return kHelp;
}

}  // namespace vorlune::host
