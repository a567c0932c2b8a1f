// Where the message boxes of a component library's objects go. On Linux: the host's sink
// (VorSetMessageSink), or standard error as vorlune writes them when the host set none
// (message_forwarding.cpp). On Windows: a modal box, or a log line without an interactive
// desktop (message_forwarding_windows.cpp).
#pragma once

#include "vorlune/message.h"

namespace vorlune::component {

// The sink every object of the library is created with. Each object holds it itself rather
// than the library setting its process-wide default sink: that default lives as long as the
// process, and so would outlive a library that activation unloads and loads again.
MessageSink HostMessageSink() noexcept;

}  // namespace vorlune::component
