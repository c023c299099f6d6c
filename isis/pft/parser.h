// Parser of the formatting language: source text to a Program.
#pragma once

#include <string>
#include <string_view>

#include "isis/pft/ast.h"
#include "isis/pft/format.h"

namespace isis::pft {

// Parses `source` into `program->items`. `folder` is where the source came
// from (looked up first for `@name` inclusions; "" for an inline source).
// Returns the first syntax error with its byte offset in `source`.
Status ParseFormat(std::string_view source, const std::string& folder,
                   const CompileOptions& options, Program* program);

// Loads a format file (without its comments), resolving `name` against
// `folder`, then options.base_folder, then the current folder, whatever the
// case of its name. False when no such file exists.
bool LoadFormatFile(const std::string& name, const std::string& folder,
                    const CompileOptions& options, std::string* text, std::string* found_folder);

}  // namespace isis::pft
