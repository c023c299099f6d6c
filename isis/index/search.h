// The CDS/ISIS search language.
//
//   expression := and-expr { "+" and-expr }              "+"  or
//   and-expr   := group { ("*" | "^") group }            "*"  and, "^" and not
//   group      := field { "(G)" field }                  same field
//   field      := near { "(F)" near }                    same occurrence
//   near       := primary { ("."… | "$"…) primary }      word distance
//   primary    := "(" expression ")" | term [ "/(" tag { "," tag } ")" ]
//
// A term is the text between operators with its outer blanks dropped (inner
// blanks belong to it: "T:HISTORIA ARGENTINA"); a prefix such as "P:" is part
// of the key. A term ending in "$" finds every key that starts with the rest
// (truncation). Text inside double quotes is taken literally, operators
// included. Terms are folded and cut at 30 bytes like the keys. Operators of
// one level associate to the left.
//
// The positional operators compare the postings of the two sides within a
// record: "(G)" asks for the same field (the FST line's tag), "(F)" for the
// same occurrence (tag and line of the format's output), "." for the same
// occurrence with the right term at most n words after the left one and "$"
// for exactly n words after it, n being the number of periods or dollar
// signs ("A . B" and "A $ B": adjacent; "A .. B": at most one word between).
// "(G)" and "(F)" may be written in lower case.
// A run of periods or dollar signs is an operator only with a blank before it
// and a blank or an operator after it ("U.S.A." and "AGUA$" stay terms). The
// result of a positional operator keeps the postings of both sides that
// matched, so that it can be an operand again. "/(24,70)" keeps only a term's
// postings from those tags.
//
// Malformed expressions (empty or missing term, unbalanced parentheses or
// quotes, a bare "$", a qualifier without tags or after parentheses, an
// unknown parenthesised operator, a reference to an earlier search ("#3"),
// nesting deeper than kMaxSearchDepth, more than kMaxSearchTerms terms) give
// kSearchSyntax with the position of the fault and no hits. A fault of the
// inverted file is its error, never "no hits".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isis/index/posting.h"
#include "isis/status.h"

namespace isis::index {

class InvertedFile;

inline constexpr int kMaxSearchDepth = 64;
inline constexpr int kMaxSearchTerms = 1000;

// Where terms' MFNs and postings come from: sorted, unique lists. An error
// ends the evaluation and becomes its result.
class TermSource {
 public:
  virtual ~TermSource() = default;
  virtual Status Exact(std::string_view key, std::vector<uint32_t>* out) = 0;
  virtual Status Prefix(std::string_view root, std::vector<uint32_t>* out) = 0;
  virtual Status ExactPostings(std::string_view key, std::vector<Posting>* out) = 0;
  virtual Status PrefixPostings(std::string_view root, std::vector<Posting>* out) = 0;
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
