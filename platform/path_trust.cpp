/*
 * Walks a path one component at a time from "/", checking the owner and mode of each entry before
 * relying on it. ResolveTrustedPath keeps the part already resolved in Walk::current and the
 * components still to come in Walk::pending; FollowLink feeds a link's target back into that list,
 * so targets pass the same checks as the path itself. The walk ends at a trusted regular file, at
 * a missing entry or with a PlatformError. The two Check functions work on a stat result alone, so
 * they also serve callers that hold an open descriptor.
 */
#include "platform/path_trust.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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
  // The mask drops the file type bits: mode 0100664 prints as "0664". Four digits and the
  // terminator fit the buffer.
  std::snprintf(buffer, sizeof buffer, "%04o", static_cast<unsigned>(mode & 07777));
  return buffer;
}

std::string OwnerProblem(const struct stat& status) {
  return "belongs to user id " + std::to_string(status.st_uid) + ", neither you (id " +
         std::to_string(::geteuid()) + ") nor root";
}

[[noreturn]] void Refuse(const TrustSubject& subject, const fs::path& entry,
                         const std::string& problem) {
  throw PlatformError(E_ACCESSDENIED,
                      subject.what + ": " + entry.string() + " " + problem + "; " + subject.reason);
}

}  // namespace

void CheckTrustedDirectory(const struct stat& status, const fs::path& directory,
                           const TrustSubject& subject) {
  if (!IsTrustedOwner(status.st_uid)) Refuse(subject, directory, OwnerProblem(status));
  const bool others_write = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  // Mode 0775 is refused here, while 1777 passes because its sticky bit is set.
  if (others_write && (status.st_mode & S_ISVTX) == 0) {
    Refuse(subject, directory,
           "is a directory that other users can write (mode " + OctalMode(status.st_mode) + ")");
  }
}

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

namespace {

// The path walked so far and what is left of it, first component last, so that a link's target
// can be pushed on.
struct Walk {
  fs::path current = "/";  // resolved: no link in it, every directory trusted
  std::vector<fs::path> pending;
  int links = 0;
};

// `pending` joined onto `next`, for an entry that does not exist yet.
fs::path RestOfPath(fs::path next, std::vector<fs::path>& pending) {
  // Nothing below a missing entry can be a link, so ".." may be resolved on the text alone:
  // "/srv/new" with "..", "x" left gives "/srv/x".
  while (!pending.empty()) {
    next /= pending.back();
    pending.pop_back();
  }
  return next.lexically_normal();
}

// Replaces the trusted link `link` in the walk by its target.
void FollowLink(Walk& walk, const fs::path& link, const TrustSubject& subject,
                HRESULT failure_code) {
  // The count covers the whole walk, not one chain of links, so the 41st link throws wherever it
  // is met.
  if (++walk.links > kMostLinksFollowed) {
    throw PlatformError(failure_code,
                        subject.what + ": too many symbolic links at " + link.string());
  }
  std::error_code error;
  const fs::path target = fs::read_symlink(link, error);
  if (error) {
    throw PlatformError(failure_code, subject.what + ": cannot read the link " + link.string());
  }
  // A relative target starts from the link's own directory, which `current` still is, because the
  // caller does not advance it for a link.
  if (target.is_absolute()) walk.current = "/";
  const fs::path relative = target.relative_path();
  // The pieces go on in reverse, since the walk takes from the back: for the target "lib/x.so" it
  // pushes "x.so", then "lib", and "lib" is examined next.
  const std::vector<fs::path> pieces(relative.begin(), relative.end());
  walk.pending.insert(walk.pending.end(), pieces.rbegin(), pieces.rend());
}

}  // namespace

ResolvedPath ResolveTrustedPath(const fs::path& path, const TrustSubject& subject,
                                HRESULT failure_code) {
  const std::string& what = subject.what;
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  if (error) throw PlatformError(failure_code, what + ": cannot locate " + path.string());
  Walk walk;
  // Each part is put in front of the earlier ones, so "/srv/reg" becomes {"reg", "srv"} and "srv"
  // is taken first.
  for (const fs::path& part : absolute.relative_path())
    walk.pending.insert(walk.pending.begin(), part);
  struct stat status {};
  if (::lstat("/", &status) != 0) throw PlatformError(failure_code, what + ": cannot examine /");
  // The loop examines only named components, so the root needs its own check.
  CheckTrustedDirectory(status, walk.current, subject);
  while (!walk.pending.empty()) {
    const fs::path part = walk.pending.back();
    walk.pending.pop_back();
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      walk.current = walk.current.parent_path();  // it holds no link: ".." is its parent
      continue;
    }
    const fs::path next = walk.current / part;
    // lstat reports on the link itself; stat would follow it and hide it from the checks below.
    if (::lstat(next.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        throw PlatformError(
            failure_code, what + ": cannot examine " + next.string() + ": " + std::strerror(errno));
      }
      return {RestOfPath(next, walk.pending), std::nullopt};
    }
    if (S_ISLNK(status.st_mode)) {
      if (!IsTrustedOwner(status.st_uid)) {
        Refuse(subject, next, "is a symbolic link that " + OwnerProblem(status));
      }
      FollowLink(walk, next, subject, failure_code);
    } else if (!walk.pending.empty()) {
      // With components still pending, this entry must be a directory to be walked through.
      if (!S_ISDIR(status.st_mode)) {
        throw PlatformError(failure_code, what + ": " + next.string() + " is not a directory");
      }
      CheckTrustedDirectory(status, next, subject);
      walk.current = next;
    } else {
      CheckTrustedFile(status, next, subject);
      return {next, status};
    }
  }
  // Reached when the last component taken was ".", ".." or empty, so that the path ends at a
  // directory: for "/srv/" the walk enters "srv", skips the empty part and finds nothing left.
  Refuse(subject, walk.current, "is not a regular file");
}

}  // namespace vorlune::platform
