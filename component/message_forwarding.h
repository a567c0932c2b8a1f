// Message boxes of a component library's objects go to the host's sink (VorSetMessageSink),
// or to standard error as vorlune writes them when the host set none.
#pragma once

#include "vorlune/message.h"

namespace vorlune::component {

// The sink every object of the library is created with. Each object holds it itself rather
// than the library setting its process-wide default sink: that default lives as long as the
// process, and so would outlive a library that activation unloads and loads again.
MessageSink HostMessageSink() noexcept;

}  // namespace vorlune::component
