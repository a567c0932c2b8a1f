// Loading a component library only from a file that nobody but root or the user can change.
#pragma once

#include <string>

namespace vorlune::platform {

// The library at `path` (absolute, or relative to the current directory), loaded with
// RTLD_NOW | RTLD_LOCAL from the path every link of it resolves to. Refused before anything of
// it runs when the file, a directory on its way or a link it passes through is not trusted
// (platform/path_trust.h): PlatformError(E_ACCESSDENIED). The file is opened and checked, and
// after the load the path must still lead to the file checked; since only root or the user can
// change anything on that path, the file the loader maps is the one checked. CO_E_DLLNOTFOUND
// when there is no file or the loader refuses it. Returns the dlopen handle; `loaded_path`
// receives the resolved path.
void* LoadTrustedLibrary(const std::string& path, std::string& loaded_path);

}  // namespace vorlune::platform
