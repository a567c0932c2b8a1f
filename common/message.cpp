#include <memory>

#include "common/receiver_switch.h"
#include "common/report.h"
#include "common/standard_error.h"
#include "common/text_encoding.h"
#include "vorlune/message.h"
#include "vorlune/utf.h"

namespace vorlune {
namespace {

// Appends `text` with each run of CRs as `line_break` and every other control character (C0,
// DEL and C1, which terminals may act on) as a space.
void AppendCleaned(std::string& out, TextView text, std::string_view line_break) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t plain = i;
    while (plain < text.size() && !IsControlCharacter(text[plain])) ++plain;
    AppendUtf8(out, text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    if (text[i] == u'\r') {
      while (i < text.size() && text[i] == u'\r') ++i;
      out += line_break;
    } else {
      out += ' ';
      ++i;
    }
  }
}

// The process-wide sink. Never destroyed, so that a report during static destruction still
// finds it; an empty pointer stands for WriteMessageToStderr.
using DefaultSink = ReceiverSwitch<std::shared_ptr<const MessageSink>>;

DefaultSink& TheDefaultSink() {
  static DefaultSink* const instance = new DefaultSink;
  return *instance;
}

}  // namespace

std::string RenderMessageLine(const MessageBox& box) {
  std::string line = "[";
  AppendCleaned(line, box.title, " | ");
  line += "] ";
  AppendCleaned(line, box.text, " | ");
  return line;
}

std::string RenderMessageText(TextView text, std::string_view line_break) {
  std::string out;
  AppendCleaned(out, text, line_break);
  return out;
}

void WriteMessageToStderr(const MessageBox& box) noexcept {
  try {
    std::string line = RenderMessageLine(box);
    line += '\n';
    WriteToStderr(line.data(), line.size());
  } catch (...) {
    // Out of memory while rendering: nothing sensible left to print.
  }
}

void SetDefaultMessageSink(MessageSink sink) {
  std::shared_ptr<const MessageSink> replacement;
  if (sink) replacement = std::make_shared<const MessageSink>(std::move(sink));
  // Waits for the calls of the old sink under way; the old sink is released here, unlocked.
  TheDefaultSink().Replace(std::move(replacement));
}

void ShowOnDefaultSink(const MessageBox& box) noexcept {
  try {
    // Called outside the switch's lock: a sink may itself show messages or replace the sink.
    if (TheDefaultSink().CallCurrent([&](const auto& sink) { (*sink)(box); })) return;
  } catch (...) {
    return;  // a failing sink does not fail the conversion
  }
  WriteMessageToStderr(box);
}

void ShowMessage(const MessageSink& sink, TextView text, TextView title, int icon) noexcept {
  const MessageBox box{text, title, icon};
  if (!sink) return ShowOnDefaultSink(box);
  try {
    sink(box);
  } catch (...) {
    // A report never fails the conversion it describes.
  }
}

}  // namespace vorlune
