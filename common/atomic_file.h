// Whole-file replacement: a file is written beside its target under a
// temporary name, flushed, renamed over the target and the folder flushed, so
// that after a crash or power loss the target holds either its old content or
// the new one, never a part of either.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <system_error>

struct AtomicWriteOptions {
  // Permissions of the new file (before the umask). The temporary file is
  // created with them, so no byte is ever readable with wider ones: pass
  // 0600 for secrets.
  mode_t mode = 0666;
};

// Replaces (or creates) `path` with `content`. On failure the target is
// unchanged, the temporary file is removed and the error is the system's
// (std::errc::no_space_on_device for a full disk). The folder must exist.
std::error_code WriteFileAtomically(const std::string& path, std::string_view content,
                                    const AtomicWriteOptions& options = {});

// For a file written as a stream, the same in two steps: the caller writes
// and flushes the file under `TemporaryNameBeside(path)` (created
// exclusively: another name is taken when one exists), then MoveIntoPlace
// renames it over `path` and flushes the folder; on failure the temporary
// file is removed and the target unchanged.
std::string TemporaryNameBeside(const std::string& path);
std::error_code MoveIntoPlace(const std::string& temp, const std::string& path);

// Flushes a folder's entries (names created, renamed or removed in it) to
// disk.
std::error_code SyncFolder(const std::string& folder);

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path);
