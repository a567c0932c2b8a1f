// vorlune-host end to end: the real tool registering, listing, calling and unregistering the
// real libraries in a registry of the test's own.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "component_test_support.h"
#include "vorlune/utf.h"
#include "vorlune/version.h"
#include "vorlune/version2.h"

// Runs the vorlune-host executable as a child process and compares its standard output, standard
// error and exit status with expected texts. RunHost does the spawning and collecting, and each
// test builds its own RegistrySandbox to keep registry and output files apart. Within one test the
// runs share that sandbox, so what one command registers is what the next command finds, and the
// order of the runs is part of the test. Some tests also write the registry file directly,
// register a library in this process or change the environment before they start the tool.
extern char** environ;

namespace vorlune::test_support {
namespace {

struct Outcome {
  std::string out;
  std::string err;
  // Stays -1 when the tool could not be started or was ended by a signal. A real exit status lies
  // between 0 and 255, so no expected value can match it by accident.
  int status = -1;
};

// A file that cannot be opened reads as an empty string, since the stream iterator is then at its
// end from the start. Binary mode keeps the bytes exactly as the tool wrote them.
std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sends the child's output to two files instead of pipes, so the child cannot block on a full pipe
// while this process waits for it. The files are read only after the child has ended, when they
// are complete.
Outcome RunHost(const RegistrySandbox& sandbox, const std::vector<std::string>& args) {
  const std::filesystem::path out = sandbox.directory() / "out";
  const std::filesystem::path err = sandbox.directory() / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are the child's standard output and standard error. O_TRUNC matters
  // because all runs in a sandbox reuse the same two files, and a short output would otherwise
  // keep the tail of a longer earlier one.
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The first entry is the program's own path, as a command line expects, so the arguments in
  // `args` count from 1. The pointers borrow the strings of `args`, which outlive the spawn, and
  // the list must end with a null pointer.
  std::vector<char*> argv = {const_cast<char*>(VORLUNE_TEST_HOST)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  Outcome outcome;
  // posix_spawn returns an error number rather than setting errno, so 0 means the child was
  // started. Passing environ hands over the environment as it is now, including a variable that a
  // test set just before the call.
  if (posix_spawn(&child, VORLUNE_TEST_HOST, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status is meaningful only after a normal exit; a crash by signal is reported as -1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  outcome.out = Slurp(out);
  outcome.err = Slurp(err);
  return outcome;
}

// The line vorlune prints for the message box that version 2 shows for `number`.
std::string Version2MessageLine(std::u16string_view number) {
  std::string line;
  // The expected text comes from the library itself, called in this process, so the test does not
  // repeat the wording of the box. Each box shown adds one line.
  const v2::Tallyspeak speller(
      [&](const MessageBox& box) { line += RenderMessageLine(box) + "\n"; });
  // Only the boxes matter here, so the words returned are dropped.
  speller.fchange(number);
  return line;
}

TEST(HostTool, RegistersListsCallsAndUnregisters) {
  RegistrySandbox sandbox;
  const std::string v2 = VORLUNE_TEST_SERVER_V2;
  const std::string v1 = VORLUNE_TEST_SERVER_V1;
  const std::string user = "user registry " + sandbox.file().string();
  const std::string system = "system registry " + sandbox.system_file().string();
  // Ends the error text of a command line that lacks something; the cases that expect it also
  // expect status 2.
  const std::string kUsage = "Try 'vorlune-host --help' for more information.\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
    std::string err;  // a leading "~" means: starts with the rest
    // 0 means done or nothing to do, 1 that the command was understood but failed, and 2 that the
    // command line itself was refused. A number that version 2 refuses with a message box, such as
    // abc, still prints an empty line and gives 1.
    int status;
  };
  // The order counts, since every case works on the registry the earlier ones left. Version 2 is
  // registered after version 1 and takes over the shared identifier, so version 1 is then called
  // by its class ID. Arguments are counted from 1 after the method: in 1, "", maybe the third is
  // the flag and fails to convert, and the call with six arguments has one more than fchange
  // takes.
  const Case cases[] = {
      {{"--version"},
       "vorlune-host " VORLUNE_VERSION_STRING "\nCopyright (C) 2026 The Vorlune authors\n"
       "This is free software under the MIT licence; see the LICENSE file.\n"
       "There is NO WARRANTY, to the extent permitted by law.\n",
       "",
       0},
      {{}, "", "vorlune-host: no command given\n" + kUsage, 2},
      {{"call", "Vorlune.Tallyspeak"},
       "",
       "vorlune-host: call needs a CLASS and a METHOD\n" + kUsage,
       2},
      {{"list"}, user + ": no classes registered\n" + system + ": no classes registered\n", "", 0},
      {{"register", v1}, "registered " + v1 + "\n", "", 0},
      {{"register", v2}, "registered " + v2 + "\n", "", 0},
      {{"register", v2}, v2 + " is already registered\n", "", 0},
      {{"list"},
       user +
           "\nuser class {8A5CAC76-26BD-497C-B892-0E01A5C7CE3E} Tallyspeak 1.0, Apartment, "
           "type library Vorlune 1.0: " +
           v1 +
           "\nuser class {62DDE8F2-46EF-4C7E-94CF-910426C55410} Tallyspeak 1.0, Apartment, type "
           "library Vorlune 2.0: " +
           v2 + "\nuser identifier Vorlune.Tallyspeak: {62DDE8F2-46EF-4C7E-94CF-910426C55410}\n" +
           system + ": no classes registered\n",
       "",
       0},
      {{"call", "Vorlune.Tallyspeak", "fchange", "1234.5", "--missing", "--flag=-1"},
       "One Thousand Two Hundred and Thirty Four Dollars and Fifty  Cents\n",
       "",
       0},
      {{"call", "Vorlune.Tallyspeak", "fchange", "1234.5"},
       "One Thousand Two Hundred and Thirty "
       "Four and Five Tenths\n",
       "",
       0},
      {{"call", "{8A5CAC76-26BD-497C-B892-0E01A5C7CE3E}", "fChange", "12.5", "--flag=true"},
       " Twelve Dollars and Fifty Cents only.\n",
       "",
       0},
      {{"call", "Vorlune.Tallyspeak", "fchange", "abc"}, "\n", Version2MessageLine(u"abc"), 1},
      {{"call", "Vorlune.Tallyspeak", "fchange", "1", "", "maybe"},
       "",
       "vorlune-host: calling fchange failed: argument 3 (DISP_E_TYPEMISMATCH 0x80020005)\n",
       1},
      {{"call", "Vorlune.Tallyspeak", "fchange", "1", "", "", "", "", "6"},
       "",
       "vorlune-host: calling fchange failed (DISP_E_BADPARAMCOUNT 0x8002000E)\n",
       1},
      {{"call", "Vorlune.Tallyspeak", "speak", "1"},
       "",
       "vorlune-host: Vorlune.Tallyspeak has no method speak (DISP_E_UNKNOWNNAME 0x80020006)\n",
       1},
      {{"call", "No.Such.Thing", "fchange", "1"},
       "",
       "vorlune-host: cannot find the class No.Such.Thing: the identifier No.Such.Thing is not "
       "registered (CO_E_CLASSSTRING 0x800401F3)\n",
       1},
      {{"call", "{62DDE8F2}", "fchange", "1"},
       "",
       "vorlune-host: cannot find the class {62DDE8F2}: not a class ID in braces "
       "(CO_E_CLASSSTRING 0x800401F3)\n",
       1},
      {{"register", "/nonexistent/libnothing.so"},
       "",
       "~vorlune-host: cannot register /nonexistent/libnothing.so: cannot load "
       "/nonexistent/libnothing.so: ",
       1},
      {{"unregister", v2}, "unregistered " + v2 + "\n", "", 0},
      {{"unregister", v2}, v2 + " was not registered\n", "", 0},
      {{"unregister", v1}, "unregistered " + v1 + "\n", "", 0},
      {{"call", "Vorlune.Tallyspeak", "fchange", "1"},
       "",
       "vorlune-host: cannot find the class Vorlune.Tallyspeak: the identifier Vorlune.Tallyspeak "
       "is not registered (CO_E_CLASSSTRING 0x800401F3)\n",
       1},
  };
  // The checks do not stop the loop, so one mismatch still lets later cases run. If a registering
  // case fails, look at the first failure before the ones that follow it.
  for (const Case& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command += " " + arg;
    SCOPED_TRACE("vorlune-host" + command);
    const Outcome outcome = RunHost(sandbox, c.args);
    EXPECT_EQ(outcome.out, c.out);
    // The reason that follows the last colon of such a message is not fixed by the test, so only
    // the part before it is compared. substr(1) drops the marker itself.
    if (c.err.starts_with("~")) {
      EXPECT_TRUE(outcome.err.starts_with(c.err.substr(1))) << outcome.err;
    } else {
      EXPECT_EQ(outcome.err, c.err);
    }
    EXPECT_EQ(outcome.status, c.status);
  }
  EXPECT_FALSE(sandbox.Read());  // unregistering took everything out again

  // Only the opening of the help is compared, which leaves its wording free to change.
  const Outcome help = RunHost(sandbox, {"--help"});
  EXPECT_TRUE(help.out.starts_with("Usage: vorlune-host COMMAND")) << help.out;
  EXPECT_EQ(help.status, 0);
}

TEST(HostTool, RefusesARegistryOthersCanWrite) {
  RegistrySandbox sandbox;
  // Mode 0666 lets everyone write the file, and this is what must be refused. The content is well
  // formed, so that the refusal comes from the mode and not from the text.
  sandbox.Write("[Some\\Key]\n@=value\n", 0666);
  // One command that reads the registry and one that changes it: both must refuse.
  for (const char* command : {"list", "register"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args = {command};
    // With a library given, register cannot fail merely for lack of an argument.
    if (std::string_view(command) == "register") args.push_back(VORLUNE_TEST_SERVER_V2);
    const Outcome outcome = RunHost(sandbox, args);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find(sandbox.file().string() + " is writable by other users (mode 0666)"),
              std::string::npos)
        << outcome.err;
    EXPECT_NE(outcome.err.find("(E_ACCESSDENIED 0x80070005)"), std::string::npos) << outcome.err;
  }
  // The refused register must leave the file byte for byte as it was.
  EXPECT_EQ(sandbox.Read(), "[Some\\Key]\n@=value\n");
}

TEST(HostTool, GivesEachCommandsHelpWhereverHelpIsAsked) {
  RegistrySandbox sandbox;
  const struct {
    // The trace below reads the first two arguments, so each case needs at least two. As the cases
    // show, unregister shares the help of register, and --help before a command gives the general
    // help.
    std::vector<std::string> args;
    std::string_view starts;
  } cases[] = {
      {{"register", "--help"}, "Usage: vorlune-host register [--system] LIBRARY\n"},
      {{"unregister", "--system", "--help"}, "Usage: vorlune-host register [--system] LIBRARY\n"},
      {{"list", "--help"}, "Usage: vorlune-host list [--system]\n"},
      {{"call", "Vorlune.Tallyspeak", "fchange", "--help"}, "Usage: vorlune-host call CLASS"},
      {{"--help", "register"}, "Usage: vorlune-host COMMAND"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const Outcome outcome = RunHost(sandbox, c.args);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_TRUE(outcome.out.starts_with(c.starts)) << outcome.out;
    EXPECT_EQ(outcome.err, "");
  }
  EXPECT_FALSE(std::filesystem::exists(sandbox.file()));  // nothing was loaded or registered
}

TEST(HostTool, RefusesArgumentsWithControlCharacters) {
  RegistrySandbox sandbox;
  // Registered from this process, so that the calls below would find their class and the control
  // character is the only reason left to refuse them.
  ASSERT_EQ(VorRegisterLibrary(VORLUNE_TEST_SERVER_V2), S_OK) << VorGetLastErrorText();
  // Line feed, carriage return, an escape sequence and a C1 control in UTF-8 (the bytes C2 9B for
  // U+009B). The last one shows that a check of single bytes below 0x20 would not be enough.
  for (const char* word : {"Dollar\nFORGED", "Dollar\rFORGED", "Dollar\x1b[2J", "Dollar\xc2\x9b"}) {
    SCOPED_TRACE(word);
    const Outcome outcome = RunHost(
        sandbox, {"call", "Vorlune.Tallyspeak", "fchange", "1", "--missing", "--flag=true", word});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    // Counted from the command itself: call is 1, the identifier 2, fchange 3, the number 4,
    // --missing 5, --flag=true 6 and the word 7.
    EXPECT_NE(outcome.err.find("argument 7 holds a control character"), std::string::npos)
        << outcome.err;
  }
  // If echoed as it stands, this path would print a second line that looks like a successful
  // registration.
  const Outcome path = RunHost(sandbox, {"register", "/tmp/x\nregistered /tmp/forged"});
  EXPECT_EQ(path.status, 2);
  EXPECT_EQ(path.out, "");
}

TEST(HostTool, RegistersForAllUsersAndTheUsersOwnRegistryWins) {
  RegistrySandbox sandbox;  // its system registry stands in for /etc/vorlune/registry
  const std::filesystem::path& system = sandbox.system_file();
  const std::string v2 = VORLUNE_TEST_SERVER_V2;
  const std::string v1 = VORLUNE_TEST_SERVER_V1;
  // As a package's scripts run it: twice is the same as once, whatever root's umask.
  const mode_t old_mask = ::umask(077);
  for (const std::string& expected :
       {"registered " + v2 + " for all users\n", v2 + " is already registered for all users\n"}) {
    // The child inherits the umask of 077, under which a file created plainly would end up as 0600
    // and a folder as 0700.
    const Outcome registered = RunHost(sandbox, {"register", "--system", v2});
    EXPECT_EQ(registered.status, 0) << registered.err;
    EXPECT_EQ(registered.out, expected);
  }
  ::umask(old_mask);
  EXPECT_FALSE(std::filesystem::exists(sandbox.file()));  // the user's registry is untouched
  struct stat status {};
  // Asserted, because the mode read next means nothing if stat failed.
  ASSERT_EQ(::stat(system.c_str(), &status), 0);
  // The mask 07777 drops the file type and keeps the permission bits along with set-user-ID,
  // set-group-ID and sticky, so none of those may be set either.
  EXPECT_EQ(status.st_mode & 07777, 0644u);  // every user reads it
  ASSERT_EQ(::stat(system.parent_path().c_str(), &status), 0);
  // Other users need the execute bit on the folder to reach the file in it.
  EXPECT_EQ(status.st_mode & 07777, 0755u);
  const std::string system_entries =
      "system registry " + system.string() +
      "\nsystem class {62DDE8F2-46EF-4C7E-94CF-910426C55410} Tallyspeak 1.0, Apartment, type "
      "library Vorlune 2.0: " +
      v2 + "\nsystem identifier Vorlune.Tallyspeak: {62DDE8F2-46EF-4C7E-94CF-910426C55410}\n";
  EXPECT_EQ(RunHost(sandbox, {"list", "--system"}).out, system_entries);
  // Without --system the listing has both registries, the user's first, and the system part reads
  // the same as when listed alone.
  EXPECT_EQ(RunHost(sandbox, {"list"}).out, "user registry " + sandbox.file().string() +
                                                ": no classes registered\n" + system_entries);

  // Every user finds the class there; the identifier leads to version 2.
  Outcome called = RunHost(sandbox, {"call", "Vorlune.Tallyspeak", "fchange", "7"});
  EXPECT_EQ(called.out, "Seven \n") << called.err;
  // The user's own registration of the identifier wins over the system's.
  ASSERT_EQ(RunHost(sandbox, {"register", v1}).status, 0);
  // The flag is version 1's second argument, and the wording with "only." is version 1's, which
  // proves whose class answered.
  called = RunHost(sandbox, {"call", "Vorlune.Tallyspeak", "fChange", "7", "--flag=-1"});
  EXPECT_EQ(called.out, " Seven Dollars only.\n") << called.err;
  // fChange is version 1's own spelling, so no note about letter case appears.
  EXPECT_EQ(called.err, "");
  ASSERT_EQ(RunHost(sandbox, {"unregister", v1}).status, 0);

  // The second round finds nothing to remove and must still succeed, as package scripts may run
  // twice.
  for (int time = 0; time < 2; ++time) {
    const Outcome removed = RunHost(sandbox, {"unregister", "--system", v2});
    EXPECT_EQ(removed.status, 0) << removed.err;
  }
  // Removing the last entry removes the file too, rather than leaving an empty one.
  EXPECT_FALSE(std::filesystem::exists(system));
  EXPECT_EQ(RunHost(sandbox, {"call", "Vorlune.Tallyspeak", "fchange", "7"}).status, 1);
}

TEST(HostTool, UnregisteringWhatIsNotThereCreatesNothing) {
  RegistrySandbox sandbox;
  // Neither folder exists yet. RunHost passes the changed environment on, so the tool looks for
  // its registry at this path.
  const std::filesystem::path nested = sandbox.directory() / "a" / "b" / "registry";
  ::setenv("VORLUNE_REGISTRY", nested.c_str(), 1);
  const Outcome outcome = RunHost(sandbox, {"unregister", VORLUNE_TEST_SERVER_V2});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  // Checking the topmost folder covers the whole path: if it is absent, nothing was made beneath
  // it.
  EXPECT_FALSE(std::filesystem::exists(sandbox.directory() / "a"));
}

TEST(HostTool, UnregisteringACopyThatAnotherReplacedSaysItLeftTheOther) {
  RegistrySandbox sandbox;
  const std::filesystem::path copy_folder = sandbox.directory() / "copy";
  std::filesystem::create_directory(copy_folder);
  // The copy holds the same classes as the original, so registering it replaces the original's
  // entries instead of adding others.
  const std::filesystem::path copy = copy_folder / "libvorlune.so.2";
  std::filesystem::copy_file(VORLUNE_TEST_SERVER_V2, copy);
  ASSERT_EQ(RunHost(sandbox, {"register", VORLUNE_TEST_SERVER_V2}).status, 0);
  ASSERT_EQ(RunHost(sandbox, {"register", copy.string()}).status, 0);
  // The entries now name the copy, so asking to remove the original must not take them out. This
  // counts as success, and the message tells the user what was left.
  const Outcome outcome = RunHost(sandbox, {"unregister", VORLUNE_TEST_SERVER_V2});
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, std::string("left in place the registration that names another library "
                                     "than ") +
                             VORLUNE_TEST_SERVER_V2 + "\n");
  EXPECT_NE(RunHost(sandbox, {"list"}).out.find(copy.string()), std::string::npos);
}

TEST(HostTool, SaysWhichMethodAnsweredANameInAnotherLetterCase) {
  RegistrySandbox sandbox;
  const std::string v2 = VORLUNE_TEST_SERVER_V2;
  ASSERT_EQ(RunHost(sandbox, {"register", "--system", v2}).status, 0);
  // The trap: version 1's name given, version 2 registered.
  const struct {
    const char* method;
    // The note goes to standard error, so the words on standard output stay the same for every
    // spelling and a script can read them unchanged.
    std::string err;
  } cases[] = {
      {"fchange", ""},
      {"fChange", "vorlune-host: calling fchange of " + v2 +
                      " for fChange (method names match in any letter case)\n"},
      {"FCHANGE", "vorlune-host: calling fchange of " + v2 +
                      " for FCHANGE (method names match in any letter case)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    const Outcome called = RunHost(sandbox, {"call", "Vorlune.Tallyspeak", c.method, "7"});
    EXPECT_EQ(called.out, "Seven \n");
    EXPECT_EQ(called.err, c.err);
    EXPECT_EQ(called.status, 0);
  }
}

TEST(HostTool, ListsRegistryValuesWithTheirControlCharactersMasked) {
  // In the text below, the string is split after \x9b because a hex escape takes in all hex digits
  // that follow, and would swallow the 2 of 2J.
  RegistrySandbox sandbox;
  // C1 controls (U+0085 next line, U+009B the control sequence introducer) pass the registry's
  // own check, which refuses only C0 controls and DEL.
  sandbox.Write(
      "[CLSID\\{62DDE8F2-46EF-4C7E-94CF-910426C55410}\\InprocServer32]\n"
      "@=/opt/\xc2\x85x/\xc2\x9b"
      "2Jlibvorlune.so.2\n"
      "[Vorlune\xc2\x9b.Tallyspeak\\CLSID]\n"
      "@={62DDE8F2-46EF-4C7E-94CF-910426C55410}\n",
      0600);
  const Outcome listed = RunHost(sandbox, {"list"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // A question mark stands both for a value the registry lacks, here the name, version, threading
  // model and type library, and for a masked control character. Masking works by character, not by
  // byte: the two bytes C2 85 become a single mark, giving /opt/?x/.
  EXPECT_EQ(listed.out,
            "user registry " + sandbox.file().string() +
                "\nuser class {62DDE8F2-46EF-4C7E-94CF-910426C55410} ? ?, ?, type library ?: "
                "/opt/?x/?2Jlibvorlune.so.2\n"
                "user identifier Vorlune?.Tallyspeak: {62DDE8F2-46EF-4C7E-94CF-910426C55410}\n"
                "system registry " +
                sandbox.system_file().string() + ": no classes registered\n");
}

TEST(HostTool, TakesShortHelpAndOptionPrefixesAndEndsHelpWithTheContacts) {
  RegistrySandbox sandbox;
  const std::string v2 = VORLUNE_TEST_SERVER_V2;
  // A long option may be shortened as here, where --sys is taken as --system.
  const Outcome registered = RunHost(sandbox, {"register", "--sys", v2});
  EXPECT_EQ(registered.out, "registered " + v2 + " for all users\n") << registered.err;
  const Outcome called =
      RunHost(sandbox, {"call", "Vorlune.Tallyspeak", "fchange", "7", "--m", "--fl=true"});
  // --m stands for --missing and --fl for --flag. The word Dollars shows that the flag arrived in
  // its third place, since 7 without it gives only "Seven ".
  EXPECT_EQ(called.out, "Seven Dollars \n") << called.err;
  for (const char* help : {"-h", "--he"}) {
    SCOPED_TRACE(help);
    const Outcome shown = RunHost(sandbox, {help});
    EXPECT_TRUE(shown.out.starts_with("Usage: vorlune-host COMMAND")) << shown.out;
    EXPECT_TRUE(
        shown.out.ends_with("\n\nReport bugs to: vorlune@example.org\n"
                            "Vorlune home page: <https://vorlune.example.org/>\n"))
        << shown.out;
  }
  // The version text is compared up to the number only; the first test checks it in full.
  EXPECT_TRUE(RunHost(sandbox, {"--vers"}).out.starts_with("vorlune-host " VORLUNE_VERSION_STRING));
}

}  // namespace
}  // namespace vorlune::test_support
