/*
 * Builds the help and version texts as new strings; RunCommandLine prints them on standard output
 * and keeps no other copy. A help text is joined from three constants in a fixed order: the
 * topic's head, the block shared by the topics, the topic's examples. A notice from tool_support
 * closes both the help and the version text. The pieces are joined with nothing between them, so
 * each must end in its own newline.
 */
#include "help_text.h"

#include "tool_support/tool_notices.h"
#include "vorlune/version.h"

namespace vorlune::cli {
namespace detail {
namespace {

// Ends with an options heading and no options, because kCommon starts with the option lines that
// belong under it.
constexpr std::string_view kOverview = R"(Usage: vorlune [spell] [OPTION ...] [NUMBER ...]
       vorlune cheque [OPTION ...] [NUMBER ...]
       vorlune help [spell|cheque]
Spells numbers in English words, one output line per NUMBER. Without a NUMBER,
reads standard input, one number per line.

Subcommands:
  spell    numbers, fractions in place names, or currency words (the default)
  cheque   cheque amounts, or plain numbers with their hundredths
  help     show this help, or a subcommand's: vorlune help spell

Options of both subcommands:
)";

// The option list stays open at the end: kCommon continues it, so descriptions must start after
// the same 27 characters in both.
constexpr std::string_view kSpell = R"(Usage: vorlune [spell] [OPTION ...] [NUMBER ...]
Spells numbers in English words with version 2 (fchange): whole numbers,
fractions in place names (Tenths ... Ten Thousandths) or currency words. One
output line per NUMBER; without a NUMBER, reads standard input, one per line.
spell is the default subcommand: vorlune 1234.5 is vorlune spell 1234.5.

Options:
  --case WORD              upper or lower changes the letter case; any other
                           word leaves it
  --currency               spell in currency words
  --major WORD             main currency word, singular (default Dollar)
  --minor WORD             fractional currency word, singular (default Cent)
)";

// Lists no --case, --currency or --minor, since ChequeConverter reads only the plain flag and the
// major word.
constexpr std::string_view kCheque = R"(Usage: vorlune cheque [OPTION ...] [NUMBER ...]
Spells cheque amounts with version 1 (fChange), or plain numbers with their
hundredths. One output line per NUMBER; without a NUMBER, reads standard
input, one per line.

Options:
  --plain                  the plain form instead of the cheque form
  --major WORD             currency word of the cheque form, singular
                           (default Dollar)
)";

// Limits and statuses are typed out here, so they must change together with the code: 1048576 is
// kDefaultMaxLineLength (1 << 20), and 141 is kExitBrokenPipe (128 + 13 for SIGPIPE). The closing
// "Examples:" heading needs an examples constant right after it.
constexpr std::string_view kCommon =
    R"(  --json                   JSON Lines: one object per input, with the members
                           input, result, messages and status
  --max-line-length BYTES  skip longer lines of standard input, with a message
                           (default 1048576)
  -h, --help               show this help and exit
  --version                show the version and licence and exit
  --                       end of options; every later argument is a NUMBER
A long option may be shortened to a prefix that no other option shares
(--cur for --currency). An argument such as -5 or -.5 is a NUMBER, not an
option. Without --json, a WORD may not hold control characters.

Without --json, a message about an input goes to standard error as
  vorlune: line N: [title] text      (line N of standard input)
  vorlune: argument N: [title] text  (the N-th NUMBER argument)

Exit status: 0 when every input was converted without a message; 1 when any
input gave a message or was a line too long, or spell gave the result
"Number to big to calculate"; 2 for a usage error or when reading or writing
failed. When the reader of the output goes away, the command ends quietly by
SIGPIPE (status 141 in the shell).

Examples:
)";

// In a raw string \n stays a backslash and an n, which the shell's printf turns into line ends.
constexpr std::string_view kOverviewExamples = R"(  vorlune 1234.5
  vorlune cheque 12.5
  printf '1\n2.5\n' | vorlune spell --json
)";

constexpr std::string_view kSpellExamples = R"(  vorlune 1234.5
  vorlune spell --currency --case upper 1234.5
  vorlune spell --currency --major Pound --minor Penny 2.05
  printf '1\n2.5\n' | vorlune spell --json
)";

constexpr std::string_view kChequeExamples = R"(  vorlune cheque 12.5 1000000
  vorlune cheque --major Euro 12.5
  vorlune cheque --plain 12.5
)";

}  // namespace
}  // namespace detail

std::string HelpText(HelpTopic topic) {
  using namespace detail;
  std::string text;
  // A topic without a case here would leave the text empty, and only the notice would be printed.
  switch (topic) {
    case HelpTopic::kOverview:
      text = std::string(kOverview).append(kCommon).append(kOverviewExamples);
      break;
    case HelpTopic::kSpell:
      text = std::string(kSpell).append(kCommon).append(kSpellExamples);
      break;
    case HelpTopic::kCheque:
      text = std::string(kCheque).append(kCommon).append(kChequeExamples);
      break;
  }
  return text.append(tool_support::kContactNotice);
}

std::string VersionText() {
  // The literals are joined at compile time, so VORLUNE_VERSION_STRING must expand to a string
  // literal.
  return std::string("vorlune " VORLUNE_VERSION_STRING "\n").append(tool_support::kLegalNotice);
}

}  // namespace vorlune::cli
