// The RTF listings of the catalogue: every record of the bibliographic database (or only the
// hits of a search) in the order of one of its indexes, by inventory number ("I:"), title
// ("T:"), author ("R:") or call number ("S:"), one entry per posting, as an RTF document;
// and how a listing is saved, as RTF or laid out as PDF.
//
//   const ListingDocument doc = BuildListing(ListingType::kInventario, std::nullopt, LocalDay());
//   if (!SaveListing(path, doc.rtf, open_pdf)) ui::MsgBox(kSaveFailedMessage + path);
//
// The listing reads the database of BibArea, which the program has opened.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "quillor/loanlists/print_text.h"

namespace quillor::listings {

// The types in the order of the list "ComboTipodeListado"; the type number is the position
// plus one.
enum class ListingType { kInventario = 1, kTitulos, kAutores, kTopografico };

struct ListingKind {
  // The key that starts each entry: its length over the whole database and over the hits of
  // a search, and the separators after it; length 0 for entries without key.
  struct Key {
    int length_whole = 0;
    int length_hits = 0;
    const char* separator_whole = "";
    const char* separator_hits = "";
  };
  ListingType type;
  const char* item;          // the entry of ComboTipodeListado (CP1252)
  const char* command_word;  // the type on the command line
  const char* prefix;        // the index whose terms order the listing
  const char* heading;       // the document's start, before the date
  const char* format;        // the entry format
  Key key;
};

const ListingKind& KindOf(ListingType type);
// Every type, in list order.
const std::vector<ListingKind>& ListingKinds();
// The type named by a word of the command line ("inventario", "titulos", "autores",
// "topografico").
std::optional<ListingType> TypeNamed(std::string_view word);

// The save dialog's filter: the RTF file, or the same listing laid out as PDF.
inline constexpr const char* kListingFilter =
    "Archivos RTF (*.rtf)|*.rtf|Archivos PDF (*.pdf)|*.pdf";
inline constexpr const char* kSaveFailedMessage = "No se pudo guardar el listado en ";
// Margins of the PDF layout, in twips.
inline constexpr int kPdfMargin = 1000;

struct ListingDocument {
  std::string rtf;  // the whole document, without the CR LF the file ends with
  int entries = 0;
};

// The listing of `type` made on `today`: the heading with the date as dd/mm/yyyy, then one
// entry for every posting of every term of the type's index, in index order, whose record is
// listed: every record when `hits` is nullopt, else those whose MFN is among `hits` (none
// when empty). Keys and record data are escaped, so that no record text breaks the RTF.
// `after_term`, when given, runs after each term (the window lets the screen refresh).
// Records are read apart from BibArea, whose buffer stays as it is.
ListingDocument BuildListing(ListingType type, const std::optional<std::vector<int32_t>>& hits,
                             std::chrono::year_month_day today,
                             const std::function<void()>& after_term = {});

// True when `path` names a PDF file (".pdf" in any case).
bool IsPdfPath(std::string_view path);

// Saves the listing `rtf` at `path`: a PDF file laid out by `open_pdf` on A4 pages within
// kPdfMargin, or else the RTF followed by CR LF. Either is written under a temporary name
// beside `path` and renamed over it once complete, so that a failure leaves `path` as it
// was. False when the file could not be written (or a PDF is wanted and `open_pdf` is empty).
bool SaveListing(const std::string& path, const std::string& rtf,
                 const loanlists::PdfPrinterOpener& open_pdf);

}  // namespace quillor::listings
