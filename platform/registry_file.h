// The per-user registry file: where it is, reading it only when it is safe to trust, and
// changing it under an exclusive lock with an atomic replace.
#pragma once

#include <filesystem>
#include <functional>

#include "platform/registry_document.h"

namespace vorlune::platform {

// VORLUNE_REGISTRY when set and not empty; else $XDG_DATA_HOME/vorlune/registry, with
// $HOME/.local/share when XDG_DATA_HOME is unset or relative. Throws PlatformError
// (REGDB_E_READREGDB) when neither variable gives a location.
std::filesystem::path RegistryPath();

// The registry at `path`; a document without keys when the file does not exist. Throws
// PlatformError: E_ACCESSDENIED when the file is not a regular file owned by the effective
// user, or may be written by its group or others; REGDB_E_INVALIDVALUE when it is not a
// registry (RegistryDocument::Parse); REGDB_E_READREGDB when it cannot be read.
RegistryDocument ReadRegistry(const std::filesystem::path& path);

// Changes the registry at `path`: takes the exclusive lock "<path>.lock" (waiting for other
// writers), reads the file as ReadRegistry does, lets `edit` change the document, and, when the
// document changed, writes it to "<path>.new" (mode 0600, flushed to disk) and renames that over
// `path`. A missing file is created (with missing parent directories, mode 0700) only when the
// edit adds something, and a file left with nothing but the standard heading is removed. When
// `path` is a symbolic link, the file it leads to is replaced. Returns whether the file changed.
// Throws PlatformError as ReadRegistry does (the file is then left untouched), REGDB_E_WRITEREGDB
// when locking, writing or renaming fails (the old file stays), and whatever `edit` throws (nothing
// is written then).
//
// For tests only: when the environment variable VORLUNE_TEST_PAUSE_BEFORE_RENAME names a file,
// the writer creates that file once "<path>.new" is complete and then waits 30 seconds before
// renaming, so that a test can kill it at the worst moment.
bool UpdateRegistry(const std::filesystem::path& path,
                    const std::function<void(RegistryDocument&)>& edit);

}  // namespace vorlune::platform
