#include "platform/path_trust.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/platform_error.h"

namespace vorlune::platform {
namespace {

namespace fs = std::filesystem;

// As the kernel allows (MAXSYMLINKS), so that a loop of links ends.
constexpr int kMostLinksFollowed = 40;

std::string OctalMode(mode_t mode) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04o", static_cast<unsigned>(mode & 07777));
  return buffer;
}

std::string OwnerProblem(const struct stat& status) {
  return "belongs to user id " + std::to_string(status.st_uid) +
         ", neither you (id " + std::to_string(::geteuid()) + ") nor root";
}

[[noreturn]] void Refuse(const TrustSubject& subject, const fs::path& entry,
                         const std::string& problem) {
  throw PlatformError(E_ACCESSDENIED,
                      subject.what + ": " + entry.string() + " " + problem + "; " + subject.reason);
}

void CheckTrustedDirectory(const struct stat& status, const fs::path& directory,
                           const TrustSubject& subject) {
  if (!IsTrustedOwner(status.st_uid)) Refuse(subject, directory, OwnerProblem(status));
  const bool others_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (others_write && (status.st_mode & S_ISVTX) == 0) {
    Refuse(subject, directory,
           "is a directory that other users can write (mode " + OctalMode(status.st_mode) + ")");
  }
}

}  // namespace

bool IsTrustedOwner(uid_t owner) noexcept {
  return owner == 0 || owner == ::geteuid();
}

void CheckTrustedFile(const struct stat& status, const fs::path& file,
                      const TrustSubject& subject) {
  if (!S_ISREG(status.st_mode)) Refuse(subject, file, "is not a regular file");
  if (!IsTrustedOwner(status.st_uid)) Refuse(subject, file, OwnerProblem(status));
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    Refuse(subject, file, "is writable by other users (mode " + OctalMode(status.st_mode) + ")");
  }
}

ResolvedPath ResolveTrustedPath(const fs::path& path, const TrustSubject& subject,
                                HRESULT failure_code) {
  const std::string& what = subject.what;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) throw PlatformError(failure_code, what + ": cannot locate " + path.string());
  // What is left to walk, first component last, so that a link's target can be pushed on.
  std::vector<fs::path> pending;
  for (const fs::path& part : absolute.relative_path()) pending.insert(pending.begin(), part);
  fs::path current = "/";
  struct stat status {};
  if (::lstat("/", &status) != 0) throw PlatformError(failure_code, what + ": cannot examine /");
  CheckTrustedDirectory(status, current, subject);
  int links = 0;
  while (!pending.empty()) {
    const fs::path part = pending.back();
    pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current = current.parent_path();  // `current` holds no link, so ".." is its parent
      continue;
    }
    const fs::path next = current / part;
    if (::lstat(next.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        throw PlatformError(failure_code, what + ": cannot examine " + next.string() + ": " +
                                              std::strerror(errno));
      }
      fs::path rest = next;
      while (!pending.empty()) {
        rest /= pending.back();
        pending.pop_back();
      }
      return {rest.lexically_normal(), std::nullopt};
    }
    if (S_ISLNK(status.st_mode)) {
      if (!IsTrustedOwner(status.st_uid)) {
        Refuse(subject, next, "is a symbolic link that " + OwnerProblem(status));
      }
      if (++links > kMostLinksFollowed) {
        throw PlatformError(failure_code, what + ": too many symbolic links at " + next.string());
      }
      const fs::path target = fs::read_symlink(next, error);
      if (error) throw PlatformError(failure_code, what + ": cannot read the link " + next.string());
      if (target.is_absolute()) current = "/";
      const fs::path relative = target.relative_path();
      const std::vector<fs::path> pieces(relative.begin(), relative.end());
      pending.insert(pending.end(), pieces.rbegin(), pieces.rend());
      continue;
    }
    if (S_ISDIR(status.st_mode) && !pending.empty()) {
      CheckTrustedDirectory(status, next, subject);
      current = next;
      continue;
    }
    if (!pending.empty()) {
      throw PlatformError(failure_code, what + ": " + next.string() + " is not a directory");
    }
    CheckTrustedFile(status, next, subject);
    return {next, status};
  }
  throw PlatformError(E_ACCESSDENIED, subject.what + ": " + current.string() +
                                          " is not a regular file; " + subject.reason);
}

}  // namespace vorlune::platform
