// The vorlune command's behaviour pinned byte for byte: each directory under cases/ is one run.
//
// A case directory holds
//   args       the arguments, one per line (absent: none); a line may hold any bytes but "\n"
//   stdin      the bytes written to standard input (absent: none)
//   stdin_from a path opened as standard input instead
//   stdout_to  "/dev/full" or "closed-pipe" instead of capturing standard output
//   stdout     the expected standard output (absent: empty); @VERSION@ stands for the version
//   stderr     the expected standard error (absent: empty)
//   status     the expected exit status
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli_case_runner.h"
#include "vorlune/version.h"

namespace vorlune::cli_test {
namespace {

namespace fs = std::filesystem;

const fs::path kCasesDir = VORLUNE_CLI_CASES_DIR;
const std::string kProgram = VORLUNE_CLI_PROGRAM;

std::optional<std::string> read_optional(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string read_or_empty(const fs::path& path) {
  return read_optional(path).value_or("");
}

std::vector<std::string> split_arguments(const std::string& text) {
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    if (stop == std::string::npos) stop = text.size();
    args.push_back(text.substr(start, stop - start));
    start = stop + 1;
  }
  return args;
}

std::string with_version(std::string text) {
  const std::string placeholder = "@VERSION@";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), VORLUNE_VERSION_STRING);
  }
  return text;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

const std::vector<std::string> kCaseNames = {VORLUNE_CLI_CASE_NAMES};

class CliCase : public ::testing::TestWithParam<std::string> {};

TEST_P(CliCase, MatchesItsFiles) {
  const fs::path dir = kCasesDir / GetParam();
  const std::optional<std::string> status = read_optional(dir / "status");
  ASSERT_TRUE(status.has_value()) << dir << " has no status file";

  const std::string target = trimmed(read_or_empty(dir / "stdout_to"));
  OutputTarget output_target = OutputTarget::captured;
  if (target == "/dev/full") {
    output_target = OutputTarget::full_device;
  } else if (target == "closed-pipe") {
    output_target = OutputTarget::closed_pipe;
  } else {
    ASSERT_EQ(target, "") << "unknown stdout_to";
  }

  const ChildRun run = run_child(kProgram, split_arguments(read_or_empty(dir / "args")),
                                 read_or_empty(dir / "stdin"),
                                 trimmed(read_or_empty(dir / "stdin_from")), output_target);
  EXPECT_EQ(run.output, with_version(read_or_empty(dir / "stdout")));
  EXPECT_EQ(run.errors, read_or_empty(dir / "stderr"));
  EXPECT_EQ(run.status, std::stoi(*status));
}

INSTANTIATE_TEST_SUITE_P(Files, CliCase, ::testing::ValuesIn(kCaseNames),
                         [](const ::testing::TestParamInfo<std::string>& case_info) {
                           return case_info.param;
                         });

// Inputs too large to keep as files: lines longer than the read buffer, and runs long enough
// to fill the output buffers many times over.
std::string repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string numbered_messages(std::size_t count, const std::string& message) {
  std::string out;
  for (std::size_t line = 1; line <= count; ++line) {
    out += "vorlune: line " + std::to_string(line) + ": " + message + "\n";
  }
  return out;
}

const std::string kUnreadable =
    "Unable to evaluate number.  Make sure you have typed in a valid number.";

struct GeneratedCase {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  std::string expected_output;
  std::string expected_errors;
  int expected_status;
};

TEST(CliGenerated, LargeInputsStreamThrough) {
  const std::string long_word(1 << 20, 'x');
  const GeneratedCase cases[] = {
      // Blanks around a number are allowed; 300000 of them span several read blocks.
      {"long blank prefix",
       {"spell"},
       std::string(300000, ' ') + "12\n5",
       "Twelve \nFive \n",
       "",
       0},
      // A megabyte line is read whole and echoed whole.
      {"long line echoed",
       {"--json"},
       long_word + "\r\n",
       "{\"input\": \"" + long_word + "\", \"result\": null, \"messages\": [{\"text\": \"" +
           kUnreadable + "\", \"title\": \"Error.\", \"icon\": 16}]}\n",
       "",
       1},
      {"many lines", {}, repeated("1\n", 100000), repeated("One \n", 100000), "", 0},
      {"many cheque lines",
       {"cheque"},
       repeated("12.5\r\n", 50000),
       repeated(" Twelve Dollars and Fifty Cents only.\n", 50000),
       "",
       0},
      {"many messages",
       {},
       repeated("x\n", 20000),
       repeated("\n", 20000),
       numbered_messages(20000, "[Error.] " + kUnreadable),
       1},
  };
  for (const GeneratedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildRun run = run_child(kProgram, c.args, c.input, "", OutputTarget::captured);
    EXPECT_TRUE(run.output == c.expected_output)
        << "output of " << run.output.size() << " bytes differs from the expected "
        << c.expected_output.size();
    EXPECT_TRUE(run.errors == c.expected_errors)
        << "errors of " << run.errors.size() << " bytes differ from the expected "
        << c.expected_errors.size() << ", starting: " << run.errors.substr(0, 200);
    EXPECT_EQ(run.status, c.expected_status);
  }
}

}  // namespace
}  // namespace vorlune::cli_test
