#include "quillor/listings/listing.h"

#include <unistd.h>

#include <algorithm>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/codepage.h"
#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/catalog/inline_formats.h"
#include "quillor/circulation/dates.h"
#include "quillor/display/record_display.h"

namespace quillor::listings {

namespace {

using engine::BibArea;

// Entries of inventory and shelf listings start with their key; those of title and author
// listings do not.
constexpr ListingKind::Key kInventoryKey{7, 10, "}  - ", "} - "};
constexpr ListingKind::Key kShelfKey{13, 30, "}  - ", "}  - "};
constexpr ListingKind::Key kNoKey{};

const std::vector<ListingKind> kKinds = {
    {.type = ListingType::kInventario,
     .item = "inventario",
     .command_word = "inventario",
     .prefix = "I:",
     .heading = "{\\rtf1\\ansi\\par {\\fs28 LISTADO DE INVENTARIO DEL ",
     .format = catalog::PftListaInventario,
     .key = kInventoryKey},
    {.type = ListingType::kTitulos,
     .item = "t\xEDtulo",
     .command_word = "titulos",
     .prefix = "T:",
     .heading = "{\\rtf1\\ansi\\par {\\fs28 LISTADO BIBLIOGRAFICO DEL ",
     .format = catalog::PftListaTitulos,
     .key = kNoKey},
    {.type = ListingType::kAutores,
     .item = "autor",
     .command_word = "autores",
     .prefix = "R:",
     .heading = "{\\rtf1\\ansi\\par {\\fs28 REPORTE DEL ",
     .format = catalog::PftListaAutores,
     .key = kNoKey},
    {.type = ListingType::kTopografico,
     .item = "topogr\xE1"
             "fico",
     .command_word = "topografico",
     .prefix = "S:",
     .heading = "{\\rtf1\\ansi\\par {\\fs28 LISTADO TOPOGRAFICO DEL ",
     .format = catalog::PftListaTopografica,
     .key = kShelfKey},
};

constexpr const char* kCrLf = "\r\n";
constexpr size_t kPrefixLength = 2;

std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The key that starts an entry: the term without its prefix, cut to `length`, as RTF text.
std::string EntryKey(const std::string& term, int length) {
  const std::string key = Trimmed(term).substr(kPrefixLength, static_cast<size_t>(length));
  return display::EscapeRtf(OemToAnsi(key));
}

// Whether the record of `mfn` belongs in the listing.
class Scope {
 public:
  explicit Scope(const std::optional<std::vector<int32_t>>& hits) : whole_(!hits) {
    if (hits) {
      sorted_ = *hits;
      std::sort(sorted_.begin(), sorted_.end());
    }
  }
  bool Lists(int32_t mfn) const {
    return whole_ || std::binary_search(sorted_.begin(), sorted_.end(), mfn);
  }
  bool whole() const { return whole_; }

 private:
  bool whole_;
  std::vector<int32_t> sorted_;
};

// The entries of one term: its postings are taken once, as the term gave them.
void AppendTermEntries(const ListingKind& kind, const Scope& scope, const std::string& term,
                       display::RecordFormatter& formatter, ListingDocument& doc) {
  const int key_length = scope.whole() ? kind.key.length_whole : kind.key.length_hits;
  const std::string key_part =
      key_length > 0 ? "{\\b " + EntryKey(term, key_length) +
                           (scope.whole() ? kind.key.separator_whole : kind.key.separator_hits)
                     : "";
  const std::vector<int32_t> postings = engine::Postings;
  for (int32_t mfn : postings) {
    if (!scope.Lists(mfn)) continue;
    doc.rtf += "\\li1000\\fi-1000 ";
    doc.rtf += key_part;
    doc.rtf += formatter.FormatRecord(mfn);
    doc.rtf += "\\par ";
    ++doc.entries;
  }
}

}  // namespace

const std::vector<ListingKind>& ListingKinds() { return kKinds; }

const ListingKind& KindOf(ListingType type) { return kKinds[static_cast<size_t>(type) - 1]; }

std::optional<ListingType> TypeNamed(std::string_view word) {
  for (const ListingKind& kind : kKinds)
    if (word == kind.command_word) return kind.type;
  return std::nullopt;
}

ListingDocument BuildListing(ListingType type, const std::optional<std::vector<int32_t>>& hits,
                             std::chrono::year_month_day today,
                             const std::function<void()>& after_term) {
  const ListingKind& kind = KindOf(type);
  const Scope scope(hits);
  ListingDocument doc;
  doc.rtf =
      std::string(kind.heading) + circulation::DisplayDate(CompactDate(today)) + "}\\par\\par ";
  display::RecordFormatter formatter(BibArea, kind.format, /*escape_data=*/true);
  const std::string prefix = kind.prefix;
  // Terms are passed back as the index holds them, never normalised again.
  for (std::string term = engine::NextTerm(BibArea, prefix);
       !term.empty() && term.compare(0, prefix.size(), prefix) == 0;
       term = engine::NextTermAfter(BibArea, term)) {
    AppendTermEntries(kind, scope, term, formatter, doc);
    if (after_term) after_term();
  }
  doc.rtf += "}";
  return doc;
}

bool IsPdfPath(std::string_view path) {
  return EndsWithIgnoringAsciiCase(path, ".pdf");
}

namespace {

// The listing laid out as PDF under a temporary name, then renamed over `path`.
bool SavePdf(const std::string& path, const std::string& rtf,
             const loanlists::PdfPrinterOpener& open_pdf) {
  if (!open_pdf) return false;
  const std::string temp = TemporaryNameBeside(path);
  std::unique_ptr<platform::Printer> printer = open_pdf(temp);
  if (!printer) return false;
  printer->PrintRichText(rtf, {kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin});
  if (!printer->EndDoc().ok) {
    ::unlink(temp.c_str());
    return false;
  }
  return !MoveIntoPlace(temp, path);
}

}  // namespace

bool SaveListing(const std::string& path, const std::string& rtf,
                 const loanlists::PdfPrinterOpener& open_pdf) {
  if (IsPdfPath(path)) return SavePdf(path, rtf, open_pdf);
  return !WriteFileAtomically(path, rtf + kCrLf);
}

}  // namespace quillor::listings
