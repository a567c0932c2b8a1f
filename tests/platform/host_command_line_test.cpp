// The vorlune-host command line.
#include "host/host_command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorlune::host {
namespace {

using Kind = CallArgument::Kind;

HostParseResult Parse(std::vector<const char*> args) {
  return ParseHostCommandLine(args);
}

TEST(HostCommandLine, ReadsEachCommand) {
  struct Case {
    std::vector<const char*> args;
    Command command;
    std::string_view operand;
  };
  const Case cases[] = {
      {{"--help"}, Command::help, ""},
      {{"--version"}, Command::version, ""},
      {{"--v"}, Command::version, ""},
      {{"register", "/lib/libvorlune.so.2"}, Command::register_library, "/lib/libvorlune.so.2"},
      {{"unregister", "libvorlune.so.1"}, Command::unregister_library, "libvorlune.so.1"},
      {{"list"}, Command::list, ""},
      {{"call", "Vorlune.Tallyspeak", "fchange"}, Command::call, "Vorlune.Tallyspeak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const HostParseResult result = Parse(c.args);
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.invocation.command, c.command);
    EXPECT_EQ(c.command == Command::call ? result.invocation.object : result.invocation.library,
              c.operand);
  }
}

TEST(HostCommandLine, FindsHelpInEveryPositionAndTheSystemOption) {
  struct Case {
    std::vector<const char*> args;
    Command topic;
  };
  const Case cases[] = {
      {{"--help"}, Command::help},
      {{"--help", "register"}, Command::help},
      {{"register", "--help"}, Command::register_library},
      {{"register", "/lib/libvorlune.so.2", "--help"}, Command::register_library},
      {{"unregister", "--system", "--help"}, Command::unregister_library},
      {{"list", "--help"}, Command::list},
      {{"call", "--help"}, Command::call},
      {{"call", "C", "m", "1", "--help"}, Command::call},
      {{"fly", "--help"}, Command::help},
      {{"-h"}, Command::help},
      {{"--he"}, Command::help},
      {{"list", "-h"}, Command::list},
      {{"register", "--h", "x"}, Command::register_library},
      {{"call", "C", "m", "--he"}, Command::call},
  };
  for (const Case& c : cases) {
    const HostParseResult result = Parse(c.args);
    ASSERT_TRUE(result.ok) << result.problem;
    EXPECT_EQ(result.invocation.command, Command::help);
    EXPECT_EQ(result.invocation.help_topic, c.topic);
  }
  for (const Command topic :
       {Command::help, Command::register_library, Command::list, Command::call}) {
    const std::string help = HostHelpText(topic);
    std::string_view text = help;
    EXPECT_TRUE(text.starts_with("Usage: vorlune-host"));
    EXPECT_TRUE(text.ends_with("\nVorlune home page: <https://vorlune.example.org/>\n")) << text;
    while (!text.empty()) {
      const std::size_t end = text.find('\n');
      EXPECT_LE(end, 80u) << text.substr(0, end);
      text.remove_prefix(end + 1);
    }
  }
  const HostParseResult system = Parse({"register", "--system", "/lib/libvorlune.so.2"});
  ASSERT_TRUE(system.ok) << system.problem;
  EXPECT_TRUE(system.invocation.system);
  EXPECT_EQ(system.invocation.library, "/lib/libvorlune.so.2");
  EXPECT_TRUE(Parse({"list", "--system"}).invocation.system);
  EXPECT_TRUE(Parse({"list", "--sys"}).invocation.system);
  EXPECT_FALSE(Parse({"list"}).invocation.system);
}

TEST(HostCommandLine, ReadsCallArguments) {
  const HostParseResult result =
      Parse({"call", "{62DDE8F2-46EF-4C7E-94CF-910426C55410}", "fchange", "12.5", "-5", "",
             "--text=--x", "--text=", "--flag=-1", "--flag=true", "--flag=false", "--flag=1",
             "--flag=-32768", "--missing", "--t=-h", "--fl=0", "--m"});
  ASSERT_TRUE(result.ok) << result.problem;
  EXPECT_EQ(result.invocation.method, "fchange");
  const std::vector<CallArgument> expected = {
      {Kind::text, "12.5"}, {Kind::text, "-5"},       {Kind::text, ""},     {Kind::text, "--x"},
      {Kind::text, ""},     {Kind::flag, "", -1},     {Kind::flag, "", -1}, {Kind::flag, "", 0},
      {Kind::flag, "", 1},  {Kind::flag, "", -32768}, {Kind::missing, ""},  {Kind::text, "-h"},
      {Kind::flag, "", 0},  {Kind::missing, ""},
  };
  EXPECT_EQ(result.invocation.arguments, expected);
}

TEST(HostCommandLine, RefusesWhatItCannotRead) {
  struct Case {
    std::vector<const char*> args;
    std::string_view problem;
  };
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
  EXPECT_FALSE(ParseHostCommandLine({}).ok);
}

}  // namespace
}  // namespace vorlune::host
