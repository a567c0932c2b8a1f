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
// With VORLUNE_UPDATE_GOLDEN=1 in the environment, each case rewrites its stdout, stderr and
// status from the run instead of comparing, so that an intended change is one command:
//   VORLUNE_UPDATE_GOLDEN=1 ctest --test-dir build -L cli
// then review the change to cases/ with git diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli_case_runner.h"
#include "vorlune/version.h"

namespace vorlune::cli_test {
namespace {

using test_support::ChildRun;
using test_support::OutputTarget;
using test_support::RunChild;

namespace fs = std::filesystem;

const fs::path kCasesDir = VORLUNE_CLI_CASES_DIR;
const std::string kProgram = VORLUNE_CLI_PROGRAM;

std::optional<std::string> ReadOptional(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string ReadOrEmpty(const fs::path& path) {
  return ReadOptional(path).value_or("");
}

std::vector<std::string> SplitArguments(const std::string& text) {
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

std::string WithVersion(std::string text) {
  const std::string placeholder = "@VERSION@";
  for (std::size_t at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at)) {
    text.replace(at, placeholder.size(), VORLUNE_VERSION_STRING);
  }
  return text;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The inverse of WithVersion, for a file that held the placeholder.
std::string WithPlaceholder(std::string text) {
  const std::string version = VORLUNE_VERSION_STRING;
  for (std::size_t at = text.find(version); at != std::string::npos; at = text.find(version, at)) {
    text.replace(at, version.size(), "@VERSION@");
  }
  return text;
}

bool UpdatingGolden() {
  const char* update = std::getenv("VORLUNE_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

// Writes `bytes` as the expected output `path`; an empty output stays an absent file.
void WriteExpected(const fs::path& path, const std::string& bytes) {
  const std::optional<std::string> old = ReadOptional(path);
  if (bytes.empty() && !old) return;
  const std::string kept =
      old && old->find("@VERSION@") != std::string::npos ? WithPlaceholder(bytes) : bytes;
  if (old == kept) return;
  std::ofstream(path, std::ios::binary | std::ios::trunc) << kept;
  std::cerr << "rewrote " << path.string() << "\n";
}

const std::vector<std::string> kCaseNames = {VORLUNE_CLI_CASE_NAMES};

class CliCase : public ::testing::TestWithParam<std::string> {};

TEST_P(CliCase, MatchesItsFiles) {
  const fs::path dir = kCasesDir / GetParam();
  const std::optional<std::string> status = ReadOptional(dir / "status");
  ASSERT_TRUE(status.has_value()) << dir << " has no status file";

  const std::string target = Trimmed(ReadOrEmpty(dir / "stdout_to"));
  OutputTarget output_target = OutputTarget::kCaptured;
  if (target == "/dev/full") {
    output_target = OutputTarget::kFullDevice;
  } else if (target == "closed-pipe") {
    output_target = OutputTarget::kClosedPipe;
  } else {
    ASSERT_EQ(target, "") << "unknown stdout_to";
  }

  const ChildRun run =
      RunChild(kProgram, SplitArguments(ReadOrEmpty(dir / "args")), ReadOrEmpty(dir / "stdin"),
               Trimmed(ReadOrEmpty(dir / "stdin_from")), output_target);
  if (UpdatingGolden()) {
    WriteExpected(dir / "stdout", run.output);
    WriteExpected(dir / "stderr", run.errors);
    WriteExpected(dir / "status", std::to_string(run.status) + "\n");
    return;
  }
  EXPECT_EQ(run.output, WithVersion(ReadOrEmpty(dir / "stdout")));
  EXPECT_EQ(run.errors, ReadOrEmpty(dir / "stderr"));
  EXPECT_EQ(run.status, std::stoi(*status));
}

INSTANTIATE_TEST_SUITE_P(Files, CliCase, ::testing::ValuesIn(kCaseNames),
                         [](const ::testing::TestParamInfo<std::string>& case_info) {
                           return case_info.param;
                         });

// Inputs too large to keep as files: lines longer than the read buffer, and runs long enough
// to fill the output buffers many times over.
std::string Repeated(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string NumberedMessages(std::size_t count, const std::string& message) {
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
           kUnreadable + "\", \"title\": \"Error.\", \"icon\": 16}], \"status\": \"message\"}\n",
       "",
       1},
      {"many lines", {}, Repeated("1\n", 100000), Repeated("One \n", 100000), "", 0},
      {"many cheque lines",
       {"cheque"},
       Repeated("12.5\r\n", 50000),
       Repeated(" Twelve Dollars and Fifty Cents only.\n", 50000),
       "",
       0},
      {"many messages",
       {},
       Repeated("x\n", 20000),
       Repeated("\n", 20000),
       NumberedMessages(20000, "[Error.] " + kUnreadable),
       1},
  };
  for (const GeneratedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildRun run = RunChild(kProgram, c.args, c.input, "", OutputTarget::kCaptured);
    EXPECT_TRUE(run.output == c.expected_output)
        << "output of " << run.output.size() << " bytes differs from the expected "
        << c.expected_output.size();
    EXPECT_TRUE(run.errors == c.expected_errors)
        << "errors of " << run.errors.size() << " bytes differ from the expected "
        << c.expected_errors.size() << ", starting: " << run.errors.substr(0, 200);
    EXPECT_EQ(run.status, c.expected_status);
  }
}

// Output of many blocks handed to the writing thread, with standard error on the same file or
// pipe: every result comes in order, and every message before its line's result and after
// the results of the blocks before. A pipe read only after a pause fills the writer's queue.
TEST(CliGenerated, MessagesKeepTheirPlaceAmongManyBlocks) {
  constexpr std::size_t kLines = 30000;
  constexpr std::size_t kEvery = 7919;  // a line that is no number, with a message
  const std::string words =
      "Nine Hundred and Ninety Nine Million Nine Hundred and Ninety Nine Thousand Nine "
      "Hundred and Ninety Nine Dollars and Ninety Nine Cents";
  // The output block is 256 KiB; twice the lines of one is a wide margin.
  const std::size_t kLinesPerBlock = 256 * 1024 / (words.size() + 1) + 1;
  std::string input;
  for (std::size_t line = 1; line <= kLines; ++line) {
    input += line % kEvery == 0 ? "x\n" : "999999999.99\n";
  }
  const std::string runs[] = {
      "out=$(mktemp) && \"$0\" spell --currency >\"$out\" 2>&1; status=$?; cat \"$out\"; "
      "rm -f \"$out\"; exit $status",
      "\"$0\" spell --currency 2>&1 | { sleep 0.2; cat; }; exit ${PIPESTATUS[0]}",
      // From a regular file, which worker threads convert chunk by chunk.
      "in=$(mktemp) && out=$(mktemp) && cat >\"$in\" && \"$0\" spell --currency <\"$in\" "
      ">\"$out\" 2>&1; status=$?; cat \"$out\"; rm -f \"$in\" \"$out\"; exit $status",
  };
  for (const std::string& shell : runs) {
    SCOPED_TRACE(shell);
    const ChildRun run =
        RunChild("/bin/bash", {"-c", shell, kProgram}, input, "", OutputTarget::kCaptured);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.errors, "");
    std::size_t results = 0;
    std::size_t messages = 0;
    std::size_t start = 0;
    while (start < run.output.size()) {
      const std::size_t stop = run.output.find('\n', start);
      ASSERT_NE(stop, std::string::npos);
      const std::string_view text(run.output.data() + start, stop - start);
      start = stop + 1;
      if (text.rfind("vorlune: ", 0) == 0) {
        ++messages;
        const std::size_t line = messages * kEvery;
        ASSERT_EQ(text, "vorlune: line " + std::to_string(line) + ": [Error.] " + kUnreadable);
        ASSERT_LT(results, line) << "the message of line " << line << " after its result";
        ASSERT_GE(results + 2 * kLinesPerBlock, line) << "the message of line " << line;
        continue;
      }
      ++results;
      ASSERT_EQ(text, results % kEvery == 0 ? "" : words) << "result " << results;
    }
    EXPECT_EQ(results, kLines);
    EXPECT_EQ(messages, kLines / kEvery);
  }
}

void ExpectRun(const GeneratedCase& c) {
  SCOPED_TRACE(c.name);
  const ChildRun run = RunChild(kProgram, c.args, c.input, "", OutputTarget::kCaptured);
  EXPECT_EQ(run.output, c.expected_output);
  EXPECT_EQ(run.errors, c.expected_errors);
  EXPECT_EQ(run.status, c.expected_status);
}

// Words far longer than usual (a long currency word) come out whole, in text and in JSON.
TEST(CliGenerated, LongWordsComeWhole) {
  const std::string word(3000, 'x');
  const std::string major = "--major=" + word;
  const GeneratedCase cases[] = {
      {"spell",
       {"spell", "--currency", major},
       "5\n12.5\n",
       "Five " + word + "s \nTwelve " + word + "s and Fifty  Cents\n",
       "",
       0},
      {"cheque",
       {"cheque", major},
       "5\n12.5\n",
       " Five " + word + "s only.\n Twelve " + word + "s and Fifty Cents only.\n",
       "",
       0},
      {"spell json",
       {"spell", "--currency", "--json", major},
       "5\n",
       "{\"input\": \"5\", \"result\": \"Five " + word +
           "s \", \"messages\": [], \"status\": \"ok\"}\n",
       "",
       0},
      {"cheque json",
       {"cheque", "--json", major},
       "5\n",
       "{\"input\": \"5\", \"result\": \" Five " + word +
           "s only.\", \"messages\": [], \"status\": \"ok\"}\n",
       "",
       0},
  };
  for (const GeneratedCase& c : cases) ExpectRun(c);
}

// Standard input lines are capped, so that one endless line can neither take the memory nor
// stop the lines after it. The cap counts the bytes of a line without its ending.
TEST(CliGenerated, LinesBeyondTheCapAreSkipped) {
  constexpr std::size_t kCap = std::size_t{1} << 20;
  const std::string skipped =
      "vorlune: line 1: longer than 1048576 bytes, skipped "
      "(--max-line-length raises the limit)\n";
  const GeneratedCase cases[] = {
      {"exactly the cap", {}, std::string(kCap - 1, ' ') + "5\n3", "Five \nThree \n", "", 0},
      {"the cap with \\r\\n", {}, std::string(kCap - 1, ' ') + "5\r\n3", "Five \nThree \n", "", 0},
      {"one byte over", {}, std::string(kCap, ' ') + "5\n3", "\nThree \n", skipped, 1},
      {"one byte over at the end", {}, std::string(kCap, ' ') + "5", "\n", skipped, 1},
      {"raised cap",
       {"--max-line-length", std::to_string(kCap + 1)},
       std::string(kCap, ' ') + "5\n3",
       "Five \nThree \n",
       "",
       0},
  };
  for (const GeneratedCase& c : cases) ExpectRun(c);
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VORLUNE_CLI_TEST_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VORLUNE_CLI_TEST_SANITIZED 1
#endif

TEST(CliGenerated, AnEndlessLineTakesNoMemory) {
  // 256 MiB without a line end: the reader drops it block by block. The bytes come from a
  // process substitution, so that no process holds them (a child's peak RSS includes what it
  // had before exec), and bash execs the command itself, so that its usage is measured.
  const ChildRun run = RunChild(
      "/bin/bash",
      {"-c", "exec \"$0\" spell < <(head -c 268435456 /dev/zero; printf '\\n3\\n4\\n')", kProgram},
      "", "", OutputTarget::kCaptured);
  EXPECT_EQ(run.output, "\nThree \nFour \n");
  EXPECT_EQ(run.errors,
            "vorlune: line 1: longer than 1048576 bytes, skipped "
            "(--max-line-length raises the limit)\n");
  EXPECT_EQ(run.status, 1);
#ifndef VORLUNE_CLI_TEST_SANITIZED
  // The cap's buffer and the output buffers: a few MiB, whatever the length of the line.
  EXPECT_LT(run.peak_rss_kib, 16 * 1024);
#endif
}

// Plain output keeps one line per input, so caller words may hold no control character; JSON
// escapes them, so there they are allowed.
TEST(CliGenerated, ControlCharactersInWordsAreRefusedOutsideJson) {
  const std::string kTry = "\nTry 'vorlune --help' for more information.\n";
  const std::string words[] = {"Dollar\nFORGED LINE", "tab\there", "cr\r",
                               "\x1b[31mRED",         "del\x7f",   "nel\xc2\x85",
                               "csi\xc2\x9b"};
  struct Use {
    std::string option;
    std::vector<std::string> args;  // the subcommand first
    std::size_t inputs;
  };
  for (const std::string& word : words) {
    SCOPED_TRACE(word);
    const Use uses[] = {
        {"--major", {"spell", "--currency", "--major", word, "1", "2"}, 2},
        {"--minor", {"spell", "--currency", "--minor=" + word, "1.01"}, 1},
        {"--case", {"spell", "--case", word, "1"}, 1},
        {"--major", {"cheque", "--major", word, "1"}, 1},
    };
    for (const Use& use : uses) {
      const ChildRun run = RunChild(kProgram, use.args, "", "", OutputTarget::kCaptured);
      EXPECT_EQ(run.output, "");
      EXPECT_EQ(run.errors, "vorlune: option '" + use.option +
                                "' holds a control character, allowed only with --json" + kTry);
      EXPECT_EQ(run.status, 2);

      std::vector<std::string> json_args = use.args;
      json_args.insert(json_args.begin() + 1, "--json");
      const ChildRun json = RunChild(kProgram, json_args, "", "", OutputTarget::kCaptured);
      EXPECT_EQ(json.status, 0) << json.errors;
      EXPECT_EQ(static_cast<std::size_t>(std::count(json.output.begin(), json.output.end(), '\n')),
                use.inputs);
      EXPECT_EQ(json.output.find_first_of("\r\t\x1b\x7f"), std::string::npos);
      EXPECT_EQ(json.output.find("\xc2\x85"), std::string::npos);
      EXPECT_EQ(json.output.find("\xc2\x9b"), std::string::npos);
    }
  }
  // A byte that is not UTF-8 is no control character: it is read as U+FFFD.
  const ChildRun stray =
      RunChild(kProgram, {"cheque", "--major", "Euro\x85", "1"}, "", "", OutputTarget::kCaptured);
  EXPECT_EQ(stray.output, " One Euro\xef\xbf\xbd only.\n");
  EXPECT_EQ(stray.status, 0);
}

// Every line of every help text fits in 80 columns.
TEST(CliGenerated, HelpFitsEightyColumns) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"help", "spell"},
        std::vector<std::string>{"cheque", "--help"}}) {
    const ChildRun run = RunChild(kProgram, args, "", "", OutputTarget::kCaptured);
    EXPECT_EQ(run.status, 0);
    std::size_t start = 0;
    while (start < run.output.size()) {
      const std::size_t stop = run.output.find('\n', start);
      EXPECT_LE(stop - start, 80u) << run.output.substr(start, stop - start);
      start = stop + 1;
    }
  }
}

}  // namespace
}  // namespace vorlune::cli_test
