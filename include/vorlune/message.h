// Message boxes: what a converter tells the user when a conversion fails, and where it goes.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "vorlune/types.h"

namespace vorlune {

// Icon values of a message box, as the converters pass them.
inline constexpr int kIconCritical = 16;     // version 2
inline constexpr int kIconInformation = 64;  // version 1

// One message box. The views are valid only during the sink call; copy what you keep.
// `text` is exact: line breaks are single carriage returns (U+000D), as the converters
// build them.
struct MessageBox {
  TextView text;
  TextView title;
  int icon;
};

// Receives every message box a converter shows, in the order shown, on the calling thread.
// A conversion continues when the sink returns. An exception thrown by a sink is swallowed.
using MessageSink = std::function<void(const MessageBox&)>;

// Renders a box as one readable UTF-8 line without a trailing newline:
//   [Unknown Error] An unknown error occured in Function DoNumber. | The error number is: 6 | ...
// Each run of carriage returns becomes " | "; other control characters (C0, DEL and C1, so no
// terminal escape gets through) become spaces; a lone surrogate becomes U+FFFD. The title is
// cleaned the same way.
std::string RenderMessageLine(const MessageBox& box);

// A box's text or title as UTF-8 for a host that shows line breaks its own way: each run of
// carriage returns becomes `line_break`, other control characters spaces, as above.
std::string RenderMessageText(TextView text, std::string_view line_break);

// The built-in printer: writes RenderMessageLine(box) and "\n" to standard error with one
// write (retried after EINTR, continued after a short write), taking no lock. Errors are
// ignored; a closed pipe does not raise SIGPIPE in the process. Never throws.
void WriteMessageToStderr(const MessageBox& box) noexcept;

// Replaces the process-wide sink that objects created without a sink of their own use; an
// empty sink restores WriteMessageToStderr. Thread-safe. When it returns, no call of the old
// sink is running on any thread or will start, so what the old sink uses may be freed: it waits
// for the calls under way. Called from inside a call of the default sink (a sink replacing
// itself), it cannot wait for that call and does not: it replaces the sink and returns at once.
void SetDefaultMessageSink(MessageSink sink);

// Shows `box` on the process-wide sink.
void ShowOnDefaultSink(const MessageBox& box) noexcept;

}  // namespace vorlune
