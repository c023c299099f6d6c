// Runs a compiled format over one record.
#pragma once

#include <string>

#include "isis/pft/ast.h"
#include "isis/pft/format.h"

namespace isis::pft {

// Formats `record` with `program` into `out` (replaced), at most `limit` bytes.
Status RunProgram(const Program& program, const Record& record, Environment& env, std::string& out,
                  size_t limit, const RunOptions& options);

}  // namespace isis::pft
