// The catalogue search of a build without YAZ: not available.
#include "tesmonew/catalogue_search.h"

namespace tesmonew {

bool CatalogueSearchAvailable() { return false; }

SearchOutcome SearchCatalogue(const Catalogue&, SearchField, const std::string&, size_t, int) {
  return {.error = "Esta instalaci\xF3n no puede buscar en cat\xE1logos (falta YAZ)"};
}

}  // namespace tesmonew
