// A listing without windows:
//
//   listing inventario|titulos|autores|topografico [--search EXPRESION] --out ARCHIVO.rtf|.pdf
//
// writes the same file as "Proceder" of the listings window: the whole catalogue of the
// library in `home`, or with --search only the hits of that search expression (UTF-8, as
// typed in the expert search).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "quillor/loanlists/print_text.h"

namespace quillor::listings {

inline constexpr const char* kListingUsage =
    "listing inventario|titulos|autores|topografico [--search EXPRESION] "
    "--out ARCHIVO.rtf|ARCHIVO.pdf";

// Messages go to `err` (UTF-8). 0 written; 1 the catalogue did not open or the file could
// not be written (`open_pdf` lays out PDF files; without it a ".pdf" fails); 2 bad usage.
int ListingCommand(const std::string& home, const std::vector<std::string>& args, std::ostream& err,
                   const loanlists::PdfPrinterOpener& open_pdf);

}  // namespace quillor::listings
