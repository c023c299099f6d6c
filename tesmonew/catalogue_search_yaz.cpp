// The catalogue search through YAZ's ZOOM client.
#include <libxml/parser.h>
#include <yaz/marcdisp.h>
#include <yaz/zoom.h>

#include <algorithm>
#include <memory>

#include "common/codepage.h"
#include "tesmonew/catalogue_search.h"

namespace tesmonew {
namespace {

// Bib-1 use attributes.
int UseAttribute(SearchField field) {
  // The fallback after the switch is reached only for a value outside the enum.
  switch (field) {
    case SearchField::kIsbn:
      return 7;
    case SearchField::kTitle:
      return 4;
    case SearchField::kAuthor:
      return 1003;
  }
  return 1016;  // any
}

// The PQF query; the text in UTF-8, quotes and backslashes left out so that
// it stays one term.
std::string PqfQuery(SearchField field, const std::string& text) {
  std::string term;
  // The text is converted to UTF-8 before the quotes are dropped: for example, a title search for
  // Cien "años" gives @attr 1=4 "Cien años".
  for (char c : AnsiToUtf8(text)) {
    if (c != '"' && c != '\\') term += c;
  }
  return "@attr 1=" + std::to_string(UseAttribute(field)) + " \"" + term + "\"";
}

// A MARCXML record (as SRU gives it) as ISO 2709 in UTF-8; "" when it is
// not MARCXML.
std::string IsoFromMarcXml(const char* xml, int length) {
  // The unique_ptr frees the document on every path, and XML_PARSE_NONET stops the parser from
  // fetching anything over the network.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml, length, nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS),
      xmlFreeDoc);
  if (!doc) return {};
  yaz_marc_t marc = yaz_marc_create();
  std::string iso;
  if (yaz_marc_read_xml(marc, xmlDocGetRootElement(doc.get())) == 0) {
    yaz_marc_xml(marc, YAZ_MARC_ISO2709);
    // Leader position 9 set to "a" marks the record as Unicode, since MARCXML text is UTF-8
    // whatever the leader said.
    yaz_marc_modify_leader(marc, 9, "a");  // the XML's text is UTF-8
    WRBUF out = wrbuf_alloc();
    // If writing fails, iso stays "", DescribeRecord then rejects it, and the hit is dropped.
    if (yaz_marc_write_iso2709(marc, out) == 0) iso.assign(wrbuf_buf(out), wrbuf_len(out));
    wrbuf_destroy(out);
  }
  yaz_marc_destroy(marc);
  return iso;
}

std::string RecordAsIso(ZOOM_record record, bool sru) {
  int length = 0;
  // The raw bytes are those the server sent: ISO 2709 over Z39.50, MARCXML over SRU.
  const char* raw = ZOOM_record_get(record, "raw", &length);
  if (!raw || length <= 0) return {};
  return sru ? IsoFromMarcXml(raw, length) : std::string(raw, static_cast<size_t>(length));
}

std::string ErrorOf(ZOOM_connection connection) {
  const char* message = nullptr;
  const char* detail = nullptr;
  if (ZOOM_connection_error(connection, &message, &detail) == 0) return {};
  std::string text = Utf8ToAnsi(message ? message : "error");
  if (detail && *detail) text += " (" + Utf8ToAnsi(detail) + ")";
  return text;
}

}  // namespace

bool CatalogueSearchAvailable() { return true; }

SearchOutcome SearchCatalogue(const Catalogue& catalogue, SearchField field,
                              const std::string& text, size_t max_records, int timeout_seconds) {
  SearchOutcome outcome;
  // Any protocol other than "sru" is handled as Z39.50.
  const bool sru = catalogue.protocol == "sru";
  ZOOM_options options = ZOOM_options_create();
  if (sru) ZOOM_options_set(options, "sru", "get");
  ZOOM_options_set(options, "preferredRecordSyntax", "usmarc");
  ZOOM_options_set(options, "timeout", std::to_string(timeout_seconds).c_str());
  // count makes ZOOM request up to max_records records along with the search.
  ZOOM_options_set(options, "count", std::to_string(max_records).c_str());
  ZOOM_connection connection = ZOOM_connection_create(options);
  ZOOM_connection_connect(connection, catalogue.address.c_str(), 0);
  outcome.error = ErrorOf(connection);
  if (outcome.error.empty()) {
    ZOOM_resultset results = ZOOM_connection_search_pqf(connection, PqfQuery(field, text).c_str());
    outcome.error = ErrorOf(connection);
    if (outcome.error.empty()) {
      outcome.count = ZOOM_resultset_size(results);
      // Fetches the smaller of count and max_records, so 12 found with a maximum of 5 gives 5.
      // Records that are missing or fail to describe are skipped, so hits can be fewer.
      for (size_t i = 0; i < std::min(outcome.count, max_records); ++i) {
        ZOOM_record record = ZOOM_resultset_record(results, i);
        Hit hit;
        if (record && DescribeRecord(RecordAsIso(record, sru), hit)) outcome.hits.push_back(hit);
      }
    }
    // The result set is destroyed even when the search failed; the connection and then the options
    // are destroyed after it, in reverse order of creation.
    ZOOM_resultset_destroy(results);
  }
  ZOOM_connection_destroy(connection);
  ZOOM_options_destroy(options);
  return outcome;
}

}  // namespace tesmonew
