// A posting: where a term was found. Postings of a term are kept sorted by
// (mfn, tag, occ, cnt) and are unique.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace isis::index {

struct Posting {
  uint32_t mfn = 0;
  uint16_t tag = 0;  // the FST line's identifier
  uint16_t occ = 0;  // line of the format's output, from 1
  uint16_t cnt = 0;  // position of the term within that line, from 1

  auto operator<=>(const Posting&) const = default;
};

// One key of a record with its posting.
struct KeyEntry {
  std::string key;  // folded, 1 to kMaxKeyLength bytes
  Posting posting;

  auto operator<=>(const KeyEntry&) const = default;
};

}  // namespace isis::index
