// The library file this code runs in, on Windows: its module handle, kept by DllMain, and its
// path, where registration points the class and where the type library is loaded from.
#pragma once

#include <string>

#include "component/com_platform.h"

namespace vorlune::component {

HMODULE ThisModule() noexcept;

// The full path of this library file; empty when the platform cannot tell (GetLastError says
// why). Throws std::bad_alloc.
std::wstring ThisModulePath();

}  // namespace vorlune::component
