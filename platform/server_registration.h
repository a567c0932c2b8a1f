// The registry entries of an in-process server, and how registering and unregistering change a
// registry document.
#pragma once

#include <string>
#include <vector>

#include "platform/registry_document.h"
#include "vorlune/activation.h"

namespace vorlune::platform {

struct RegistryEntry {
  std::string key;
  std::string name;
  std::string data;
};

// The entries VorRegisterServer writes for `server`, in the order they are written. Throws
// PlatformError (E_INVALIDARG) for a missing field, a relative server path or a text with a
// control character; std::bad_alloc.
std::vector<RegistryEntry> ServerEntries(const VorServerDescription& server);

// Adds the entries and points the programmatic identifier at the server's class.
void AddServer(RegistryDocument& registry, const VorServerDescription& server);

// Removes the entries (the identifier only while it leads to this class, pointing it at another
// class that claims it when there is one) and the keys they leave empty. The class's entries go
// only while its InprocServer32 names `server.server_path` (or nothing), the type library's
// only while its path does: a copy registered later from elsewhere keeps its registration.
// Returns false when it left entries for that reason.
bool RemoveServer(RegistryDocument& registry, const VorServerDescription& server);

}  // namespace vorlune::platform
