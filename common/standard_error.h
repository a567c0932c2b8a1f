// The one raw write to standard error that the built-in message printer makes; one file per
// platform, as writing to a descriptor that may be a closed pipe differs between them.
#pragma once

#include <cstddef>

namespace vorlune {

// Writes all of `data` to standard error, as one write where the platform allows. Errors are
// ignored; never throws and never ends the process.
void WriteToStderr(const char* data, std::size_t size) noexcept;

}  // namespace vorlune
