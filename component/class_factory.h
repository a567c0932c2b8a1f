// The class object that DllGetClassObject hands out: it creates the library's objects and takes
// the LockServer locks.
#pragma once

#include "component/com_platform.h"

namespace vorlune::component {

// Creates a new object and asks it for `iid` (IClassFactory::CreateInstance without the outer
// object).
using CreateObjectFunction = HRESULT (*)(REFIID iid, void** object);

// A new class object whose CreateInstance calls `create`, asked for `iid` (IID_IClassFactory or
// IID_IUnknown; E_NOINTERFACE otherwise). A live class object keeps the library loaded.
// E_POINTER for a NULL `object`, E_OUTOFMEMORY.
HRESULT GetClassFactory(CreateObjectFunction create, REFIID iid, void** object) noexcept;

}  // namespace vorlune::component
