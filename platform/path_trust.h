// Whether a path can be trusted to hold what its owner put there: whoever can change a file, a
// directory on its way or a symbolic link it passes through decides what the path leads to,
// and so, for the registry and the libraries it names, which code clients run.
//
// Trusted owners are root and the effective user. A directory is trusted when a trusted owner
// has it and neither its group nor others may write it, unless it has the sticky bit (as /tmp:
// nobody can then rename or remove another's entries). A symbolic link is trusted when a
// trusted owner has it (its own mode means nothing); a file when it is a regular file of a
// trusted owner that its group and others may not write.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "vorlune/automation.h"

namespace vorlune::platform {

// Where a path leads after following every symbolic link, each checked on the way.
struct ResolvedPath {
  std::filesystem::path path;       // absolute, no symbolic link and no "." or ".." in it
  std::optional<struct stat> file;  // lstat of `path`; nullopt when nothing is there yet
};

// What is being checked, for the messages: "<what>: <entry> <problem>; <reason>", e.g. what
// "the registry /home/ana/reg", reason "refusing to use it, since ...".
struct TrustSubject {
  std::string what;
  std::string reason;
};

// Resolves `path` (absolute, or relative to the current directory) component by component,
// refusing with PlatformError(E_ACCESSDENIED) any directory
// or link on the way that is not trusted and a final entry that is not a trusted file. A
// missing entry ends the walk: `file` is then empty and the rest of the path is taken as it is
// written. Other failures (a loop of links, an unreadable directory) throw PlatformError with
// `failure_code`.
ResolvedPath ResolveTrustedPath(const std::filesystem::path& path, const TrustSubject& subject,
                                HRESULT failure_code);

// The same file checks for a file already opened: throws PlatformError(E_ACCESSDENIED).
void CheckTrustedFile(const struct stat& status, const std::filesystem::path& file,
                      const TrustSubject& subject);

// The same directory checks for a directory already opened: throws
// PlatformError(E_ACCESSDENIED).
void CheckTrustedDirectory(const struct stat& status, const std::filesystem::path& directory,
                           const TrustSubject& subject);

// True for root and the effective user.
bool IsTrustedOwner(uid_t owner) noexcept;

}  // namespace vorlune::platform
