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
// kMaxSearchTerms terms) give
// kSearchSyntax and no hits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace isis::index {

class InvertedFile;

inline constexpr int kMaxSearchDepth = 64;
inline constexpr int kMaxSearchTerms = 1000;

// Where terms' MFNs come from: sorted, unique lists.
class TermSource {
 public:
  virtual ~TermSource() = default;
  virtual std::vector<uint32_t> Exact(std::string_view key) = 0;
  virtual std::vector<uint32_t> Prefix(std::string_view root) = 0;
};

struct SearchNode;

class SearchExpression {
 public:
  SearchExpression();
  ~SearchExpression();
  SearchExpression(SearchExpression&&) noexcept;
  SearchExpression& operator=(SearchExpression&&) noexcept;

  // kOk, or kSearchSyntax with a message in `error`.
  static int Parse(std::string_view text, SearchExpression* out, std::string* error = nullptr);

  // Sorted, unique MFNs of the records that satisfy the expression.
  std::vector<uint32_t> Evaluate(TermSource& source) const;

 private:
  std::unique_ptr<SearchNode> root_;
};

struct SearchResult {
  int code = 0;                // number of hits, or kSearchSyntax / kIfError
  std::vector<uint32_t> mfns;  // ascending
  std::string error;
};

// Parses and runs `expression` on `file`.
SearchResult Search(const InvertedFile& file, std::string_view expression);

}  // namespace isis::index
