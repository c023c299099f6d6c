// Internal: checks of an inverted file's data file made before LMDB maps it.
// LMDB trusts its pages: a page past the end of a truncated file ends the
// process with SIGBUS, and a zeroed or overwritten page trips its assertions
// or sends a cursor round in circles. These checks read the file themselves,
// so that such a file is reported as damaged and never handed to LMDB.
#pragma once

#include <string>

#include "isis/status.h"

namespace isis::index::detail {

enum class EnvFileCheck {
  kLength,     // the meta pages, and the file reaching the last page they name
  kStructure,  // that, and every page of every tree reached from the meta
               // page: its number, its kind, its bounds and its nodes
};

// Checks the LMDB data file at `path` (absent or empty: a new file, sound).
// kIndexError naming `folder` and the fault when damaged; kIoError when the
// file cannot be read. Commits of other processes during the check are
// allowed for: a walk that fails over a snapshot that has since been
// replaced is made again over the new one.
Status CheckEnvFile(const std::string& path, const std::string& folder, EnvFileCheck depth);

}  // namespace isis::index::detail
