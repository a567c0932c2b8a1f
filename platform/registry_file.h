// The per-user registry file: where it is, reading it only when it is safe to trust, and
// changing it under an exclusive lock with an atomic replace.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/registry_document.h"

namespace vorlune::platform {

// The user's registry, consulted first, and the system's, consulted after it and written by
// root for every user.
enum class RegistryScope { kUser, kSystem };

// kUser: VORLUNE_REGISTRY when set and not empty; else $XDG_DATA_HOME/vorlune/registry, with
// $HOME/.local/share when XDG_DATA_HOME is unset or relative. Throws PlatformError
// (REGDB_E_READREGDB) when neither variable gives a location.
// kSystem: VORLUNE_SYSTEM_REGISTRY when set and not empty, else the path built in (CMake's
// VORLUNE_SYSTEM_REGISTRY, /etc/vorlune/registry by default). The variable chooses no more
// than VORLUNE_REGISTRY can: the file it names passes the same trust checks.
// Both ignore the environment in a set-user-ID or set-group-ID process (secure_getenv).
std::filesystem::path RegistryPath(RegistryScope scope = RegistryScope::kUser);

// The user's registry as RegistryPath gives it; nullopt where that throws (no variable gives a
// location), for readers that then go on to the system's registry.
std::optional<std::filesystem::path> UserRegistryPath();

// The registry at `path`; a document without keys when the file does not exist. Throws
// PlatformError: E_ACCESSDENIED when the path is not trusted (platform/path_trust.h: a file,
// directory or link on its way that someone other than root or the effective user owns or can
// write); REGDB_E_INVALIDVALUE when it is larger than 4 MiB or not a registry
// (RegistryDocument::Parse, which stops at the first bad line); REGDB_E_READREGDB when it
// cannot be read.
RegistryDocument ReadRegistry(const std::filesystem::path& path);

// Changes the registry at `path`: reads it as ReadRegistry does and lets `edit` change a copy;
// when that changes nothing, returns false having created nothing (no directory, no lock).
// Otherwise takes the exclusive lock "<path>.lock" (waiting for other writers), reads and edits
// again, and, when the document changed, writes it to "<path>.new" (flushed to disk) and renames
// that over `path`. A missing file is created with its missing parent directories; a file left
// with nothing but the standard heading is removed. Modes: 0600 and directories 0700 for the
// user's registry, 0644 and 0755 for the system's (readable by every user). When `path` is a
// symbolic link, also one whose target does not exist yet, the file it leads to is written.
// The directories, the lock and the file are opened and created relative to directories
// opened one by one without following links and checked again, so a link or a foreign directory
// put on the way after the check is refused (REGDB_E_WRITEREGDB) before anything is created.
// Returns whether the file changed. Throws PlatformError as ReadRegistry does (the file is then
// left untouched), REGDB_E_WRITEREGDB when locking, writing or renaming fails (the old file
// stays), and whatever `edit` throws (nothing is written then).
bool UpdateRegistry(const std::filesystem::path& path,
                    const std::function<void(RegistryDocument&)>& edit,
                    RegistryScope scope = RegistryScope::kUser);

}  // namespace vorlune::platform
