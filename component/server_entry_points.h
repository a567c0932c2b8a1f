// The four entry points that every component library exports are written once, in
// server_exports.cpp, which each library compiles in; each version's server file says through
// ThisServer() which class they serve.
#pragma once

#include <cstddef>
#include <string_view>

#include "component/class_factory.h"
#include "component/com_platform.h"
#include "component/type_library.h"

namespace vorlune::component {

// What one component library serves: its type library (class, identities, registration) and
// how its objects are made.
struct ServerDescription {
  const TypeLibraryDescription& library;
  CreateObjectFunction create;
};

// Defined by each version's server file, once per library.
const ServerDescription& ThisServer() noexcept;

// DllGetClassObject: the class object of `library`'s class, creating objects with `create`.
HRESULT GetServerClassObject(const TypeLibraryDescription& library, CreateObjectFunction create,
                             REFCLSID clsid, REFIID iid, void** object) noexcept;

// A ResultReceiver that makes the converter's words a new BSTR in *static_cast<BSTR*>(context),
// freeing the one held there: one allocation and one copy, with no text in between. Returns
// false, leaving NULL, when the BSTR cannot be made: out of memory, or longer than a BSTR's
// UINT length can count (never cut to fit).
bool StorePieces(void* context, const std::u16string_view* pieces, std::size_t count) noexcept;

}  // namespace vorlune::component
