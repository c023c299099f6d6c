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
    terms_ = {{"A", {1, 2}},
              {"AB", {2, 3}},
              {"P:AGUA", {1, 4}},
              {"P:POTABLE", {4, 5}},
              {"TIPO:LIBRO", {1, 5}},
              {"VENCIDOS", {6}},
              {"T:HISTORIA ARGENTINA", {3}}};
  }
  Status Exact(std::string_view key, std::vector<uint32_t>* out) override {
    auto it = terms_.find(std::string(key));
    out->clear();
    if (it != terms_.end()) *out = it->second;
    return Status::Ok();
  }
  Status Prefix(std::string_view root, std::vector<uint32_t>* out) override {
    out->clear();
    for (auto it = terms_.lower_bound(std::string(root));
         it != terms_.end() && it->first.compare(0, root.size(), root) == 0; ++it) {
      out->insert(out->end(), it->second.begin(), it->second.end());
    }
    std::sort(out->begin(), out->end());
    out->erase(std::unique(out->begin(), out->end()), out->end());
    return Status::Ok();
  }

 private:
  std::map<std::string, std::vector<uint32_t>> terms_;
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
