#include "command_runner.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "command_line.h"
#include "common/text_encoding.h"
#include "help_text.h"
#include "line_reader.h"
#include "output/json_lines.h"
#include "output_channel.h"
#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::cli {
namespace detail {
namespace {

// Large enough that a write(2) or read(2) costs little per line, small enough to stay in cache.
constexpr std::size_t kBlockSize = 256 * 1024;

// The room offered for one result's words; longer words are written again in room of their size.
constexpr std::size_t kWordsRoom = 1024;

// Number lines up to this many bytes go to the converters as they were read.
constexpr std::size_t kDirectBytes = 64;

constexpr std::string_view kNoRoomReason = "too long for the memory there is, skipped";

void WriteDiagnostic(OutputChannel& errors, std::string_view what, int error_number) {
  errors.Append("vorlune: ");
  errors.Append(what);
  if (error_number != 0) {
    errors.Append(": ");
    errors.Append(std::strerror(error_number));
  }
  errors.Append('\n');
  errors.Flush();
}

// A reader that went away (`vorlune | head -1`) is no error to report: the run stops as
// programs stop on a closed pipe. Every other failed write is reported.
int OutputFailureStatus(const OutputChannel& output, OutputChannel& errors) {
  if (output.error() == EPIPE) return kExitBrokenPipe;
  WriteDiagnostic(errors, "error writing standard output", output.error());
  return kExitFailure;
}

// The message boxes of the input being converted: on standard error as readable lines, or
// gathered as the JSON array of the input's object.
class MessageCollector {
 public:
  MessageCollector(bool json, std::string_view input_kind, OutputChannel& errors)
      : json_(json), input_kind_(input_kind), errors_(errors) {}

  void BeginInput(std::uint64_t number) {
    input_number_ = number;
    errors_mark_ = errors_.size();
    if (json_) json_messages_.clear();
  }

  // Forgets the messages of the input so far, for a conversion that is made again.
  void RestartInput() noexcept {
    errors_.Truncate(errors_mark_);
    json_messages_.clear();
  }

  void Show(const MessageBox& box) {
    if (!json_) {
      errors_.Append("vorlune: ");
      errors_.Append(input_kind_);
      errors_.Append(' ');
      errors_.Append(std::to_string(input_number_));
      errors_.Append(": ");
      errors_.Append(RenderMessageLine(box));
      errors_.Append('\n');
      return;
    }
    AppendJsonMessage(json_messages_, box);
  }

  const std::string& json_messages() const { return json_messages_; }

 private:
  bool json_;
  std::string_view input_kind_;
  OutputChannel& errors_;
  std::uint64_t input_number_ = 0;
  std::size_t errors_mark_ = 0;
  std::string json_messages_;
};

MessageSink SinkFor(MessageCollector& collector) {
  return [&collector](const MessageBox& box) { collector.Show(box); };
}

// spell: version 2's fchange with the options turned into its arguments once.
class SpellConverter {
 public:
  SpellConverter(const Invocation& invocation, MessageCollector& collector)
      : speller_(SinkFor(collector)),
        letter_case_(invocation.letter_case),
        use_currency_(invocation.currency ? kTrue : kFalse),
        major_word_(invocation.major_word),
        minor_word_(invocation.minor_word),
        letter_case16_(Utf8ToUtf16(letter_case_)),
        major_word16_(Utf8ToUtf16(major_word_)),
        minor_word16_(Utf8ToUtf16(minor_word_)) {}

  // The number as it was read, or decoded; the words go into `buffer` when they fit, as
  // snprintf.
  Outcome Convert(std::string_view number, char* buffer, std::size_t capacity,
                  std::size_t& size) const {
    return speller_.fchange(number, letter_case_, use_currency_, major_word_, minor_word_, buffer,
                            capacity, size);
  }
  template <class Unit>
  Outcome Convert(TextView number, Unit* buffer, std::size_t capacity, std::size_t& size) const {
    return speller_.fchange(number, letter_case16_, use_currency_, major_word16_, minor_word16_,
                            buffer, capacity, size);
  }

 private:
  v2::Tallyspeak speller_;
  std::string letter_case_;
  Flag use_currency_;
  std::string major_word_;
  std::string minor_word_;
  Text letter_case16_;
  Text major_word16_;
  Text minor_word16_;
};

// cheque: version 1's fChange.
class ChequeConverter {
 public:
  ChequeConverter(const Invocation& invocation, MessageCollector& collector)
      : speller_(SinkFor(collector)),
        use_for_checks_(invocation.plain ? kFalse : kTrue),
        currency_word_(invocation.major_word),
        currency_word16_(Utf8ToUtf16(currency_word_)) {}

  Outcome Convert(std::string_view number, char* buffer, std::size_t capacity, std::size_t& size) {
    return speller_.fChange(number, use_for_checks_, currency_word_, buffer, capacity, size);
  }
  template <class Unit>
  Outcome Convert(TextView number, Unit* buffer, std::size_t capacity, std::size_t& size) {
    return speller_.fChange(number, use_for_checks_, currency_word16_, buffer, capacity, size);
  }

 private:
  v1::Tallyspeak speller_;
  Flag use_for_checks_;
  std::string currency_word_;
  Text currency_word16_;
};

// Converts the inputs one by one and formats each result, reusing every buffer.
template <class Converter>
class ConversionLoop {
 public:
  ConversionLoop(const Invocation& invocation, const StandardStreams& streams,
                 OutputChannel& output, OutputChannel& errors)
      : invocation_(invocation),
        streams_(streams),
        output_(output),
        errors_(errors),
        input_kind_(invocation.numbers.empty() ? "line" : "argument"),
        collector_(invocation.json, input_kind_, errors),
        converter_(invocation, collector_),
        // A person at a terminal wants each answer as soon as it is ready.
        flush_every_line_(::isatty(streams.output) == 1) {
    if (!flush_every_line_) output_.WriteInBackground();
  }

  int Run() {
    bool input_failed = false;
    if (invocation_.numbers.empty()) {
      input_failed = !RunStandardInput();
    } else {
      for (std::string_view number : invocation_.numbers) {
        if (!Convert(number)) break;
      }
    }
    if (!FlushBoth(/*last=*/true)) return ReportOutputFailure();
    if (input_failed) {
      WriteDiagnostic(errors_, "error reading standard input", read_error_);
      return kExitFailure;
    }
    return any_trouble_ ? kExitConversionTrouble : kExitSuccess;
  }

 private:
  // Converts every line; false when reading failed (after the lines read before the failure).
  bool RunStandardInput() {
    LineReader reader(streams_.input, kBlockSize, invocation_.max_line_length,
                      [this] { FlushBoth(); });
    std::string_view line;
    for (;;) {
      switch (reader.Next(line)) {
        case LineReader::Status::kLine:
          if (!Convert(line)) return true;
          break;
        case LineReader::Status::kTooLong:
          ++input_count_;
          if (!Skip(TooLongReason())) return true;
          break;
        case LineReader::Status::kNoRoom:
          ++input_count_;
          if (!Skip(kNoRoomReason)) return true;
          break;
        case LineReader::Status::kEnd:
          return true;
        case LineReader::Status::kError:
          read_error_ = reader.error();
          return false;
      }
    }
  }

  // Converts one input and queues its output line; false once the output has failed. An input
  // too large for the memory there is (to decode, convert or format) is skipped as a line
  // beyond the limit is, and the run goes on with the next. Inline, as it runs for every line.
  [[gnu::always_inline]] bool Convert(std::string_view input) {
    ++input_count_;
    const std::size_t output_mark = output_.size();
    const std::size_t errors_mark = errors_.size();
    try {
      ConvertOne(input);
    } catch (const std::bad_alloc&) {
      // The input's partial words and messages go.
      output_.Truncate(output_mark);
      errors_.Truncate(errors_mark);
      return Skip(kNoRoomReason);
    }
    return EndLine();
  }

  [[gnu::always_inline]] void ConvertOne(std::string_view input) {
    collector_.BeginInput(input_count_);
    // The converters read a short line's bytes themselves. A longer one is no plain number;
    // it is decoded here, so that one too large for the memory there is is skipped.
    const Outcome outcome = invocation_.json               ? ConvertToJson(DecodeNumber(input))
                            : input.size() <= kDirectBytes ? ConvertToLine(input)
                                                           : ConvertToLine(DecodeNumber(input));
    // The refusal of a number above the limit comes without a message box, yet it is no result.
    const bool too_big = outcome.status == Status::kTooBig;
    if (outcome.message_shown || too_big) any_trouble_ = true;
  }

  // The JSON object shows the number as UTF-16 text. Number lines are ASCII: they are widened
  // into room that only ever grows, so that the text is neither resized nor cleared per line.
  TextView DecodeNumber(std::string_view input) {
    if (number_storage_.size() < input.size()) number_storage_.resize(input.size());
    if (WidenIfAscii(input, number_storage_.data())) {
      return TextView(number_storage_.data(), input.size());
    }
    DecodeUtf8Into(number_storage_, input);
    return number_storage_;
  }

  // The words go straight onto the end of the output, in UTF-8, and the line's end after them.
  template <class Number>
  Outcome ConvertToLine(Number number) {
    std::size_t size = 0;
    const Outcome outcome = ConvertInto(number, kWordsRoom, size);
    return size <= kWordsRoom ? outcome : ConvertLongWords(number, size);
  }

  // Words longer than the room offered are written again in room of their size; out of line,
  // so that the common case keeps the converter's arguments in registers.
  template <class Number>
  [[gnu::cold]] Outcome ConvertLongWords(Number number, std::size_t size) {
    for (std::size_t capacity = size;; capacity = size) {
      collector_.RestartInput();
      const Outcome outcome = ConvertInto(number, capacity, size);
      if (size <= capacity) return outcome;
    }
  }

  // Converts into room of `capacity` bytes at the end of the output, and keeps the words and
  // the line's end when they fit; `size` is the words' length either way.
  template <class Number>
  Outcome ConvertInto(Number number, std::size_t capacity, std::size_t& size) {
    char* room = output_.Reserve(capacity + 1);
    const Outcome outcome = converter_.Convert(number, room, capacity, size);
    if (size <= capacity) {
      room[size] = '\n';
      output_.Commit(size + 1);
    }
    return outcome;
  }

  // The words are escaped as one JSON string, so they come whole into a text of their own.
  Outcome ConvertToJson(TextView number) {
    if (json_words_.size() < kWordsRoom) json_words_.resize(kWordsRoom);
    std::size_t size = 0;
    Outcome outcome;
    for (;;) {
      outcome = converter_.Convert(number, json_words_.data(), json_words_.size(), size);
      if (size <= json_words_.size()) break;
      collector_.RestartInput();
      json_words_.resize(size);
    }
    // Version 2's empty variant shows as null; version 1 always has text, if empty.
    const TextView words(json_words_.data(), size);
    json_line_.clear();
    AppendJsonObject(json_line_, &number, outcome.status == Status::kEmpty ? nullptr : &words,
                     collector_.json_messages(), JsonStatusWord(outcome));
    output_.Append(json_line_);
    output_.Append('\n');
    return outcome;
  }

  std::string TooLongReason() const {
    return "longer than " + std::to_string(invocation_.max_line_length) +
           " bytes, skipped (--max-line-length raises the limit)";
  }

  // An input that was not converted keeps its place in the output, so that output line N
  // still answers input N.
  bool Skip(std::string_view reason) {
    any_trouble_ = true;
    errors_.Append("vorlune: ");
    errors_.Append(input_kind_);
    errors_.Append(' ');
    errors_.Append(std::to_string(input_count_));
    errors_.Append(": ");
    errors_.Append(reason);
    errors_.Append('\n');
    if (invocation_.json) {
      json_line_.clear();
      AppendJsonObject(json_line_, nullptr, nullptr, {}, "too-long");
      output_.Append(json_line_);
    }
    output_.Append('\n');
    return EndLine();
  }

  // Called after each output line; false once the output has failed.
  bool EndLine() {
    if (flush_every_line_ || output_.wants_flush() || errors_.wants_flush()) FlushBoth();
    return !output_.failed();
  }

  // Messages go first: each belongs to a result that is at or after the start of the output
  // still pending, and after the block still being written. Those collected after that block
  // failed belong to lines a writer in step would not have converted, so they go unshown.
  bool FlushBoth(bool last = false) {
    if (errors_.size() > 0) {
      output_.WaitForWriter();
      if (output_.failed()) {
        errors_.Truncate(0);
      } else {
        errors_.Flush();
      }
    }
    return last ? output_.Drain() : output_.Flush();
  }

  int ReportOutputFailure() { return OutputFailureStatus(output_, errors_); }

  const Invocation& invocation_;
  const StandardStreams& streams_;
  OutputChannel& output_;
  OutputChannel& errors_;
  std::string_view input_kind_;
  MessageCollector collector_;
  Converter converter_;
  bool flush_every_line_;
  Text number_storage_;    // the input being converted, widened
  Text json_words_;        // room for the words of a JSON line, never shrunk
  std::string json_line_;  // the JSON object being written
  std::uint64_t input_count_ = 0;
  bool any_trouble_ = false;
  int read_error_ = 0;
};

int PrintAndExit(OutputChannel& output, OutputChannel& errors, std::string_view text) {
  output.Append(text);
  if (output.Flush()) return kExitSuccess;
  return OutputFailureStatus(output, errors);
}

}  // namespace
}  // namespace detail

int RunCommandLine(std::span<const char* const> args, const StandardStreams& streams) {
  using namespace detail;
  OutputChannel output(streams.output, kBlockSize);
  OutputChannel errors(streams.error, kBlockSize);

  const ParseResult parsed = ParseCommandLine(args);
  switch (parsed.outcome) {
    case ParseOutcome::kHelp:
      return PrintAndExit(output, errors, HelpText(parsed.help_topic));
    case ParseOutcome::kVersion:
      return PrintAndExit(output, errors, VersionText());
    case ParseOutcome::kUsageError:
      errors.Append("vorlune: " + parsed.problem +
                    "\nTry 'vorlune --help' for more information.\n");
      errors.Flush();
      return kExitFailure;
    case ParseOutcome::kRun:
      break;
  }
  if (parsed.invocation.subcommand == Subcommand::kSpell) {
    return ConversionLoop<SpellConverter>(parsed.invocation, streams, output, errors).Run();
  }
  return ConversionLoop<ChequeConverter>(parsed.invocation, streams, output, errors).Run();
}

}  // namespace vorlune::cli
