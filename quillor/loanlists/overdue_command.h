// The overdue list without windows: `overdue [--today YYYYMMDD] [--notices
// FILE.pdf]` prints the overdue list of the library in `home`, as the overdue
// window shows it, computed from the loan records themselves as of that day
// (default: today).
// Nothing is written in the library: neither the dated table nor the index is
// refreshed. --notices also writes the overdue notices of that day as a PDF.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "quillor/loanlists/print_text.h"

namespace quillor::loanlists {

inline constexpr const char* kOverdueUsage =
    "uso: overdue [--today AAAAMMDD] [--notices ARCHIVO.pdf]";

// The list on `out` (CR LF lines, the last one ended too); messages on
// `err`. 0 done, 1 the loans database could not be opened or the notices not
// written (`open_pdf` opens the PDF printer; without it notices fail), 2 bad
// usage.
int OverdueCommand(const std::string& home, const std::vector<std::string>& args, std::ostream& out,
                   std::ostream& err, const PdfPrinterOpener& open_pdf = {});

}  // namespace quillor::loanlists
