// The text of a printing job: records of the bibliographic database gathered, one after the
// other, in a display format ("etiq", "marc21" or "isbd"), and the margins each job prints
// with.
//
// Records are read into BibArea's buffer one by one and formatted on a space of their own
// (display::RecordFormatter), so the format loaded on BibArea is never changed. The caller
// puts back the record it had in the buffer (BufferedRecord). Everything runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing.h"

namespace quillor::printing {

// What a job prints.
enum class PrintScope {
  kShownRecord = 0,    // the record shown on the search tab, as its display holds it
  kSearchHits = 1,     // every hit of the catalogue search
  kWholeDatabase = 2,  // every active record
};

// Left, top, right, bottom in twips: the record shown in "isbd" prints in a narrow column
// (1800, 1000, 6000, 1000); everything else with 1000 on every side.
platform::Margins JobMargins(PrintScope scope, const std::string& format);

// A job's document: RTF for the RTF formats, plain text for "isbd".
struct JobText {
  bool rich = true;
  std::string text;
};

// Builds a job's document from the formatted records in order.
//
// RTF formats: the first record that gives any text brings the document's header (its text
// before the first "\pard"); every record brings its text from its first "\pard" on (the
// whole text when it has none) without its closing braces. Each record's groups are closed
// at its end, and braces that would close groups opened before it are dropped, so that one
// record's text cannot end the document or leave its formatting on the next records. The
// whole database puts a blank line after the first record. Finish() closes the document.
//
// "isbd" is plain text: records without their trailing line ends, separated by a blank line.
class JobDocument {
 public:
  JobDocument(bool rich, bool whole_database) : rich_(rich), whole_database_(whole_database) {}
  void Add(std::string_view record_text);
  JobText Finish();
  bool empty() const { return text_.empty(); }

 private:
  void AddRich(std::string_view record_text);

  bool rich_;
  bool whole_database_;
  std::string text_;
  int open_groups_ = 0;  // groups the header leaves open, closed by Finish()
};

// The MFNs of the active (not logically deleted) records of BibArea, from 1 to the last MFN,
// in one sequential pass over the master file (the record buffer is left alone).
std::vector<int32_t> ActiveRecords();

// Called after each record gathered, with its number and the number of records; false
// stops the gathering (the job is cancelled).
using GatherProgress = std::function<bool(int done, int total)>;

// Reads each of `mfns` into BibArea's buffer and formats it with the display format `format`
// (the file of that name in the database's folder; data escaped for the RTF formats) into
// one document. A record the engine cannot format gives no text. nullopt when `progress`
// stopped the gathering.
std::optional<JobText> GatherRecords(const std::vector<int32_t>& mfns, const std::string& format,
                                     bool whole_database, const GatherProgress& progress);

// Remembers the MFN of the record in BibArea's buffer and reads it back when it goes.
class BufferedRecord {
 public:
  BufferedRecord();
  ~BufferedRecord();
  BufferedRecord(const BufferedRecord&) = delete;
  BufferedRecord& operator=(const BufferedRecord&) = delete;

 private:
  int32_t mfn_;
};

}  // namespace quillor::printing
