// DllRegisterServer and DllUnregisterServer: this library's registry entries, at the path it was
// loaded from.
#pragma once

#include "component/type_library.h"

namespace vorlune::component {

// Registers (or unregisters) the class of `library` served by this library file; returns the
// platform's HRESULT. Never throws.
HRESULT RegisterThisServer(const TypeLibraryDescription& library) noexcept;
HRESULT UnregisterThisServer(const TypeLibraryDescription& library) noexcept;

}  // namespace vorlune::component
