// Paths as the programs give them to the engine: "\" or "/" separators, any
// case. Internal to the handle layer.
#pragma once

#include <string>
#include <string_view>

namespace isis::api {

// "\" becomes "/".
std::string SlashPath(std::string_view path);

// SlashPath, and a final ".mst" in any case removed.
std::string DatabasePath(std::string_view path);

// FindFileAnyCase (common/find_file.h), "" when there is no such file.
std::string FindAnyCase(const std::string& path);

}  // namespace isis::api
