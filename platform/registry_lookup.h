// Finding what is registered as activation finds it: in the user's registry first, then in the
// system's, so that anything reporting what activation used reads the same entry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "vorlune/automation.h"

namespace vorlune::platform {

// The default value of `key` in the user's registry, else in the system's; nullopt when neither
// holds it. Without a user registry location (no HOME, as for a service) only the system's is
// read, so such a process still finds what root registered. Throws PlatformError as
// ReadRegistry does for a registry that is not trusted or cannot be read.
std::optional<std::string> FindRegistered(std::string_view key);

// The library registered as the in-process server of `clsid` ("CLSID\{...}\InprocServer32"), as
// FindRegistered finds it; the path as written, checked by nothing here.
std::optional<std::string> FindRegisteredServer(const GUID& clsid);

}  // namespace vorlune::platform
