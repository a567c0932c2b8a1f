// ShowMessage: how a converter's trap shows its report.
#pragma once

#include "vorlune/message.h"

namespace vorlune {

// Hands the box to `sink`, or to the process-wide sink when `sink` is empty. Exceptions thrown
// by the sink are swallowed: a report never fails the conversion it describes.
void ShowMessage(const MessageSink& sink, TextView text, TextView title, int icon) noexcept;

// The sink of one conversion, which remembers whether it showed a box, so that the call can
// tell its caller.
class ReportSink {
 public:
  // Implicit: a procedure may be handed the caller's sink directly.
  ReportSink(const MessageSink& sink) noexcept
      : sink_(sink) {}  // NOLINT(google-explicit-constructor)

  void Show(TextView text, TextView title, int icon) const noexcept {
    shown_ = true;
    ShowMessage(sink_, text, title, icon);
  }
  bool shown() const noexcept { return shown_; }

 private:
  const MessageSink& sink_;
  mutable bool shown_ = false;
};

}  // namespace vorlune
