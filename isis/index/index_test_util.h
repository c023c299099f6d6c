// Test helpers: a whole inverted file as text, and keys written compactly.
#pragma once

#include <string>
#include <vector>

#include "isis/index/inverted_file.h"

namespace isis::index::testing {

// Every term with its postings, one line each: "TERM mfn.tag.occ.cnt ...".
inline std::string DumpIndex(const InvertedFile& file) {
  std::string out;
  TermRead t = file.Read("");
  if (t.code == kTermAbsent) t = file.Read(t.term);
  while (t.code >= 0) {
    out += t.term;
    for (const Posting& p : file.Postings(t.term)) {
      out += ' ';
      out += std::to_string(p.mfn) + '.' + std::to_string(p.tag) + '.' + std::to_string(p.occ) +
             '.' + std::to_string(p.cnt);
    }
    out += "\n";
    t = file.Next(t.term);
  }
  return out;
}

// Keys with tag 1, occurrence 1 and count from 1 in the order given.
inline std::vector<KeyEntry> KeysOf(const std::vector<std::string>& terms) {
  std::vector<KeyEntry> keys;
  uint16_t cnt = 0;
  for (const std::string& t : terms) keys.push_back({t, {0, 1, 1, ++cnt}});
  return keys;
}

}  // namespace isis::index::testing
