// The body of the search fuzz target, shared with the test that replays its
// corpus: an expression is parsed and run on a small fixed dictionary held in
// memory, and the result is checked for consistency.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "isis/index/search.h"

namespace isis::index::fuzz {

class MemorySource : public TermSource {
 public:
  MemorySource() {
    // mfn, tag, occ, cnt
    terms_ = {{"A", {{1, 1, 1, 1}, {2, 1, 1, 2}, {2, 2, 1, 1}}},
              {"AB", {{2, 1, 1, 1}, {2, 1, 2, 3}, {3, 2, 1, 1}}},
              {"P:AGUA", {{1, 4, 1, 1}, {4, 4, 1, 2}, {4, 4, 2, 1}}},
              {"P:POTABLE", {{1, 4, 1, 2}, {4, 4, 1, 4}, {5, 4, 1, 1}}},
              {"TIPO:LIBRO", {{1, 15, 1, 1}, {5, 15, 1, 1}}},
              {"VENCIDOS", {{6, 1, 1, 1}}},
              {"T:HISTORIA ARGENTINA", {{3, 3, 1, 1}}}};
  }
  Status Exact(std::string_view key, std::vector<uint32_t>* out) override {
    std::vector<Posting> postings;
    (void)ExactPostings(key, &postings);
    *out = RecordsOf(postings);
    return Status::Ok();
  }
  Status Prefix(std::string_view root, std::vector<uint32_t>* out) override {
    std::vector<Posting> postings;
    (void)PrefixPostings(root, &postings);
    *out = RecordsOf(postings);
    return Status::Ok();
  }
  Status ExactPostings(std::string_view key, std::vector<Posting>* out) override {
    auto it = terms_.find(std::string(key));
    out->clear();
    if (it != terms_.end()) *out = it->second;
    return Status::Ok();
  }
  Status PrefixPostings(std::string_view root, std::vector<Posting>* out) override {
    out->clear();
    for (auto it = terms_.lower_bound(std::string(root));
         it != terms_.end() && it->first.starts_with(root); ++it) {
      out->insert(out->end(), it->second.begin(), it->second.end());
    }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return Status::Ok();
  }

 private:
  static std::vector<uint32_t> RecordsOf(const std::vector<Posting>& postings) {
    std::vector<uint32_t> mfns;
    for (const Posting& p : postings)
      if (mfns.empty() || mfns.back() != p.mfn) mfns.push_back(p.mfn);
    return mfns;
  }

  std::map<std::string, std::vector<Posting>> terms_;
};

inline void RunSearch(std::string_view expression) {
  SearchExpression expr;
  Status st = SearchExpression::Parse(expression, &expr);
  if (!st.ok()) {
    if (st.code() != StatusCode::kSearchSyntax || st.message().empty() ||
        st.position() > expression.size()) {
      std::abort();
    }
    return;
  }
  MemorySource source;
  std::vector<uint32_t> hits;
  if (!expr.Evaluate(source, &hits).ok()) std::abort();
  // Hits are sorted, unique, and among the records the dictionary knows.
  if (!std::is_sorted(hits.begin(), hits.end()) ||
      std::adjacent_find(hits.begin(), hits.end()) != hits.end() ||
      (!hits.empty() && (hits.front() < 1 || hits.back() > 6))) {
    std::abort();
  }
}

}  // namespace isis::index::fuzz
