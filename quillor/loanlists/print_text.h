// Printing a plain text from the loans views: on the default printer, or,
// where there is none, into a PDF file the operator chooses.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/printing.h"

namespace quillor::loanlists {

// Opens a printer that writes the PDF file `path` (the Qt program gives one).
using PdfPrinterOpener = std::function<std::unique_ptr<platform::Printer>(const std::string& path)>;

inline constexpr const char* kNoPrinterMessage = "No hay una impresora predeterminada.";

// Prints `text` as one document and ends it. Without a default printer the
// operator is asked for a PDF file (when `open_pdf` is given; a cancelled
// choice prints nothing). True when the document came out; a missing
// printer or a failed print is told to the operator.
bool PrintTextDocument(const std::string& text, const PdfPrinterOpener& open_pdf);
// The same for a document that `fill` puts on the printer.
bool PrintDocument(const std::function<void(platform::Printer&)>& fill,
                   const PdfPrinterOpener& open_pdf);

// Asks the operator for a PDF file and opens a printer that writes it: nullptr when the
// operator cancels or the file cannot be made (said as "No se pudo crear el archivo ").
std::unique_ptr<platform::Printer> AskPdfPrinter(const PdfPrinterOpener& open_pdf);
// Ends the printer's document: true when it came out; a failure is told to the operator
// ("No se pudo imprimir: " and the reason).
bool EndDocument(platform::Printer& printer);

}  // namespace quillor::loanlists
