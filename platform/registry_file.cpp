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
#include <utility>

#include "platform/platform_error.h"

namespace vorlune::platform {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTrustReason =
    "refusing to use it, since whoever can write it decides which code clients load";

std::string Describe(const fs::path& file) {
  return "the registry " + file.string();
}

[[noreturn]] void ThrowSystemError(HRESULT code, const std::string& what, int error) {
  throw PlatformError(code, what + ": " + std::strerror(error));
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const noexcept { return fd_; }
  // Closes now and reports the error close gives (a delayed write failure shows up here).
  int Close() noexcept {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

std::string OctalMode(mode_t mode) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04o", static_cast<unsigned>(mode & 07777));
  return buffer;
}

// The checks that keep other users from choosing the code that activation loads.
void CheckTrusted(const struct stat& status, const std::string& what) {
  if (!S_ISREG(status.st_mode)) {
    throw PlatformError(E_ACCESSDENIED, what + " is not a regular file; " + kTrustReason);
  }
  if (status.st_uid != ::geteuid()) {
    throw PlatformError(E_ACCESSDENIED, what + " belongs to user id " +
                                            std::to_string(status.st_uid) + ", not to you (id " +
                                            std::to_string(::geteuid()) + "); " + kTrustReason);
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    throw PlatformError(E_ACCESSDENIED, what + " is writable by other users (mode " +
                                            OctalMode(status.st_mode) + "); " + kTrustReason);
  }
}

// The file's bytes, or nullopt when it does not exist.
std::optional<std::string> ReadTrustedText(const fs::path& file) {
  // O_NONBLOCK: a FIFO planted at the path must not hang us before fstat refuses it.
  FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    ThrowSystemError(REGDB_E_READREGDB, Describe(file) + " cannot be opened", errno);
  }
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0) {
    ThrowSystemError(REGDB_E_READREGDB, Describe(file) + " cannot be examined", errno);
  }
  CheckTrusted(status, Describe(file));
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      ThrowSystemError(REGDB_E_READREGDB, Describe(file) + " cannot be read", errno);
    }
    text.append(buffer, static_cast<std::size_t>(got));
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

// Creates the missing directories above `file`, private to the user.
void EnsureParentDirectory(const fs::path& file) {
  const fs::path parent = file.parent_path();
  std::error_code error;
  if (parent.empty() || fs::is_directory(parent, error)) return;
  fs::path partial;
  for (const fs::path& part : parent) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot create the directory " + partial.string(),
                       errno);
    }
  }
}

// Writes go to the file a symbolic link leads to, so that the link stays a link.
fs::path WriteTarget(const fs::path& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) throw PlatformError(REGDB_E_WRITEREGDB, "cannot locate " + path.string());
  if (fs::is_symlink(absolute, error)) {
    const fs::path resolved = fs::weakly_canonical(absolute, error);
    if (error) throw PlatformError(REGDB_E_WRITEREGDB, "cannot follow the link " + path.string());
    return resolved;
  }
  return absolute;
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
  CheckTrusted(status, "the registry lock " + lock_file.string());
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

void PauseForTestIfAsked() {
  const char* marker = std::getenv("VORLUNE_TEST_PAUSE_BEFORE_RENAME");
  if (marker == nullptr || *marker == '\0') return;
  const int fd = ::open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  // Long enough for a test to kill the writer here; bounded so a stray variable cannot hang a
  // real registration for good.
  ::sleep(30);
}

// Puts `text` at `target` so that a crash at any moment leaves the old file or the new one:
// the new bytes reach the disk under another name before one rename swaps them in.
void ReplaceFile(const fs::path& target, const std::string& text) {
  const fs::path temporary = target.string() + ".new";
  // Only the lock holder touches the temporary name; what a crashed writer left goes first, and
  // O_EXCL | O_NOFOLLOW make sure we write a fresh file of our own.
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) {
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot remove " + temporary.string(), errno);
  }
  FileDescriptor fd(::open(temporary.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
  if (fd.get() < 0) {
    ThrowSystemError(REGDB_E_WRITEREGDB, "cannot create " + temporary.string(), errno);
  }
  try {
    // The umask may have taken bits away, never added; 0600 is what the file must have.
    if (::fchmod(fd.get(), 0600) != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot set the mode of " + temporary.string(), errno);
    }
    WriteAll(fd.get(), text, temporary);
    if (::fsync(fd.get()) != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot flush " + temporary.string(), errno);
    }
    if (const int error = fd.Close(); error != 0) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot write " + temporary.string(), error);
    }
    PauseForTestIfAsked();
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

fs::path RegistryPath() {
  if (const char* chosen = std::getenv("VORLUNE_REGISTRY"); chosen != nullptr && *chosen != '\0') {
    return fs::path(chosen);
  }
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    return fs::path(data) / "vorlune" / "registry";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return fs::path(home) / ".local" / "share" / "vorlune" / "registry";
  }
  throw PlatformError(REGDB_E_READREGDB,
                      "no registry location: set VORLUNE_REGISTRY, XDG_DATA_HOME or HOME");
}

RegistryDocument ReadRegistry(const fs::path& path) {
  const std::optional<std::string> text = ReadTrustedText(path);
  return text ? ParseOrRefuse(*text, path) : RegistryDocument();
}

bool UpdateRegistry(const fs::path& path, const std::function<void(RegistryDocument&)>& edit) {
  const fs::path target = WriteTarget(path);
  EnsureParentDirectory(target);
  const FileDescriptor lock = LockExclusively(target.string() + ".lock");
  const std::optional<std::string> text = ReadTrustedText(target);
  const RegistryDocument before = text ? ParseOrRefuse(*text, target) : RegistryDocument();
  RegistryDocument after = before;
  edit(after);
  if (after == before) return false;
  if (after == RegistryDocument()) {
    // Nothing but the standard heading is left: no file is the same registry, and removing it
    // makes registering and unregistering again leave the directory as it was. Writers wait on
    // the lock file, which stays, so none can be left holding a lock on a removed registry.
    if (::unlink(target.c_str()) != 0 && errno != ENOENT) {
      ThrowSystemError(REGDB_E_WRITEREGDB, "cannot remove " + target.string(), errno);
    }
    return true;
  }
  ReplaceFile(target, after.Serialize());
  return true;
}

}  // namespace vorlune::platform
