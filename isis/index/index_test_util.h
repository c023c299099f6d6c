// Test helpers: opening, a whole inverted file as text, posting counts, and
// keys written compactly. Each fails the running test on an error.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "isis/index/inverted_file.h"

namespace isis::index::testing {

inline std::unique_ptr<InvertedFile> OpenOrDie(const std::string& db) {
  std::unique_ptr<InvertedFile> file;
  Status st = InvertedFile::Open(db, &file);
  EXPECT_TRUE(st.ok()) << st.ToString();
  return file;
}

// The posting count of `key`, or -1 when the dictionary lacks it.
inline int64_t CountOf(const InvertedFile& file, std::string_view key) {
  TermRead t;
  Status st = file.Read(key, &t);
  EXPECT_TRUE(st.ok()) << key << ": " << st.ToString();
  return st.ok() && t.outcome == TermRead::kFound ? t.postings : -1;
}

// Every term with its postings, one line each: "TERM mfn.tag.occ.cnt ...".
inline std::string DumpIndex(const InvertedFile& file) {
  std::string out;
  TermRead t;
  Status st = file.Read("", &t);
  while (st.ok() && t.outcome != TermRead::kNoTermAfter) {
    std::vector<Posting> postings;
    st = file.Postings(t.term, &postings);
    out += t.term;
    for (const Posting& p : postings) {
      out += ' ';
      out += std::to_string(p.mfn) + '.' + std::to_string(p.tag) + '.' + std::to_string(p.occ) +
             '.' + std::to_string(p.cnt);
    }
    out += "\n";
    if (st.ok()) st = file.Next(t.term, &t);
  }
  EXPECT_TRUE(st.ok()) << st.ToString();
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
