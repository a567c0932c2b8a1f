#include <errno.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <memory>

#include "common/receiver_switch.h"
#include "common/report.h"
#include "vorlune/message.h"
#include "vorlune/utf.h"

namespace vorlune {
namespace {

bool IsControl(char16_t c) noexcept {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Appends `text` as one line: each run of CRs becomes " | ", every other control character
// (C0, DEL and C1, which terminals may act on) a space.
void AppendOneLine(std::string& out, TextView text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t plain = i;
    while (plain < text.size() && !IsControl(text[plain])) ++plain;
    append_utf8(out, text.substr(i, plain - i));
    i = plain;
    if (i == text.size()) break;
    if (text[i] == u'\r') {
      while (i < text.size() && text[i] == u'\r') ++i;
      out += " | ";
    } else {
      out += ' ';
      ++i;
    }
  }
}

// Writes all of `data` to standard error, retrying after signals. A closed pipe must not kill
// the host with SIGPIPE, so the signal is blocked for this thread during the write and a
// SIGPIPE the write raised is consumed before the mask is restored.
void WriteToStderr(const char* data, std::size_t size) noexcept {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t pending;
  sigemptyset(&pending);
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  sigset_t old_mask;
  bool blocked = pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask) == 0;

  bool broken_pipe = false;
  while (size > 0) {
    ssize_t written = ::write(STDERR_FILENO, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      broken_pipe = errno == EPIPE;
      break;
    }
    if (written == 0) break;
    data += written;
    size -= static_cast<std::size_t>(written);
  }

  if (blocked) {
    if (broken_pipe && !was_pending) {
      const timespec no_wait = {0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
  }
}

// The process-wide sink. Never destroyed, so that a report during static destruction still
// finds it; an empty pointer stands for write_message_to_stderr.
using DefaultSink = ReceiverSwitch<std::shared_ptr<const MessageSink>>;

DefaultSink& TheDefaultSink() {
  static DefaultSink* const instance = new DefaultSink;
  return *instance;
}

}  // namespace

std::string render_message_line(const MessageBox& box) {
  std::string line = "[";
  AppendOneLine(line, box.title);
  line += "] ";
  AppendOneLine(line, box.text);
  return line;
}

void write_message_to_stderr(const MessageBox& box) noexcept {
  try {
    std::string line = render_message_line(box);
    line += '\n';
    WriteToStderr(line.data(), line.size());
  } catch (...) {
    // Out of memory while rendering: nothing sensible left to print.
  }
}

void set_default_message_sink(MessageSink sink) {
  std::shared_ptr<const MessageSink> replacement;
  if (sink) replacement = std::make_shared<const MessageSink>(std::move(sink));
  // Waits for the calls of the old sink under way; the old sink is released here, unlocked.
  TheDefaultSink().Replace(std::move(replacement));
}

void show_on_default_sink(const MessageBox& box) noexcept {
  try {
    // Called outside the switch's lock: a sink may itself show messages or replace the sink.
    if (TheDefaultSink().CallCurrent([&](const auto& sink) { (*sink)(box); })) return;
  } catch (...) {
    return;  // a failing sink does not fail the conversion
  }
  write_message_to_stderr(box);
}

void ShowMessage(const MessageSink& sink, TextView text, TextView title, int icon) noexcept {
  const MessageBox box{text, title, icon};
  if (!sink) return show_on_default_sink(box);
  try {
    sink(box);
  } catch (...) {
    // A report never fails the conversion it describes.
  }
}

}  // namespace vorlune
