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

  void Map(int64_t old_id, int32_t new_mfn) { new_mfn_[old_id] = new_mfn; }
  void Forget(int64_t old_id) { new_mfn_.erase(old_id); }

  // Before the record is written as `mfn`: its control number names the new
  // MFN (when it is ours or absent), and its links are taken out to be put
  // back by Rewrite once every record has its MFN.
  void Prepare(isis::Record& record, int32_t mfn);
  // After it was written (links of records that were not written are forgotten).
  void Remember(int32_t mfn);

  // Puts the renumbered links into the records written (bib's buffer is
  // used; each record is written again with `write`).
  void Rewrite(engine::WorkArea& bib, void (*write)(engine::WorkArea&));

 private:
  struct Pending {
    int32_t mfn;
    std::vector<isis::Field> links;  // 900 and 901 with source numbers
  };
  std::map<int64_t, int32_t> new_mfn_;
  std::vector<isis::Field> taken_;  // links of the record being written
  std::vector<Pending> pending_;
};

// "QRB" and the last six digits of mfn + 1000000.
std::string ControlNumber(int32_t mfn);

}  // namespace quillor::conversion
