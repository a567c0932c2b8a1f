#include "platform/registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "platform/file_descriptor.h"
#include "platform/path_trust.h"
#include "platform/platform_error.h"

namespace vorlune::platform {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMostRegistryBytes = std::size_t{4} << 20;

constexpr const char* kTrustReason =
    "refusing to use it, since whoever can write it decides which code clients load";

std::string Describe(const fs::path& file) {
  return "the registry " + file.string();
}

[[noreturn]] void ThrowSystemError(HRESULT code, const std::string& what, int error) {
  throw PlatformError(code, what + ": " + std::strerror(error));
}

TrustSubject RegistrySubject(const fs::path& file) {
  return {Describe(file), kTrustReason};
}

// The file's bytes, or nullopt when it does not exist. `target` has been resolved: no link in
// it and every directory on its way trusted, so whatever file is there now (a writer may have
// renamed a new one in) was put there by root or the user; the file opened is checked itself.
std::optional<std::string> ReadTrustedText(const ResolvedPath& target, HRESULT failure_code) {
  if (!target.file) return std::nullopt;
  const fs::path& file = target.path;
  // O_NONBLOCK: a FIFO planted at the path must not hang us before fstat refuses it.
  FileDescriptor fd(
      ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowSystemError(failure_code, Describe(file) + " cannot be opened", errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    ThrowSystemError(failure_code, Describe(file) + " cannot be examined", errno);
  }
  CheckTrustedFile(status, file, RegistrySubject(file));
  // A registry holds a few keys per class; anything far larger is not one, and is refused
  // before it is read rather than after it filled memory.
  if (status.st_size > static_cast<off_t>(kMostRegistryBytes)) {
    throw PlatformError(REGDB_E_INVALIDVALUE, Describe(file) + " is larger than " +
                                                  std::to_string(kMostRegistryBytes >> 20) +
                                                  " MiB; refusing to use or overwrite it");
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(failure_code, Describe(file) + " cannot be read", errno);
    }
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > kMostRegistryBytes) {
      throw PlatformError(REGDB_E_INVALIDVALUE,
                          Describe(file) + " grew beyond its size limit while being read");
    }
  }
  return text;
}

RegistryDocument ParseOrRefuse(const std::string& text, const fs::path& file) {
  try {
    return RegistryDocument::Parse(text);
  } catch (const RegistrySyntaxError& error) {
    throw PlatformError(REGDB_E_INVALIDVALUE, Describe(file) + " is not a registry file (" +
                                                  error.what() +
                                                  "); refusing to use or overwrite it");
  }
}

// Creates the missing directories above `file` with `mode`.
void EnsureParentDirectory(const fs::path& file, mode_t mode) {
  const fs::path parent = file.parent_path();
  std::error_code error;
  if (parent.empty() || fs::is_directory(parent, error)) return;
  fs::path partial;
  for (const fs::path& part : parent) {
    partial /= part;
    if (::mkdir(partial.c_str(), mode) == 0) {
      // The umask may have taken bits away: a system registry must stay readable by all.
      ::chmod(partial.c_str(), mode);
    } else if (errno != EEXIST) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot create the directory " + partial.string(),
                       errno);
    }
  }
}

FileDescriptor LockExclusively(const fs::path& lock_file) {
  FileDescriptor fd(
      ::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
  if (fd.get() < 0) {
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot open the registry lock " + lock_file.string(),
                     errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot examine " + lock_file.string(), errno);
  }
  CheckTrustedFile(status, lock_file, {"the registry lock " + lock_file.string(), kTrustReason});
  while (::flock(fd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot lock " + lock_file.string(), errno);
    }
  }
  return fd;
}

void WriteAll(int fd, std::string_view bytes, const fs::path& file) {
  while (!bytes.empty()) {
    const ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot write " + file.string(), errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

// Puts `text` at `target` so that a crash at any moment leaves the old file or the new one:
// the new bytes reach the disk under another name before one rename swaps them in.
void ReplaceFile(const fs::path& target, const std::string& text, mode_t mode) {
  const fs::path temporary = target.string() + ".new";
  // Only the lock holder touches the temporary name; what a crashed writer left goes first, and
  // O_EXCL | O_NOFOLLOW make sure we write a fresh file of our own.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot remove " + temporary.string(), errno);
  }
  FileDescriptor fd(::open(temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode));
  if (fd.get() < 0) {
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot create " + temporary.string(), errno);
  }
  try {
    // The umask may have taken bits away, never added; `mode` is what the file must have.
    if (::fchmod(fd.get(), mode) != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot set the mode of " + temporary.string(), errno);
    }
    WriteAll(fd.get(), text, temporary);
    if (::fsync(fd.get()) != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot flush " + temporary.string(), errno);
    }
    if (const int error = fd.Close(); error != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot write " + temporary.string(), error);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot replace " + target.string(), errno);
    }
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
  // The rename itself reaches the disk with the directory; a file system that cannot flush a
  // directory still has a complete file under one of the two names.
  FileDescriptor directory(
      ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace

std::optional<fs::path> UserRegistryPath() {
  if (const char* chosen = ::secure_getenv("VORLUNE_REGISTRY");
      chosen != nullptr && *chosen != '\0') {
    return fs::path(chosen);
  }
  if (const char* data = ::secure_getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return fs::path(data) / "vorlune" / "registry";
  }
  if (const char* home = ::secure_getenv("HOME"); home != nullptr && home[0] == '/') {
    return fs::path(home) / ".local" / "share" / "vorlune" / "registry";
  }
  return std::nullopt;
}

fs::path RegistryPath(RegistryScope scope) {
  if (scope == RegistryScope::system) {
    if (const char* chosen = ::secure_getenv("VORLUNE_SYSTEM_REGISTRY");
        chosen != nullptr && *chosen != '\0') {
      return fs::path(chosen);
    }
    return fs::path(VORLUNE_SYSTEM_REGISTRY);
  }
  if (std::optional<fs::path> user = UserRegistryPath()) return *std::move(user);
  throw PlatformError(REGDB_E_READREGDB,
                      "no registry location: set VORLUNE_REGISTRY, XDG_DATA_HOME or HOME");
}

RegistryDocument ReadRegistry(const fs::path& path) {
  const ResolvedPath target = ResolveTrustedPath(path, RegistrySubject(path), REGDB_E_READREGDB);
  const std::optional<std::string> text = ReadTrustedText(target, REGDB_E_READREGDB);
  return text ? ParseOrRefuse(*text, target.path) : RegistryDocument();
}

bool UpdateRegistry(const fs::path& path, const std::function<void(RegistryDocument&)>& edit,
                    RegistryScope scope) {
  // Writes go to the file a symbolic link leads to, so that the link stays a link.
  const ResolvedPath target = ResolveTrustedPath(path, RegistrySubject(path), REGDB_E_WRITEREGDB);
  const auto read = [&](const ResolvedPath& where) {
    const std::optional<std::string> text = ReadTrustedText(where, REGDB_E_WRITEREGDB);
    return text ? ParseOrRefuse(*text, where.path) : RegistryDocument();
  };
  // An edit that changes nothing creates nothing: not the directories, not the lock.
  {
    RegistryDocument unlocked = read(target);
    const RegistryDocument before = unlocked;
    edit(unlocked);
    if (unlocked == before) return false;
  }
  const bool shared = scope == RegistryScope::system;
  EnsureParentDirectory(target.path, shared ? 0755 : 0700);
  const FileDescriptor lock = LockExclusively(target.path.string() + ".lock");
  // Under the lock the file is what the last writer left: look again.
  const ResolvedPath locked =
      ResolveTrustedPath(target.path, RegistrySubject(path), REGDB_E_WRITEREGDB);
  const RegistryDocument before = read(locked);
  RegistryDocument after = before;
  edit(after);
  if (after == before) return false;
  if (after == RegistryDocument()) {
    // Nothing but the standard heading is left: no file is the same registry, and removing it
    // makes registering and unregistering again leave the directory as it was. Writers wait on
    // the lock file, which stays, so none can be left holding a lock on a removed registry.
    if (::unlink(locked.path.c_str()) != 0 && errno != ENOENT) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot remove " + locked.path.string(), errno);
    }
    return true;
  }
  ReplaceFile(locked.path, after.Serialize(), shared ? 0644 : 0600);
  return true;
}

}  // namespace vorlune::platform
