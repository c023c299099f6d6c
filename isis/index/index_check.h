// Whether a database's inverted file agrees with its master file: the check
// behind `mx DB verify=index`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isis/index/key_extractor.h"
#include "isis/pft/format.h"
#include "isis/status.h"

namespace isis::index {

struct IndexAgreement {
  int64_t records = 0;          // active records whose keys were compared
  int64_t postings = 0;         // postings in the dictionary
  int64_t pending = 0;          // records whose index update is pending: not compared
  int64_t disagreements = 0;    // every disagreement found
  std::vector<std::string> listed;  // the first ones, one readable line each

  bool agrees() const { return disagreements == 0; }
};

// Compares the inverted file of the database at `db_path` with its master
// file, cutting each record into keys with `extractor` (the database's FST):
//   - every key of every active record is in the dictionary with its posting;
//   - every posting of the dictionary is of an active record and of a key
//     that record gives;
//   - the keys the index keeps for each record (which its next update
//     removes) are the record's keys.
// A record whose index update is pending (see MasterFile::PendingVersions) is
// a known gap, counted apart and not compared. The first `max_listed`
// disagreements are listed. Memory does not grow with the database beyond a
// few bits per MFN: records and dictionary are read in order, once each, and
// postings looked up one by one. kNoDatabase when the database has no
// inverted file (none is created); the error of the master file or of the
// inverted file when either cannot be read (kIndexError for a damaged or
// foreign index); disagreements are not errors.
Status CheckIndexAgreement(const std::string& db_path, const KeyExtractor& extractor,
                           pft::Environment& env, IndexAgreement* out, size_t max_listed = 10);

}  // namespace isis::index
