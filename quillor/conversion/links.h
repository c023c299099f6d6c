// Links between imported records (900: a host's analytics, 901: an
// analytic's host) hold MFNs of the source; they are renumbered to the MFNs
// the records get, and links to records that were not imported are dropped.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/work_area.h"
#include "isis/record.h"

namespace quillor::conversion {

class LinkRenumbering {
 public:
  // The record's number in its source: the MFN its control number
  // "QRB" + digits (tag 1) names, else `fallback`.
  static int64_t IdOf(const isis::Record& record, int64_t fallback);

  // A source number may come more than once (a file holding the same records
  // twice): the n-th record of a number links to the n-th records of the
  // numbers it names, or to their last ones.
  void Map(int64_t old_id, int32_t new_mfn);
  void Forget(int64_t old_id);

  // Before the record is written as `mfn`: its control number names the new
  // MFN (when it is ours or absent), and its links are taken out to be put
  // back by Rewrite once every record has its MFN.
  void Prepare(isis::Record& record, int32_t mfn);
  // After it was written (links of records that were not written are forgotten).
  void Remember(int32_t mfn);
  // The record remembered as `expected` was written as `mfn`.
  void Moved(int32_t expected, int32_t mfn);

  // Puts the renumbered links into the records written (bib's buffer is
  // used; each record is written again with `write`).
  void Rewrite(engine::WorkArea& bib, void (*write)(engine::WorkArea&));

 private:
  struct Pending {
    int32_t mfn;
    size_t generation;               // of the record's own source number
    std::vector<isis::Field> links;  // 900 and 901 with source numbers
  };
  // The MFN that the `generation`-th record of `old_id` became (or its last);
  // 0 when it was not imported.
  int32_t Resolve(int64_t old_id, size_t generation) const;

  std::map<int64_t, std::vector<int32_t>> new_mfns_;
  std::vector<isis::Field> taken_;  // links of the record being written
  size_t generation_ = 0;           // of the record being written
  std::vector<Pending> pending_;
};

// "QRB" and the last six digits of mfn + 1000000.
std::string ControlNumber(int32_t mfn);

}  // namespace quillor::conversion
