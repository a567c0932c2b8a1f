// The bodies of the four entry points that every component library exports; each version's
// server file defines the exports with its own identities and calls these.
#pragma once

#include <string_view>

#include "component/class_factory.h"
#include "component/com_platform.h"
#include "component/type_library.h"

namespace vorlune::component {

// DllGetClassObject: the class object of `library`'s class, creating objects with `create`.
HRESULT GetServerClassObject(const TypeLibraryDescription& library, CreateObjectFunction create,
                             REFCLSID clsid, REFIID iid, void** object) noexcept;

// A converter's text result as a new BSTR in *result (E_OUTOFMEMORY when it cannot be made).
HRESULT StoreText(std::u16string_view text, BSTR* result) noexcept;

}  // namespace vorlune::component
