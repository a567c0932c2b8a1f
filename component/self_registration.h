// DllRegisterServer and DllUnregisterServer: this library's registry entries, at the path it was
// loaded from (Vorlune's registry file on Linux, self_registration.cpp; HKEY_CLASSES_ROOT and
// the registered type library on Windows, self_registration_windows.cpp).
#pragma once

#include "component/type_library.h"

namespace vorlune::component {

// Registers (or unregisters) the class of `library` served by this library file; returns the
// platform's HRESULT. Never throws.
HRESULT RegisterThisServer(const TypeLibraryDescription& library) noexcept;
HRESULT UnregisterThisServer(const TypeLibraryDescription& library) noexcept;

}  // namespace vorlune::component
