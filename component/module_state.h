// What keeps a component library loaded: its live objects (class objects included) and the
// locks taken with IClassFactory::LockServer. Each component library has its own counts.
#pragma once

#include "component/com_platform.h"

namespace vorlune::component {

void CountObjectCreated() noexcept;
void CountObjectDestroyed() noexcept;

// LockServer(TRUE) and LockServer(FALSE). Unlocking without a lock held is E_UNEXPECTED and
// changes nothing.
HRESULT LockModule() noexcept;
HRESULT UnlockModule() noexcept;

// DllCanUnloadNow's answer: S_OK when no object lives and no lock is held, else S_FALSE.
HRESULT CanUnloadModule() noexcept;

}  // namespace vorlune::component
