// The overdue list without windows: `overdue [--today YYYYMMDD]` prints the
// overdue list of the library in `home`, as the overdue window shows it,
// computed from the loan records themselves as of that day (default: today).
// Nothing is written: neither the dated table nor the index is refreshed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace quillor::loanlists {

inline constexpr const char* kOverdueUsage = "uso: overdue [--today AAAAMMDD]";

// The list on `out` (CR LF lines, the last one ended too); messages on
// `err`. 0 done, 1 the loans database could not be opened, 2 bad usage.
int OverdueCommand(const std::string& home, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err);

}  // namespace quillor::loanlists
