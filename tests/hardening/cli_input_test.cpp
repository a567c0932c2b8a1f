// Bad bytes through the vorlune command: invalid UTF-8 in every argument and on standard input,
// and lines of megabytes. Each case runs the command in this process on temporary files and
// compares its exact output, messages and exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/command_runner.h"

namespace vorlune::hardening {
namespace {

// 2^20 = 1,048,576 bytes.
constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// A temporary file, removed when closed.
class TempFile {
 public:
  // The system deletes a tmpfile when it is closed, so closing is all the cleanup needed.
  TempFile() : file_(std::tmpfile()) {}
  ~TempFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  // Not copyable: two owners would close the same stream twice.
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Lends the descriptor; the stream still owns it, so callers must not close it.
  int fd() const { return fileno(file_); }
  // The command reads through the descriptor, not this stream, so the bytes have to leave the
  // stdio buffer and the file offset has to go back to the start. Otherwise the command would
  // begin at the end and see no input.
  void Write(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::fflush(file_);
    std::rewind(file_);
  }
  // Reads by descriptor because the command wrote that way. Its writes leave the offset at the
  // end, hence the seek first.
  std::string ReadAll() {
    std::string out;
    ::lseek(fd(), 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd(), buffer, sizeof buffer)) > 0;)
      out.append(buffer, static_cast<std::size_t>(n));
    return out;
  }

 private:
  std::FILE* file_;
};

// Everything a run leaves behind, compared as a whole, so an unexpected message on standard error
// fails a case even if the output is right.
struct CommandRun {
  std::string output;
  std::string errors;
  int status;
  friend bool operator==(const CommandRun&, const CommandRun&) = default;
  // GoogleTest finds this by argument-dependent lookup when a comparison fails. Strings over 200
  // bytes are cut and their size added, which keeps the megabyte cases readable.
  friend void PrintTo(const CommandRun& run, std::ostream* out) {
    const auto cut = [](const std::string& s) {
      return s.size() > 200 ? s.substr(0, 200) + "... (" + std::to_string(s.size()) + " bytes)" : s;
    };
    *out << "status " << run.status << ", stdout \"" << cut(run.output) << "\", stderr \""
         << cut(run.errors) << "\"";
  }
};

CommandRun RunCommand(const std::vector<std::string>& args, const std::string& input) {
  TempFile in;
  TempFile out;
  TempFile err;
  in.Write(input);
  // Holds pointers into args, which must stay unchanged until the command returns. There is no
  // program name in front: the first entry is the subcommand.
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  const int status = cli::RunCommandLine(argv, {in.fd(), out.fd(), err.fd()});
  return {out.ReadAll(), err.ReadAll(), status};
}

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8
// Only the common part; the command puts "vorlune: argument N: " or "vorlune: line N: " before it.
const std::string kInvalidNumber =
    "[Error.] Unable to evaluate number.  Make sure you have typed in a valid number.\n";

TEST(CliInput, InvalidUtf8AnywhereIsReadAsReplacementCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string input;
    CommandRun expected;
  };
  // A refused item still prints an empty line, so output lines keep matching the inputs, and the
  // status becomes 1. Bad bytes in words are no error: the status stays 0, and the damaged case
  // word leaves the spelling as it was. The five bytes from F8 give five U+FFFD, but the truncated
  // E2 82 only one. The literal "1\xFF" "2" is split because the hex escape would otherwise take
  // in the 2.
  const Case cases[] = {
      {"number arguments: a stray byte, an overlong digit, an encoded surrogate",
       {"spell", "5\xFF", "\xC0\xB5", "\xED\xA0\x80"},
       "",
       {"\n\n\n",
        "vorlune: argument 1: " + kInvalidNumber + "vorlune: argument 2: " + kInvalidNumber +
            "vorlune: argument 3: " + kInvalidNumber,
        1}},
      {"currency words",
       {"spell", "--currency", "--major", "\xFF", "--minor", "Ce\xE2\x82", "3.5"},
       "",
       {"Three " + kReplacement + "s and Fifty  Ce" + kReplacement + "s\n", "", 0}},
      {"case word", {"spell", "--case", "upp\xC3", "5"}, "", {"Five \n", "", 0}},
      {"cheque currency word",
       {"cheque", "--major", "\xF8\x88\x80\x80\x80", "2"},
       "",
       {" Two " + kReplacement + kReplacement + kReplacement + kReplacement + kReplacement +
            "s only.\n",
        "", 0}},
      {"standard input lines",
       {"cheque"},
       "1\xFF"
       "2\n12.5\n\xE2\x82\n",
       {"\n Twelve Dollars and Fifty Cents only.\n\n",
        "vorlune: line 1: [Sorry.] Unable to evaluate Number\n"
        "vorlune: line 3: [Sorry.] Unable to evaluate Number\n",
        1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunCommand(c.args, c.input), c.expected);
  }
}

TEST(CliInput, LinesOfMegabytesOnStandardInput) {
  // Beyond the default line cap, which the option raises.
  const std::vector<std::string> raised_cap = {"--max-line-length", "16777216"};
  const auto with_cap = [&](const std::string& subcommand) {
    std::vector<std::string> args = {subcommand};
    args.insert(args.end(), raised_cap.begin(), raised_cap.end());
    return args;
  };
  for (const std::size_t size : {kMegabyte, 4 * kMegabyte}) {
    SCOPED_TRACE(size);
    // The short second line shows that reading goes on correctly after a huge one.
    EXPECT_EQ(RunCommand(with_cap("spell"), "5." + std::string(size, '0') + "\n7\n"),
              (CommandRun{"Five \nSeven \n", "", 0}));
    EXPECT_EQ(RunCommand(with_cap("spell"), std::string(size, '\xFF') + "\n"),
              (CommandRun{"\n", "vorlune: line 1: " + kInvalidNumber, 1}));
    // No newline ends this input, so it also checks that a last line without one is still read.
    EXPECT_EQ(RunCommand(with_cap("cheque"), std::string(size, ' ') + "1" + std::string(size, ' ')),
              (CommandRun{" One Dollar only.\n", "", 0}));
  }
}

}  // namespace
}  // namespace vorlune::hardening
