// VorRegisterServer and VorUnregisterServer: a server's registry entries written to and removed
// from the user's registry file.
#include "platform/platform_error.h"
#include "platform/registry_file.h"
#include "platform/server_registration.h"

VORLUNE_PLATFORM_API HRESULT VorRegisterServer(const VorServerDescription* server) {
  using namespace vorlune::platform;
  return GuardedCall([&] {
    if (server == nullptr) return Fail(E_INVALIDARG, "no server description");
    ServerEntries(*server);  // refuse a bad description before touching the registry
    UpdateRegistry(RegistryPath(),
                   [&](RegistryDocument& registry) { AddServer(registry, *server); });
    return S_OK;
  });
}

VORLUNE_PLATFORM_API HRESULT VorUnregisterServer(const VorServerDescription* server) {
  using namespace vorlune::platform;
  return GuardedCall([&] {
    if (server == nullptr) return Fail(E_INVALIDARG, "no server description");
    ServerEntries(*server);
    UpdateRegistry(RegistryPath(),
                   [&](RegistryDocument& registry) { RemoveServer(registry, *server); });
    return S_OK;
  });
}
