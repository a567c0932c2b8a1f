// ShowMessage: how a converter's trap shows its report.
#pragma once

#include "vorlune/message.h"

namespace vorlune {

// Hands the box to `sink`, or to the process-wide sink when `sink` is empty. Exceptions thrown
// by the sink are swallowed: a report never fails the conversion it describes.
void ShowMessage(const MessageSink& sink, TextView text, TextView title, int icon) noexcept;

}  // namespace vorlune
