// Searching library catalogues on the network (Z39.50 or SRU, through YAZ's
// ZOOM client) for a record to add, as tesmonew's "Buscar en catálogos…"
// does.
//
//   std::vector<Catalogue> list = ReadCatalogues(folder + "/catalogos.txt");
//   SearchOutcome found = SearchCatalogue(list[0], SearchField::kTitle, "rayuela");
//   if (found.error.empty()) ... found.hits[i].iso (an ISO 2709 MARC record)
//
// Texts are CP1252. Nothing throws; a failure is told in SearchOutcome::error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tesmonew {

// One catalogue: a line "name|address|protocol" of catalogos.txt, the
// protocol "z3950" (the default) or "sru". Z39.50 addresses are
// "host:port/database", SRU ones "http://host:port/path".
struct Catalogue {
  std::string name;
  std::string address;
  std::string protocol;
};

// The catalogues of `file` (blank lines and lines starting with "#" are
// skipped; a line without an address too). Empty when the file is missing.
std::vector<Catalogue> ReadCatalogues(const std::string& file);

enum class SearchField { kIsbn, kTitle, kAuthor };

// One record found: what the list shows and the record itself.
struct Hit {
  std::string title;
  std::string author;
  std::string year;
  std::string iso;  // the record as ISO 2709 (MARC 21, UTF-8 when it came as XML)
};

// "title - author - year", without the parts a record lacks.
std::string HitLine(const Hit& hit);

struct SearchOutcome {
  std::string error;      // "" when the catalogue answered
  size_t count = 0;       // records found by the catalogue
  std::vector<Hit> hits;  // the first of them, fetched
};

// Whether this build can search catalogues (it was built with YAZ).
bool CatalogueSearchAvailable();

// Searches `catalogue` for `text` in `field` and fetches the first
// `max_records` records found (MARC 21). Waits at most `timeout_seconds`.
SearchOutcome SearchCatalogue(const Catalogue& catalogue, SearchField field,
                              const std::string& text, size_t max_records = 20,
                              int timeout_seconds = 20);

// The title (245 ^a ^b), main entry (100, 110 or 111 ^a) and year (the
// first four digits of 260 or 264 ^c, else 008/07-10) of an ISO 2709
// record; false when it is malformed.
bool DescribeRecord(const std::string& iso, Hit& hit);

}  // namespace tesmonew
