// Structural check of a master file, for `mx DB verify` and the tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isis/status.h"

namespace isis {

struct VerifyReport {
  std::string layout;                 // the layout detected
  int64_t next_mfn = 0;               // from the control record
  int64_t active = 0;                 // records read and found sound
  int64_t deleted = 0;                // logically deleted records read and found sound
  int64_t absent = 0;                 // MFNs below next_mfn without a record
  std::vector<std::string> problems;  // one readable line per fault; empty when sound
  // MFNs whose inverted-file update is still pending (the .xrf's flag): not
  // damage, but records no search finds until the database is next opened
  // with its inverted file, or the index is regenerated.
  std::vector<int64_t> pending;
  // Files that do not belong to the database but were left beside it by a
  // copy that failed or was killed (harmless: the next copy removes them).
  std::vector<std::string> leftovers;

  bool sound() const { return problems.empty(); }
};

// Checks the database at `path` (no extension) without changing it (a
// replacement interrupted earlier is completed first, as MasterFile::Open
// does): the control record, the cross-reference blocks and every pointer,
// and each record a pointer reaches (its MFN, length, directory and field
// bounds), and that no two MFNs share a record; lists the records whose index
// update is pending. Problems are listed (at most
// `max_problems`, then a count of the rest); the status is an error only when
// the files cannot be opened or read at all.
Status VerifyMasterFile(const std::string& path, VerifyReport* report, size_t max_problems = 50);

}  // namespace isis
