// LineConverter: one input number in, its output line and messages out, into byte blocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "byte_block.h"
#include "command_line.h"
#include "common/text_encoding.h"
#include "output/json_lines.h"
#include "vorlune/message.h"
#include "vorlune/types.h"
#include "vorlune/utf.h"
#include "vorlune/version1.h"
#include "vorlune/version2.h"

namespace vorlune::cli::detail {

// The room offered for one result's words; longer words are written again in room of their size.
inline constexpr std::size_t kWordsRoom = 1024;

// Number lines up to this many bytes go to the converters as they were read.
inline constexpr std::size_t kDirectBytes = 64;

inline constexpr std::string_view kNoRoomReason = "too long for the memory there is, skipped";

// The message boxes of the input being converted: on standard error as readable lines, or
// gathered as the JSON array of the input's object.
class MessageCollector {
 public:
  MessageCollector(bool json, std::string_view input_kind, ByteBlock& errors)
      : json_(json), input_kind_(input_kind), errors_(&errors) {}

  void BeginInput(std::uint64_t number) {
    input_number_ = number;
    errors_mark_ = errors_->size();
    if (json_) json_messages_.clear();
  }

  // Forgets the messages of the input so far, for a conversion that is made again.
  void RestartInput() noexcept {
    errors_->Truncate(errors_mark_);
    json_messages_.clear();
  }

  void Show(const MessageBox& box) {
    if (!json_) {
      errors_->Append("vorlune: ");
      errors_->Append(input_kind_);
      errors_->Append(' ');
      errors_->Append(std::to_string(input_number_));
      errors_->Append(": ");
      errors_->Append(RenderMessageLine(box));
      errors_->Append('\n');
      return;
    }
    AppendJsonMessage(json_messages_, box);
  }

  const std::string& json_messages() const { return json_messages_; }

 private:
  bool json_;
  std::string_view input_kind_;
  ByteBlock* errors_;
  std::uint64_t input_number_ = 0;
  std::size_t errors_mark_ = 0;
  std::string json_messages_;
};

inline MessageSink SinkFor(MessageCollector& collector) {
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

// Converts inputs one by one into an output block (one line each) and an errors block (the
// messages), reusing every buffer. Each converter is for one thread.
template <class Converter>
class LineConverter {
 public:
  LineConverter(const Invocation& invocation, std::string_view input_kind, ByteBlock& output,
                ByteBlock& errors)
      : json_(invocation.json),
        input_kind_(input_kind),
        output_(&output),
        errors_(&errors),
        collector_(invocation.json, input_kind, errors),
        converter_(invocation, collector_) {}
  LineConverter(const LineConverter&) = delete;
  LineConverter& operator=(const LineConverter&) = delete;

  // Converts input `number` and appends its output line. An input too large for the memory
  // there is (to decode, convert or format) is skipped as a line beyond the limit is. Inline,
  // as it runs for every line.
  [[gnu::always_inline]] void Convert(std::string_view input, std::uint64_t number) {
    const std::size_t output_mark = output_->size();
    const std::size_t errors_mark = errors_->size();
    try {
      ConvertOne(input, number);
    } catch (const std::bad_alloc&) {
      // The input's partial words and messages go.
      output_->Truncate(output_mark);
      errors_->Truncate(errors_mark);
      Skip(kNoRoomReason, number);
    }
  }

  // An input that was not converted keeps its place in the output, so that output line N
  // still answers input N.
  void Skip(std::string_view reason, std::uint64_t number) {
    any_trouble_ = true;
    errors_->Append("vorlune: ");
    errors_->Append(input_kind_);
    errors_->Append(' ');
    errors_->Append(std::to_string(number));
    errors_->Append(": ");
    errors_->Append(reason);
    errors_->Append('\n');
    if (json_) {
      json_line_.clear();
      AppendJsonObject(json_line_, nullptr, nullptr, {}, "too-long");
      output_->Append(json_line_);
    }
    output_->Append('\n');
  }

  // Whether any input so far gave a message or was refused or skipped.
  bool any_trouble() const noexcept { return any_trouble_; }

 private:
  [[gnu::always_inline]] void ConvertOne(std::string_view input, std::uint64_t number) {
    collector_.BeginInput(number);
    // The converters read a short line's bytes themselves. A longer one is no plain number;
    // it is decoded here, so that one too large for the memory there is is skipped.
    const Outcome outcome = json_                          ? ConvertToJson(DecodeNumber(input))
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
    char* room = output_->Reserve(capacity + 1);
    const Outcome outcome = converter_.Convert(number, room, capacity, size);
    if (size <= capacity) {
      room[size] = '\n';
      output_->Commit(size + 1);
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
    output_->Append(json_line_);
    output_->Append('\n');
    return outcome;
  }

  bool json_;
  std::string_view input_kind_;
  ByteBlock* output_;
  ByteBlock* errors_;
  MessageCollector collector_;
  Converter converter_;
  Text number_storage_;    // the input being converted, widened
  Text json_words_;        // room for the words of a JSON line, never shrunk
  std::string json_line_;  // the JSON object being written
  bool any_trouble_ = false;
};

}  // namespace vorlune::cli::detail
