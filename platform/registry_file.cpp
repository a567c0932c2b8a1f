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

// The bytes of the file `name` in `directory` (AT_FDCWD for a path), shown as `file`, or
// nullopt when it does not exist. Its way there has been checked: no link in it and every
// directory on it trusted, so whatever file is there now (a writer may have renamed a new one
// in) was put there by root or the user; the file opened is checked itself.
std::optional<std::string> ReadTrustedText(int directory, const char* name, const fs::path& file,
                                           HRESULT failure_code) {
  // O_NONBLOCK: a FIFO planted at the path must not hang us before fstat refuses it.
  FileDescriptor fd(
      ::openat(directory, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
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

// Opens `directory` (absolute, without links) one name at a time from "/", each relative to
// the one before with O_NOFOLLOW and checked as the path walk checked it, and creates the
// missing ones with `mode`: a link or a foreign directory put on the way since the walk is
// refused, not followed, so nothing is ever created where someone else chose.
FileDescriptor OpenCheckedDirectory(const fs::path& directory, mode_t mode,
                                    const TrustSubject& subject) {
  constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  fs::path walked = "/";
  const auto refuse = [&] {
    // ELOOP or ENOTDIR: something other than a directory took the place the walk checked.
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot open the directory " + walked.string(), errno);
  };
  FileDescriptor current(::open("/", kFlags));
  if (current.get() < 0) refuse();
  const fs::path names = directory.relative_path();
  for (auto part = names.begin();; ++part) {
    struct stat status {};
    if (::fstat(current.get(), &status) != 0) refuse();
    CheckTrustedDirectory(status, walked, subject);
    if (part == names.end()) return current;
    walked /= *part;
    int next = ::openat(current.get(), part->c_str(), kFlags);
    if (next < 0 && errno == ENOENT) {
      if (::mkdirat(current.get(), part->c_str(), mode) != 0 && errno != EEXIST) {
        ThrowSystemError(REGDB_E_WRITEREGDB, "cannot create the directory " + walked.string(),
                         errno);
      }
      next = ::openat(current.get(), part->c_str(), kFlags);
      // The umask may have taken bits away: a system registry must stay readable by all.
      if (next >= 0) ::fchmod(next, mode);
    }
    if (next < 0) refuse();
    current = FileDescriptor(next);
  }
}

// The lock file `name` in `directory`, shown as `lock_file`, created when missing.
FileDescriptor LockExclusively(int directory, const std::string& name, const fs::path& lock_file) {
  FileDescriptor fd(::openat(directory, name.c_str(),
                             O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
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

// Puts `text` in the file `name` of `directory` (shown as `target`) so that a crash at any
// moment leaves the old file or the new one: the new bytes reach the disk under another name
// before one rename swaps them in.
void ReplaceFile(int directory, const std::string& name, const fs::path& target,
                 const std::string& text, mode_t mode) {
  const std::string temporary_name = name + ".new";
  const fs::path temporary = target.string() + ".new";
  // Only the lock holder touches the temporary name; what a crashed writer left goes first, and
  // O_EXCL | O_NOFOLLOW make sure we write a fresh file of our own.
  if (::unlinkat(directory, temporary_name.c_str(), 0) != 0 && errno != ENOENT) {
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot remove " + temporary.string(), errno);
  }
  FileDescriptor fd(::openat(directory, temporary_name.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY,
                             mode));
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
    if (::renameat(directory, temporary_name.c_str(), directory, name.c_str()) != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot replace " + target.string(), errno);
    }
  } catch (...) {
    ::unlinkat(directory, temporary_name.c_str(), 0);
    throw;
  }
  // The rename itself reaches the disk with the directory; a file system that cannot flush a
  // directory still has a complete file under one of the two names.
  ::fsync(directory);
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
  if (scope == RegistryScope::kSystem) {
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
  if (!target.file) return RegistryDocument();
  const std::optional<std::string> text =
      ReadTrustedText(AT_FDCWD, target.path.c_str(), target.path, REGDB_E_READREGDB);
  return text ? ParseOrRefuse(*text, target.path) : RegistryDocument();
}

bool UpdateRegistry(const fs::path& path, const std::function<void(RegistryDocument&)>& edit,
                    RegistryScope scope) {
  // Writes go to the file a symbolic link leads to, so that the link stays a link.
  const ResolvedPath target = ResolveTrustedPath(path, RegistrySubject(path), REGDB_E_WRITEREGDB);
  // An edit that changes nothing creates nothing: not the directories, not the lock.
  {
    RegistryDocument unlocked = ReadRegistry(target.path);
    const RegistryDocument before = unlocked;
    edit(unlocked);
    if (unlocked == before) return false;
  }
  const bool shared = scope == RegistryScope::kSystem;
  // From here on every name is taken relative to the directory opened and checked: what the
  // path walk saw cannot be swapped for a link before the lock or the file is created.
  const FileDescriptor directory =
      OpenCheckedDirectory(target.path.parent_path(), shared ? 0755 : 0700, RegistrySubject(path));
  const std::string name = target.path.filename().string();
  const FileDescriptor lock =
      LockExclusively(directory.get(), name + ".lock", target.path.string() + ".lock");
  // Under the lock the file is what the last writer left: look again.
  const std::optional<std::string> text =
      ReadTrustedText(directory.get(), name.c_str(), target.path, REGDB_E_WRITEREGDB);
  const RegistryDocument before = text ? ParseOrRefuse(*text, target.path) : RegistryDocument();
  RegistryDocument after = before;
  edit(after);
  if (after == before) return false;
  if (after == RegistryDocument()) {
    // Nothing but the standard heading is left: no file is the same registry, and removing it
    // makes registering and unregistering again leave the directory as it was. Writers wait on
    // the lock file, which stays, so none can be left holding a lock on a removed registry.
    if (::unlinkat(directory.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot remove " + target.path.string(), errno);
    }
    return true;
  }
  ReplaceFile(directory.get(), name, target.path, after.Serialize(), shared ? 0644 : 0600);
  return true;
}

}  // namespace vorlune::platform
