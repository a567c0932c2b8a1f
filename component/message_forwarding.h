// Message boxes of a component library's objects go to the host's sink (VorSetMessageSink),
// or to standard error as vorlune writes them when the host set none.
#pragma once

namespace vorlune::component {

// Makes this library's process-wide default message sink forward as described above. Call it
// before the first object exists; repeated calls do nothing. Never throws.
void ForwardMessagesToHost() noexcept;

}  // namespace vorlune::component
