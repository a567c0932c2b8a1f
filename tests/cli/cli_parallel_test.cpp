// Standard input from a regular file is shared out among worker threads; from a pipe it is
// converted line by line on one. Both must give the same bytes, messages and status, whatever
// the mix of short lines (the workers'), long ones and lines beyond the limit (converted in
// their place by the reading thread), and however the output fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "cli/command_runner.h"
#include "tests/support/scratch_file.h"

namespace vorlune::cli {
namespace {

using test_support::ScratchFile;

struct Finished {
  std::string output;
  std::string errors;
  int status;
};

enum class Input { kRegularFile, kPipe };

Finished RunWith(const std::vector<const char*>& args, const std::string& input, Input how,
                 int output_fd = -1) {
  const ScratchFile out;
  const ScratchFile err;
  int status = 0;
  if (how == Input::kRegularFile) {
    const ScratchFile in(input);
    status = RunCommandLine(
        args, StandardStreams{in.fd(), output_fd >= 0 ? output_fd : out.fd(), err.fd()});
  } else {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    std::thread feeder([&] {
      for (std::size_t at = 0; at < input.size();) {
        const ssize_t written = write(ends[1], input.data() + at, input.size() - at);
        if (written <= 0) break;
        at += static_cast<std::size_t>(written);
      }
      close(ends[1]);
    });
    status = RunCommandLine(
        args, StandardStreams{ends[0], output_fd >= 0 ? output_fd : out.fd(), err.fd()});
    feeder.join();
    close(ends[0]);
  }
  return {out.Contents(), err.Contents(), status};
}

// Many chunks' worth of amounts, with a line of every other kind now and then.
std::string MixedInput(std::size_t lines) {
  std::string input;
  for (std::size_t line = 1; line <= lines; ++line) {
    if (line % 997 == 0) {
      input += "x";  // no number: a message
    } else if (line % 5003 == 0) {
      input += std::string(90, ' ') + "12.5";  // longer than a worker's lines
    } else if (line % 7001 == 0) {
      input += std::string(300, '7');  // beyond --max-line-length 200
    } else if (line % 11 == 0) {
      input += "";
    } else {
      input += std::to_string(line * 7919 % 1000003) + "." + std::to_string(line % 100);
    }
    input += line % 13 == 0 ? "\r\n" : "\n";
  }
  input += "42";  // a last line without its end
  return input;
}

TEST(CliParallel, FileInputGivesWhatAPipeGives) {
  const std::string mixed = MixedInput(30000);
  const std::string inputs[] = {
      "",
      "7",
      mixed,
      // Every line converted by the reading thread, then every line by the workers.
      std::string(20000, ' ') + "1\n" + mixed,
  };
  const std::vector<std::vector<const char*>> commands = {
      {"spell", "--currency", "--max-line-length", "200"},
      {"cheque", "--max-line-length", "200"},
      {"spell", "--case", "upper", "--max-line-length", "200"},
  };
  for (const std::vector<const char*>& args : commands) {
    for (const std::string& input : inputs) {
      SCOPED_TRACE(std::string(args[0]) + " on " + std::to_string(input.size()) + " bytes");
      const Finished from_file = RunWith(args, input, Input::kRegularFile);
      const Finished from_pipe = RunWith(args, input, Input::kPipe);
      EXPECT_EQ(from_file.status, from_pipe.status);
      EXPECT_TRUE(from_file.output == from_pipe.output)
          << from_file.output.size() << " bytes against " << from_pipe.output.size();
      EXPECT_TRUE(from_file.errors == from_pipe.errors)
          << from_file.errors.substr(0, 300) << "\nagainst\n"
          << from_pipe.errors.substr(0, 300);
    }
  }
}

TEST(CliParallel, AFailedOutputEndsTheRun) {
  std::string input;
  for (int line = 0; line < 60000; ++line) input += "123.45\n";
  const std::vector<const char*> args = {"spell", "--currency"};

  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  const Finished no_space = RunWith(args, input, Input::kRegularFile, full);
  close(full);
  EXPECT_EQ(no_space.status, kExitFailure);
  EXPECT_EQ(no_space.errors, "vorlune: error writing standard output: No space left on device\n");

  // As the program does, so that the closed pipe shows as EPIPE rather than ending the test.
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  const Finished closed = RunWith(args, input, Input::kRegularFile, ends[1]);
  close(ends[1]);
  EXPECT_EQ(closed.status, kExitBrokenPipe);
  EXPECT_EQ(closed.errors, "");
}

}  // namespace
}  // namespace vorlune::cli
