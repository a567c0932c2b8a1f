// The vorlune-host command line: which command runs, on which library or class, with which
// arguments.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlune::host {

enum class Command {
  kHelp,     // --help
  kVersion,  // --version
  kRegisterLibrary,
  kUnregisterLibrary,
  kList,
  kCall,
};

// One argument of `call`, as the method receives it.
struct CallArgument {
  enum class Kind {
    kText,     // VT_BSTR
    kFlag,     // VT_BOOL
    kMissing,  // left out: VT_ERROR holding DISP_E_PARAMNOTFOUND
  };
  Kind kind = Kind::kText;
  std::string_view text;  // UTF-8 bytes as given
  std::int16_t flag = 0;
  friend bool operator==(const CallArgument&, const CallArgument&) = default;
};

struct HostInvocation {
  Command command = Command::kHelp;
  // help: the command whose help is asked for (Command::kHelp for the whole tool's).
  Command help_topic = Command::kHelp;
  bool system = false;       // register, unregister, list: the system-wide registry
  std::string_view library;  // register, unregister
  std::string_view object;   // call: a programmatic identifier or a braced class ID
  std::string_view method;   // call
  std::vector<CallArgument> arguments;
};

struct HostParseResult {
  bool ok = false;
  HostInvocation invocation;
  std::string problem;  // why the arguments are not a command line, when !ok
};

// Reads the arguments after the program name:
//   --help | -h | --version
//   register [--system] LIBRARY | unregister [--system] LIBRARY | list [--system]
//   call CLASS METHOD [ARG...]
// where each ARG is a text unless it starts with "--": --text=T (any text, "" included),
// --flag=V (true or -1, false or 0, or any other integer from -32768 to 32767, passed as it is)
// or --missing. --help (or -h) in any position asks for the help of the command it follows (or
// of the whole tool). A long option may be cut to a prefix no other option of its command
// shares, as getopt_long allows; an ambiguous prefix is refused, naming the candidates. An
// argument holding a control character (C0, DEL or C1) is refused, so that every output line
// stays one line. Views point into `args`. Throws only std::bad_alloc.
HostParseResult ParseHostCommandLine(std::span<const char* const> args);

// The text --help prints for `topic` (Command::kHelp: the whole tool), ending in a newline
// after the contact lines; no line is longer than 80 columns. Throws only std::bad_alloc.
std::string HostHelpText(Command topic = Command::kHelp);

}  // namespace vorlune::host
