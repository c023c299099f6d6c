#include "quillor/listings/listing_command.h"

#include <optional>

#include "common/codepage.h"
#include "common/text.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/conversion/library.h"
#include "quillor/listings/listing.h"

namespace quillor::listings {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

struct ListingLine {
  ListingType type = ListingType::kInventario;
  std::optional<std::string> search;  // UTF-8
  std::string out;
};

// The type, --search and --out; nullopt for anything else.
std::optional<ListingLine> Parse(const std::vector<std::string>& args) {
  ListingLine line;
  bool typed = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    const bool has_value = i + 1 < args.size();
    if (word == "--search" && has_value) {
      line.search = args[++i];
    } else if (word == "--out" && has_value) {
      line.out = args[++i];
    } else if (std::optional<ListingType> type = TypeNamed(word); type && !typed) {
      line.type = *type;
      typed = true;
    } else {
      return std::nullopt;
    }
  }
  if (!typed || line.out.empty()) return std::nullopt;
  return line;
}

// The hits of `expression` (UTF-8) in the catalogue.
std::vector<int32_t> Hits(const std::string& expression) {
  std::string ansi = Utf8ToAnsi(expression);
  engine::SearchMfns(engine::BibArea, ansi);
  return engine::HitMfns;
}

}  // namespace

int ListingCommand(const std::string& home, const std::vector<std::string>& args, std::ostream& err,
                   const loanlists::PdfPrinterOpener& open_pdf) {
  const std::optional<ListingLine> line = Parse(args);
  if (!line) {
    err << "Uso: quillor --home CARPETA " << kListingUsage << "\n";
    return kUsage;
  }
  conversion::Library library(home);
  std::string message;
  if (!library.Open(&message)) {
    err << AnsiToUtf8(message) << "\n";
    return kFailed;
  }
  std::optional<std::vector<int32_t>> hits;
  if (line->search) hits = Hits(*line->search);
  const ListingDocument doc = BuildListing(line->type, hits, LocalDay());
  if (!SaveListing(line->out, doc.rtf, open_pdf)) {
    err << AnsiToUtf8(kSaveFailedMessage + line->out) << "\n";
    return kFailed;
  }
  err << "Listado guardado en " << line->out << ": " << doc.entries << " entradas\n";
  return kDone;
}

}  // namespace quillor::listings
