// The bodies of the four entry points that every component library exports; each version's
// server file defines the exports with its own identities and calls these.
#pragma once

#include <cstddef>
#include <string_view>

#include "component/class_factory.h"
#include "component/com_platform.h"
#include "component/type_library.h"

namespace vorlune::component {

// DllGetClassObject: the class object of `library`'s class, creating objects with `create`.
HRESULT GetServerClassObject(const TypeLibraryDescription& library, CreateObjectFunction create,
                             REFCLSID clsid, REFIID iid, void** object) noexcept;

// A ResultReceiver that makes the converter's words a new BSTR in *static_cast<BSTR*>(context),
// freeing the one held there: one allocation and one copy, with no text in between. Returns
// false, leaving NULL, when the BSTR cannot be made: out of memory, or longer than a BSTR's
// UINT length can count (never cut to fit).
bool StorePieces(void* context, const std::u16string_view* pieces, std::size_t count) noexcept;

}  // namespace vorlune::component
