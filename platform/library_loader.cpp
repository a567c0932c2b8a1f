/*
 * Loads a shared library only after its path and its file have passed the trust checks. The path
 * is resolved first, then the file is opened and checked through its descriptor, and only then
 * does dlopen run, because loading already executes the library's initialisers. A last stat
 * compares the path with the file that was checked.
 */
#include "platform/library_loader.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/file_descriptor.h"
#include "platform/path_trust.h"
#include "platform/platform_error.h"

namespace vorlune::platform {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) noexcept {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void* LoadTrustedLibrary(const std::string& path, std::string& loaded_path) {
  const TrustSubject subject{"the library " + path,
                             "refusing to load it, since whoever can change it decides which "
                             "code runs in every client"};
  const ResolvedPath resolved = ResolveTrustedPath(path, subject, CO_E_DLLNOTFOUND);
  const std::string& file = resolved.path.string();
  if (!resolved.file)
    throw PlatformError(CO_E_DLLNOTFOUND, "cannot load " + path + ": no such file");
  // O_NONBLOCK: a FIFO must be refused, not waited on.
  const FileDescriptor fd(
      ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK));
  struct stat opened {};
  if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0) {
    throw PlatformError(CO_E_DLLNOTFOUND, "cannot load " + file + ": " + std::strerror(errno));
  }
  // fstat describes the open file itself, so this check holds for that file whatever its name
  // leads to later.
  CheckTrustedFile(opened, file, subject);
  void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    // Reading the message also clears it, so dlerror is called once and its result kept.
    const char* why = ::dlerror();
    throw PlatformError(CO_E_DLLNOTFOUND, "cannot load " + file + ": " + (why ? why : "unknown"));
  }
  struct stat after {};
  // `fd` is still open, so the checked file's inode number cannot have been reused, and an equal
  // device and inode mean the same file.
  if (::stat(file.c_str(), &after) != 0 || !SameFile(after, opened)) {
    ::dlclose(handle);
    throw PlatformError(E_ACCESSDENIED, subject.what + " was replaced while being loaded");
  }
  loaded_path = file;
  return handle;
}

}  // namespace vorlune::platform
