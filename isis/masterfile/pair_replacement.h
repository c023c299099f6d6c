// Internal: replacing a database's .mst/.xrf pair as one step, through a
// manifest (see MasterFile::Replace in master_file.h for the contract).
#pragma once

#include <string>

#include "isis/masterfile/file_io.h"
#include "isis/status.h"

namespace isis::detail {

// The manifest of a replacement of the database at `path` in progress.
std::string ManifestPath(const std::string& path);

// The file of `path` + `ext` in any case of its name, or the lower-case name
// when none exists.
std::string ResolveFile(const std::string& path, const char* ext);

// Renames the pair at `source` over the one at `path` through a manifest;
// the caller holds the writers' lock of `path`.
Status ReplacePair(const std::string& source, const std::string& path, FileSystem& files);

// Empties the pair at `path` in place (creating it when missing) through a
// manifest, under the .mst's lock.
Status EmptyPair(const std::string& path, FileSystem& files);

// Whether a manifest says a replacement or emptying of `path` is under way.
bool ReplacementPending(const std::string& path);

// Completes a replacement or emptying of `path` that a crash or a failure
// interrupted after its manifest was written; Ok when none is pending.
Status CompletePendingReplacement(const std::string& path, FileSystem& files);

}  // namespace isis::detail
