// The CDS/ISIS boolean search language.
//
//   expression := and-expr { "+" and-expr }            "+"  or
//   and-expr   := primary { ("*" | "^") primary }      "*"  and, "^" and not
//   primary    := "(" expression ")" | term
//
// A term is the text between operators with its outer blanks dropped (inner
// blanks belong to it: "T:HISTORIA ARGENTINA"); a prefix such as "P:" is part
// of the key. A term ending in "$" finds every key that starts with the rest
// (truncation). Text inside double quotes is taken literally, operators
// included. Terms are folded and cut at 30 bytes like the keys. "*" and "^"
// bind tighter than "+" and associate to the left.
//
// Malformed expressions (empty or missing term, unbalanced parentheses or
// quotes, a bare "$", nesting deeper than kMaxSearchDepth, more than
// kMaxSearchTerms terms) give kSearchSyntax with the position of the fault
// and no hits. A fault of the inverted file is its error, never "no hits".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isis/status.h"

namespace isis::index {

class InvertedFile;

inline constexpr int kMaxSearchDepth = 64;
inline constexpr int kMaxSearchTerms = 1000;

// Where terms' MFNs come from: sorted, unique lists. An error ends the
// evaluation and becomes its result.
class TermSource {
 public:
  virtual ~TermSource() = default;
  virtual Status Exact(std::string_view key, std::vector<uint32_t>* out) = 0;
  virtual Status Prefix(std::string_view root, std::vector<uint32_t>* out) = 0;
};

struct SearchNode;

class SearchExpression {
 public:
  SearchExpression();
  ~SearchExpression();
  SearchExpression(SearchExpression&&) noexcept;
  SearchExpression& operator=(SearchExpression&&) noexcept;

  // kSearchSyntax with a message and the byte position of the fault when
  // `text` is malformed.
  static Status Parse(std::string_view text, SearchExpression* out);

  // Sorted, unique MFNs of the records that satisfy the expression, or the
  // source's error (with no MFNs).
  Status Evaluate(TermSource& source, std::vector<uint32_t>* out) const;

 private:
  std::unique_ptr<SearchNode> root_;
};

// Parses and runs `expression` on `file`: the MFNs found, ascending, in
// `mfns` (their number is the hit count). kSearchSyntax for a malformed
// expression; the inverted file's error when it cannot be read.
Status Search(const InvertedFile& file, std::string_view expression, std::vector<uint32_t>* mfns);

}  // namespace isis::index
