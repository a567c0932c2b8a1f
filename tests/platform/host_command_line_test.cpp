// The vorlune-host command line.
#include "platform/host/host_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlune::host {
namespace {

using Kind = CallArgument::Kind;

// The list starts with the command, without a program name. The vector is gone by the time a test
// looks at the result, but its strings are literals that last as long as the program, so views
// into them would stay valid.
HostParseResult Parse(std::vector<const char*> args) {
  return ParseHostCommandLine(args);
}

// Besides the full spellings, --v shows that a shortened option is accepted when it can mean just
// one thing. The paths are only text here: no library has to exist for the line to parse.
TEST(HostCommandLine, ReadsEachCommand) {
  struct Case {
    std::vector<const char*> args;
    Command command;
    // One column for two fields: the CLASS of a call, otherwise the library. For commands without
    // an operand it is empty, which also checks that the library field stays empty.
    std::string_view operand;
  };
  const Case cases[] = {
      {{"--help"}, Command::kHelp, ""},
      {{"--version"}, Command::kVersion, ""},
      {{"--v"}, Command::kVersion, ""},
      {{"register", "/lib/libvorlune.so.2"}, Command::kRegisterLibrary, "/lib/libvorlune.so.2"},
      {{"unregister", "libvorlune.so.1"}, Command::kUnregisterLibrary, "libvorlune.so.1"},
      {{"list"}, Command::kList, ""},
      {{"call", "Vorlune.Tallyspeak", "fchange"}, Command::kCall, "Vorlune.Tallyspeak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const HostParseResult result = Parse(c.args);
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.invocation.command, c.command);
    EXPECT_EQ(c.command == Command::kCall ? result.invocation.object : result.invocation.library,
              c.operand);
  }
}

// A request for help wins over everything else on the line, even over missing operands or an
// unknown command. The topic comes from the command in front of it: "register --help" explains
// register, while "--help register" and "fly --help" give the general text.
TEST(HostCommandLine, FindsHelpInEveryPositionAndTheSystemOption) {
  struct Case {
    std::vector<const char*> args;
    Command topic;
  };
  const Case cases[] = {
      {{"--help"}, Command::kHelp},
      {{"--help", "register"}, Command::kHelp},
      {{"register", "--help"}, Command::kRegisterLibrary},
      {{"register", "/lib/libvorlune.so.2", "--help"}, Command::kRegisterLibrary},
      {{"unregister", "--system", "--help"}, Command::kUnregisterLibrary},
      {{"list", "--help"}, Command::kList},
      {{"call", "--help"}, Command::kCall},
      {{"call", "C", "m", "1", "--help"}, Command::kCall},
      {{"fly", "--help"}, Command::kHelp},
      {{"-h"}, Command::kHelp},
      {{"--he"}, Command::kHelp},
      {{"list", "-h"}, Command::kList},
      {{"register", "--h", "x"}, Command::kRegisterLibrary},
      {{"call", "C", "m", "--he"}, Command::kCall},
  };
  for (const Case& c : cases) {
    const HostParseResult result = Parse(c.args);
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.invocation.command, Command::kHelp);
    EXPECT_EQ(result.invocation.help_topic, c.topic);
  }
  for (const Command topic :
       {Command::kHelp, Command::kRegisterLibrary, Command::kList, Command::kCall}) {
    // Kept in a string of its own, because the view below walks through it and must not outlive
    // it.
    const std::string help = HostHelpText(topic);
    std::string_view text = help;
    EXPECT_TRUE(text.starts_with("Usage: vorlune-host"));
    EXPECT_TRUE(text.ends_with("\nVorlune home page: <https://vorlune.example.org/>\n")) << text;
    // Takes off one line at a time. This relies on the last line ending in a newline too, which
    // the check above asks for: with "ab\ncd\n", end is 2 both times and 3 characters go in each
    // step.
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      // Lines must fit a terminal of 80 columns; the newline itself is not counted.
      EXPECT_LE(end, 80u) << text.substr(0, end);
      text.remove_prefix(end + 1);
    }
  }
  // The option may stand between the command and its operand and is not taken for the operand.
  const HostParseResult system = Parse({"register", "--system", "/lib/libvorlune.so.2"});
  ASSERT_TRUE(system.ok) << system.problem;
  EXPECT_TRUE(system.invocation.system);
  EXPECT_EQ(system.invocation.library, "/lib/libvorlune.so.2");
  EXPECT_TRUE(Parse({"list", "--system"}).invocation.system);
  EXPECT_TRUE(Parse({"list", "--sys"}).invocation.system);
  EXPECT_FALSE(Parse({"list"}).invocation.system);
}

// After CLASS and METHOD, what remains is read in order into typed arguments. A bare word is text,
// even "-5" or an empty one; the --text= form exists for values that would otherwise look like
// options, such as "--x".
TEST(HostCommandLine, ReadsCallArguments) {
  const HostParseResult result =
      Parse({"call", "{62DDE8F2-46EF-4C7E-94CF-910426C55410}", "fchange", "12.5", "-5", "",
             "--text=--x", "--text=", "--flag=-1", "--flag=true", "--flag=false", "--flag=1",
             "--flag=-32768", "--missing", "--t=-h", "--fl=0", "--m"});
  ASSERT_TRUE(result.ok) << result.problem;
  EXPECT_EQ(result.invocation.method, "fchange");
  // One entry for each of the 14 arguments, in order. "true" becomes -1, the automation value for
  // true, while a number is kept as written, so --flag=1 stays 1. In "--t=-h" the -h belongs to
  // the value and does not ask for help.
  const std::vector<CallArgument> expected = {
      {Kind::kText, "12.5"}, {Kind::kText, "-5"},       {Kind::kText, ""},     {Kind::kText, "--x"},
      {Kind::kText, ""},     {Kind::kFlag, "", -1},     {Kind::kFlag, "", -1}, {Kind::kFlag, "", 0},
      {Kind::kFlag, "", 1},  {Kind::kFlag, "", -32768}, {Kind::kMissing, ""},  {Kind::kText, "-h"},
      {Kind::kFlag, "", 0},  {Kind::kMissing, ""},
  };
  EXPECT_EQ(result.invocation.arguments, expected);
}

// The problem text is compared by fragment, so the wording around it may change. Positions in it
// count from 1 with the command included: in "call C m a\tb" the tab is in argument 4.
TEST(HostCommandLine, RefusesWhatItCannotRead) {
  struct Case {
    std::vector<const char*> args;
    std::string_view problem;
  };
  // Some rows sit right at a limit: 32768 is one more than a signed 16-bit flag can hold, and the
  // bytes C2 85 are the UTF-8 form of the control character U+0085, which a check of single ASCII
  // bytes would let through. "--mi" is still a prefix of --missing, but "--ma" matches no form.
  const Case cases[] = {
      {{"--version", "extra"}, "--version takes no arguments"},
      {{"register", "--global", "x"}, "unknown option \"--global\" for register"},
      {{"list", "--system", "x"}, "list takes no arguments"},
      {{"call", "C", "m", "a\tb"}, "argument 4 holds a control character"},
      {{"register", "\x7f"}, "argument 2 holds a control character"},
      {{"register", "/lib/\xc2\x85x"}, "argument 2 holds a control character"},
      {{"register"}, "register takes one LIBRARY"},
      {{"unregister", "a", "b"}, "unregister takes one LIBRARY"},
      {{"list", "x"}, "list takes no arguments"},
      {{"call", "Vorlune.Tallyspeak"}, "call needs a CLASS and a METHOD"},
      {{"call", "C", "m", "--flag=2x"}, "--flag takes true, false or an integer"},
      {{"call", "C", "m", "--flag=32768"}, "--flag takes true, false or an integer"},
      {{"call", "C", "m", "--flag="}, "--flag takes true, false or an integer"},
      {{"call", "C", "m", "--frob"}, "unknown argument form \"--frob\""},
      {{"fly"}, "unknown command \"fly\""},
      {{"--system"}, "unknown command \"--system\""},
      {{"--version=1"}, "unknown command \"--version=1\""},
      {{"list", "--system=yes"}, "option \"--system\" takes no value"},
      {{"call", "C", "m", "--text"}, "--text needs a value: --text=VALUE"},
      {{"call", "C", "m", "--mi=x"}, "--missing takes no value"},
      {{"call", "C", "m", "--ma"}, "unknown argument form \"--ma\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const HostParseResult result = Parse(c.args);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.problem.find(c.problem), std::string::npos) << result.problem;
  }
  // An empty command line is an error and not a silent request for help.
  EXPECT_FALSE(ParseHostCommandLine({}).ok);
}

}  // namespace
}  // namespace vorlune::host
