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

TEST(HostCommandLine, ReadsCallArguments) {
  const HostParseResult result =
      Parse({"call", "{62DDE8F2-46EF-4C7E-94CF-910426C55410}", "fchange", "12.5", "-5", "",
             "--text=--x", "--text=", "--flag=-1", "--flag=true", "--flag=false", "--flag=1",
             "--flag=-32768", "--missing"});
  ASSERT_TRUE(result.ok) << result.problem;
  EXPECT_EQ(result.invocation.method, "fchange");
  const std::vector<CallArgument> expected = {
      {Kind::text, "12.5"}, {Kind::text, "-5"},       {Kind::text, ""},     {Kind::text, "--x"},
      {Kind::text, ""},     {Kind::flag, "", -1},     {Kind::flag, "", -1}, {Kind::flag, "", 0},
      {Kind::flag, "", 1},  {Kind::flag, "", -32768}, {Kind::missing, ""},
  };
  EXPECT_EQ(result.invocation.arguments, expected);
}

TEST(HostCommandLine, RefusesWhatItCannotRead) {
  struct Case {
    std::vector<const char*> args;
    std::string_view problem;
  };
  const Case cases[] = {
      {{"--help", "extra"}, "--help takes no arguments"},
      {{"register"}, "register takes one LIBRARY"},
      {{"unregister", "a", "b"}, "unregister takes one LIBRARY"},
      {{"list", "x"}, "list takes no arguments"},
      {{"call", "Vorlune.Tallyspeak"}, "call needs a CLASS and a METHOD"},
      {{"call", "C", "m", "--flag=2x"}, "--flag takes true, false or an integer"},
      {{"call", "C", "m", "--flag=32768"}, "--flag takes true, false or an integer"},
      {{"call", "C", "m", "--flag="}, "--flag takes true, false or an integer"},
      {{"call", "C", "m", "--frob"}, "unknown argument form \"--frob\""},
      {{"fly"}, "unknown command \"fly\""},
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
