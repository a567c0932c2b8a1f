/*
 * Parses each registry afresh on every call, the user's before the system's, and returns a copy of
 * the first default value found for the key.
 */
#include "platform/registry_lookup.h"

#include <filesystem>

#include "platform/guid_text.h"
#include "platform/registry_file.h"

namespace vorlune::platform {

std::optional<std::string> FindRegistered(std::string_view key) {
  for (const std::optional<std::filesystem::path>& path :
       {UserRegistryPath(), std::optional(RegistryPath(RegistryScope::kSystem))}) {
    if (!path) continue;
    const RegistryDocument registry = ReadRegistry(*path);
    // An entry that is present but empty still counts as found.
    if (const std::string* value = registry.FindValue(key, kDefaultValueName)) return *value;
  }
  return std::nullopt;
}

std::optional<std::string> FindRegisteredServer(const GUID& clsid) {
  return FindRegistered("CLSID\\" + FormatGuid(clsid) + "\\InprocServer32");
}

}  // namespace vorlune::platform
