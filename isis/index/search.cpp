/*
 * Parses a search expression into a tree of SearchNode by recursive descent, one level per
 * operator precedence, and evaluates that tree against a TermSource. The Parser keeps a cursor, a
 * running term count and the first error it meets, and a failed step returns null all the way up.
 * Evaluation works on sorted MFN lists, except where a node is positional or has a tag qualifier:
 * that subtree is evaluated on postings and reduced to records at its root. Search runs Parse and
 * then Evaluate, using a FileSource that reads the InvertedFile.
 */
#include "isis/index/search.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "isis/index/inverted_file.h"
#include "isis/index/key_fold.h"

namespace isis::index {

// A node of the parsed tree. kTerm and kPrefix nodes are leaves that use key and tags; every other
// kind owns both children.
struct SearchNode {
  enum Kind {
    kTerm,
    kPrefix,
    kOr,
    kAnd,
    kNot,
    kSameField,       // (G)
    kSameOccurrence,  // (F)
    kWithin,          // . .. ...: at most `distance` words after
    kExactly,         // $ $$ $$$: exactly `distance` words after
  } kind = kTerm;
  std::string key;             // kTerm, kPrefix
  std::vector<uint16_t> tags;  // kTerm, kPrefix: the qualifier's tags, sorted; none: any
  int distance = 0;            // kWithin, kExactly
  std::unique_ptr<SearchNode> left, right;

  // Relies on the order of Kind: the four positional kinds come after kSameField, so reordering
  // the enum would change which nodes are evaluated on postings.
  bool IsPositional() const { return kind >= kSameField; }
  // Evaluated on postings rather than on MFNs alone.
  bool NeedsPostings() const { return IsPositional() || !tags.empty(); }
};

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Characters that end an unquoted term. "." and "$" are absent because they are operators only as
// a whole run, which DistanceRunAt checks.
bool IsOperator(char c) { return c == '+' || c == '*' || c == '^' || c == '(' || c == ')'; }

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Precedence levels of the binary operators, lowest first.
enum Level { kOrLevel, kAndLevel, kGroupLevel, kFieldLevel, kDistanceLevel, kLevels };

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // After a whole expression, any text left over is an error. For example, "A)" parses A and stops
  // at ')', giving unexpected ")". A null node already carries its error.
  std::unique_ptr<SearchNode> ParseAll() {
    auto node = ParseLevel(kOrLevel, 0);
    SkipBlanks();
    if (node && pos_ < text_.size())
      return Fail("unexpected \"" + std::string(1, text_[pos_]) + "\"");
    return node;
  }
  const std::string& error() const { return error_; }
  size_t error_position() const { return error_position_; }

 private:
  // Only the first error is kept, so the nulls returned while the recursion unwinds cannot
  // overwrite it. The message gives a 1-based position; error_position_ is 0-based.
  std::unique_ptr<SearchNode> Fail(std::string message) {
    if (error_.empty()) {
      error_ = std::move(message) + " at position " + std::to_string(pos_ + 1);
      error_position_ = pos_;
    }
    return nullptr;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
  }

  // Length of the run of periods or of dollar signs at `at` when it can be a
  // distance operator (followed by a blank, an operator or the end), else 0.
  size_t DistanceRunAt(size_t at) const {
    if (at >= text_.size() || (text_[at] != '.' && text_[at] != '$')) return 0;
    size_t end = at;
    while (end < text_.size() && text_[end] == text_[at]) ++end;
    // The blank before the run is checked by the callers. Here "U.S.A." gives 0, because the first
    // '.' is followed by 'S'.
    if (end < text_.size() && !IsBlank(text_[end]) && !IsOperator(text_[end])) return 0;
    return end - at;
  }

  bool AtParenthesisedOperator(char letter) const {
    // Needs three bytes "(x)". The letter matches in either case because letter - 'A' + 'a' is its
    // lower-case form.
    if (pos_ + 3 > text_.size() || text_[pos_] != '(' || text_[pos_ + 2] != ')') return false;
    char c = text_[pos_ + 1];
    return c == letter || c == letter - 'A' + 'a';
  }

  // Consumes the operator of `level` at the current position, if any.
  bool MatchOperator(Level level, SearchNode::Kind* kind, int* distance) {
    SkipBlanks();
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    switch (level) {
      case kOrLevel:
        if (c != '+') return false;
        *kind = SearchNode::kOr;
        ++pos_;
        return true;
      case kAndLevel:
        if (c != '*' && c != '^') return false;
        *kind = c == '*' ? SearchNode::kAnd : SearchNode::kNot;
        ++pos_;
        return true;
      case kGroupLevel:
      case kFieldLevel: {
        const bool group = level == kGroupLevel;
        if (!AtParenthesisedOperator(group ? 'G' : 'F')) return false;
        *kind = group ? SearchNode::kSameField : SearchNode::kSameOccurrence;
        pos_ += 3;
        return true;
      }
      case kDistanceLevel: {
        size_t run = DistanceRunAt(pos_);
        if (run == 0) return false;
        *kind = c == '.' ? SearchNode::kWithin : SearchNode::kExactly;
        *distance = static_cast<int>(std::min<size_t>(run, std::numeric_limits<uint16_t>::max()));
        pos_ += run;
        return true;
      }
      case kLevels:
        break;
    }
    return false;
  }

  // Each level parses its operands at the next higher level, and kLevels falls through to a
  // primary. The loop builds a left-leaning chain: "A + B + C" becomes Or(Or(A, B), C). depth
  // grows only at parentheses.
  std::unique_ptr<SearchNode> ParseLevel(int level, int depth) {
    if (level == kLevels) return ParsePrimary(depth);
    auto left = ParseLevel(level + 1, depth);
    // Left unset on purpose: it is read only after MatchOperator has returned true and so has
    // assigned it.
    SearchNode::Kind kind;
    int distance = 0;
    while (left && MatchOperator(static_cast<Level>(level), &kind, &distance)) {
      auto right = ParseLevel(level + 1, depth);
      if (!right) return nullptr;
      auto node = std::make_unique<SearchNode>();
      node->kind = kind;
      node->distance = distance;
      node->left = std::move(left);
      node->right = std::move(right);
      left = std::move(node);
    }
    return left;
  }

  std::unique_ptr<SearchNode> ParsePrimary(int depth) {
    SkipBlanks();
    // A '(' opens a group unless it starts "(G)" or "(F)". Those reach ParseTerm, which then
    // reports the missing term, as in "(G) A".
    if (pos_ < text_.size() && text_[pos_] == '(' && !AtParenthesisedOperator('G') &&
        !AtParenthesisedOperator('F')) {
      // Bounds the recursion, since each group adds ParseLevel frames for every level.
      if (depth >= kMaxSearchDepth) return Fail("parentheses nested too deeply");
      ++pos_;
      auto inner = ParseLevel(kOrLevel, depth + 1);
      if (!inner) return nullptr;
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ')') return Fail("missing \")\"");
      ++pos_;
      if (AtQualifier()) return Fail("a field qualifier applies to a term, not to parentheses");
      return inner;
    }
    return ParseTerm();
  }

  // "/" followed, after blanks, by "(".
  bool AtQualifier() const {
    if (pos_ >= text_.size() || text_[pos_] != '/') return false;
    size_t at = pos_ + 1;
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    return at < text_.size() && text_[at] == '(';
  }

  // True when the term ends at the blank under pos_: a distance operator
  // follows the blanks. Only the first blank of a run looks ahead, so that
  // a long run is walked once.
  bool DistanceOperatorFollows() const {
    // Inside a run of blanks only the first blank scans ahead, so a long run is walked once. The
    // rest return false and are kept in the term.
    if (pos_ > 0 && IsBlank(text_[pos_ - 1])) return false;
    size_t at = pos_;
    while (at < text_.size() && IsBlank(text_[at])) ++at;
    return DistanceRunAt(at) > 0;
  }

  std::unique_ptr<SearchNode> ParseTerm() {
    SkipBlanks();
    if (DistanceRunAt(pos_) > 0 || (pos_ < text_.size() && text_[pos_] == '(')) {
      return Fail("missing term");
    }
    // "#3" is refused, but "#A" falls through and becomes an ordinary term.
    if (pos_ + 1 < text_.size() && text_[pos_] == '#' && IsAsciiDigit(text_[pos_ + 1]))
      return Fail("references to earlier searches are not supported");
    std::string raw;
    // last_quoted records whether the last non-blank character was inside quotes. For example,
    // AGUA$ becomes a prefix, while "AGUA$" in quotes keeps the '$' as text.
    bool quoted = false, last_quoted = false;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted &&
                 (IsOperator(c) || AtQualifier() || (IsBlank(c) && DistanceOperatorFollows()))) {
        break;
      } else {
        raw.push_back(c);
        if (!IsBlank(c)) last_quoted = quoted;
      }
      ++pos_;
    }
    if (quoted) return Fail("missing closing quote");
    while (!raw.empty() && IsBlank(raw.back())) raw.pop_back();
    if (raw.empty()) return Fail("missing term");
    // Counts terms across the whole expression, including those inside parentheses.
    if (++terms_ > kMaxSearchTerms) return Fail("too many terms");
    auto node = std::make_unique<SearchNode>();
    if (raw.back() == '$' && !last_quoted) {  // a quoted "$" is text
      raw.pop_back();
      node->kind = SearchNode::kPrefix;
      // A root whose folded key is empty cannot be truncated.
      if (MakeKey(raw).empty()) return Fail("truncation without a root");
    }
    node->key = MakeKey(raw);
    if (AtQualifier() && !ParseQualifier(&node->tags)) return nullptr;
    return node;
  }

  // "/(" tag { "," tag } ")", blanks allowed between the parts.
  bool ParseQualifier(std::vector<uint16_t>* tags) {
    // Called only when AtQualifier held, so "/" and, after blanks, "(" are known to be present.
    // The blind increments rely on that.
    ++pos_;  // "/"
    SkipBlanks();
    ++pos_;  // "("
    for (;;) {
      SkipBlanks();
      uint32_t tag = 0;
      size_t digits = 0;
      while (pos_ < text_.size() && IsAsciiDigit(text_[pos_])) {
        // Clamped so that a long digit string cannot overflow uint32. For example, 99999999999
        // stays at 1048576, and the range check then refuses it.
        tag = std::min<uint32_t>(tag * 10 + static_cast<uint32_t>(text_[pos_] - '0'), 1u << 20);
        ++pos_;
        ++digits;
      }
      // The comma operator records the error through Fail and then yields false.
      if (digits == 0) return Fail("a field tag expected"), false;
      if (tag > std::numeric_limits<uint16_t>::max()) return Fail("field tag out of range"), false;
      tags->push_back(static_cast<uint16_t>(tag));
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ')') break;
      return Fail("missing \")\" after the field tags"), false;
    }
    ++pos_;
    // Sorted and unique for the binary_search in KeepTags: "/(70,24,70)" keeps {24, 70}.
    std::sort(tags->begin(), tags->end());
    tags->erase(std::unique(tags->begin(), tags->end()), tags->end());
    return true;
  }

  // Views the caller's text, so the text must outlive the parse.
  std::string_view text_;
  size_t pos_ = 0;
  int terms_ = 0;
  std::string error_;
  size_t error_position_ = 0;
};

// ---- records ----

std::vector<uint32_t> Intersect(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  // Both inputs must be sorted and unique.
  const auto& small = a.size() <= b.size() ? a : b;
  const auto& large = a.size() <= b.size() ? b : a;
  std::vector<uint32_t> out;
  // With 10 against 200 items, 160 < 200, so each small item is binary-searched in the large list.
  // The search starts where the previous one ended, so the cursor only moves forward.
  if (small.size() * 16 < large.size()) {
    // Skewed sizes: search the large list instead of walking it.
    auto from = large.begin();
    for (uint32_t m : small) {
      from = std::lower_bound(from, large.end(), m);
      if (from == large.end()) break;
      if (*from == m) out.push_back(m);
    }
    return out;
  }
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

// Postings come sorted by mfn first, so comparing with the last kept MFN is enough to drop
// repeats.
std::vector<uint32_t> RecordsOf(const std::vector<Posting>& postings) {
  std::vector<uint32_t> mfns;
  for (const Posting& p : postings)
    if (mfns.empty() || mfns.back() != p.mfn) mfns.push_back(p.mfn);
  return mfns;
}

// The postings whose record is (keep) or is not (!keep) in `mfns`.
std::vector<Posting> FilterRecords(const std::vector<Posting>& postings,
                                   const std::vector<uint32_t>& mfns, bool keep) {
  std::vector<Posting> out;
  auto m = mfns.begin();
  for (const Posting& p : postings) {
    // The postings are sorted by mfn, so the search resumes from the previous match instead of the
    // start.
    m = std::lower_bound(m, mfns.end(), p.mfn);
    if ((m != mfns.end() && *m == p.mfn) == keep) out.push_back(p);
  }
  return out;
}

std::vector<Posting> Union(const std::vector<Posting>& a, const std::vector<Posting>& b) {
  std::vector<Posting> out;
  out.reserve(a.size() + b.size());
  // A posting present in both lists appears once.
  std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
  return out;
}

void KeepTags(const std::vector<uint16_t>& tags, std::vector<Posting>* postings) {
  // No tags means that any tag qualifies.
  if (tags.empty()) return;
  std::erase_if(*postings, [&](const Posting& p) {
    return !std::binary_search(tags.begin(), tags.end(), p.tag);
  });
}

// ---- positional operators ----

// A posting's place packed for quick comparison: (mfn, tag, occ) and cnt.
using Place = std::pair<uint64_t, int>;

uint64_t Occurrence(uint32_t mfn, uint32_t tag, uint32_t occ) {
  // mfn fills the high 32 bits, tag bits 16–31 and occ bits 0–15. While tag and occ are below
  // 65536, comparing the packed values orders them as (mfn, tag, occ).
  return static_cast<uint64_t>(mfn) << 32 | tag << 16 | occ;
}

Place PlaceOf(const Posting& p) { return {Occurrence(p.mfn, p.tag, p.occ), p.cnt}; }

// The places [first, last] where a right-hand posting matches `a`.
std::pair<Place, Place> Window(const SearchNode& node, const Posting& a) {
  // For kWithin with distance 2 and a.cnt 3, the right posting's cnt must lie in [4, 5]. For
  // kExactly with distance 1 it must be exactly 4. kSameField spans every occurrence of the tag.
  constexpr int kMaxCnt = std::numeric_limits<uint16_t>::max();
  constexpr uint32_t kMaxOcc = std::numeric_limits<uint16_t>::max();
  const uint64_t here = Occurrence(a.mfn, a.tag, a.occ);
  switch (node.kind) {
    case SearchNode::kSameField:
      return {{Occurrence(a.mfn, a.tag, 0), 0}, {Occurrence(a.mfn, a.tag, kMaxOcc), kMaxCnt}};
    case SearchNode::kSameOccurrence:
      return {{here, 0}, {here, kMaxCnt}};
    case SearchNode::kWithin:
      return {{here, a.cnt + 1}, {here, a.cnt + node.distance}};
    default:  // kExactly
      return {{here, a.cnt + node.distance}, {here, a.cnt + node.distance}};
  }
}

// Calls on_match(a, lo, hi) for each left posting `a` that right[lo, hi)
// matches. Both lists are sorted by (mfn, tag, occ, cnt) and so are the
// windows of successive left postings: two cursors walk the right list once.
template <typename OnMatch>
void ForEachMatch(const SearchNode& node, const std::vector<Posting>& left,
                  const std::vector<Posting>& right, OnMatch on_match) {
  // The windows of successive left postings never move backwards, so lo and hi only advance, and
  // the whole walk is linear in the two lists.
  size_t lo = 0, hi = 0;
  for (const Posting& a : left) {
    auto [first, last] = Window(node, a);
    while (lo < right.size() && PlaceOf(right[lo]) < first) ++lo;
    // hi never starts behind lo, which keeps [lo, hi) a valid range.
    if (hi < lo) hi = lo;
    while (hi < right.size() && PlaceOf(right[hi]) <= last) ++hi;
    if (lo < hi) on_match(a, lo, hi);
  }
}

// The postings of both sides that take part in a match.
std::vector<Posting> MatchingPostings(const SearchNode& node, const std::vector<Posting>& left,
                                      const std::vector<Posting>& right) {
  std::vector<Posting> left_hits;
  // A difference array. Windows [2,4) and [3,6) give +1 at 2 and 3 and −1 at 4 and 6, so the
  // running sum is positive for right[2..5]. The extra slot is for hi == right.size().
  std::vector<int> cover(right.size() + 1, 0);  // +1 at a window's start, -1 after its end
  ForEachMatch(node, left, right, [&](const Posting& a, size_t lo, size_t hi) {
    left_hits.push_back(a);
    ++cover[lo];
    --cover[hi];
  });
  std::vector<Posting> right_hits;
  int depth = 0;
  for (size_t i = 0; i < right.size(); ++i) {
    depth += cover[i];
    if (depth > 0) right_hits.push_back(right[i]);
  }
  // left_hits follows the order of left and right_hits that of right, so both are sorted as Union
  // requires.
  return Union(left_hits, right_hits);
}

// The records where the two sides match.
std::vector<uint32_t> MatchingRecords(const SearchNode& node, const std::vector<Posting>& left,
                                      const std::vector<Posting>& right) {
  std::vector<uint32_t> mfns;
  ForEachMatch(node, left, right, [&](const Posting& a, size_t, size_t) {
    if (mfns.empty() || mfns.back() != a.mfn) mfns.push_back(a.mfn);
  });
  return mfns;
}

// ---- evaluation ----

Status EvaluatePostings(const SearchNode& node, TermSource& source, std::vector<Posting>* out);

Status EvaluateSides(const SearchNode& node, TermSource& source, std::vector<Posting>* left,
                     std::vector<Posting>* right) {
  if (Status st = EvaluatePostings(*node.left, source, left); !st.ok()) return st;
  // When the left side is empty, only Or needs the right side, and the right side is then left
  // empty. Callers test the same condition.
  if (left->empty() && node.kind != SearchNode::kOr) return Status::Ok();
  return EvaluatePostings(*node.right, source, right);
}

Status EvaluatePostings(const SearchNode& node, TermSource& source, std::vector<Posting>* out) {
  // Cleared first, so a short-circuited node returns no postings.
  out->clear();
  if (node.kind == SearchNode::kTerm || node.kind == SearchNode::kPrefix) {
    Status st = node.kind == SearchNode::kTerm ? source.ExactPostings(node.key, out)
                                               : source.PrefixPostings(node.key, out);
    if (st.ok()) KeepTags(node.tags, out);
    return st;
  }
  std::vector<Posting> left, right;
  if (Status st = EvaluateSides(node, source, &left, &right); !st.ok()) return st;
  if (left.empty() && node.kind != SearchNode::kOr) return Status::Ok();
  switch (node.kind) {
    case SearchNode::kOr:
      *out = Union(left, right);
      break;
    case SearchNode::kAnd: {
      // Keeps the postings of both sides in the records they share, so that a positional parent
      // still has positions to compare.
      std::vector<uint32_t> both = Intersect(RecordsOf(left), RecordsOf(right));
      *out = Union(FilterRecords(left, both, true), FilterRecords(right, both, true));
      break;
    }
    case SearchNode::kNot:
      *out = FilterRecords(left, RecordsOf(right), false);
      break;
    default:
      *out = MatchingPostings(node, left, right);
      break;
  }
  return Status::Ok();
}

Status EvaluateMfns(const SearchNode& node, TermSource& source, std::vector<uint32_t>* out) {
  out->clear();
  // A positional root needs only the records of its matches, so postings are never merged for it.
  if (node.IsPositional()) {
    std::vector<Posting> left, right;
    Status st = EvaluateSides(node, source, &left, &right);
    if (st.ok() && !left.empty()) *out = MatchingRecords(node, left, right);
    return st;
  }
  // Reached here only by a term with a qualifier, which needs tags from postings. Children of And,
  // Or and Not decide for themselves when they recurse.
  if (node.NeedsPostings()) {
    std::vector<Posting> postings;
    Status st = EvaluatePostings(node, source, &postings);
    if (st.ok()) *out = RecordsOf(postings);
    return st;
  }
  switch (node.kind) {
    case SearchNode::kTerm:
      return source.Exact(node.key, out);
    case SearchNode::kPrefix:
      return source.Prefix(node.key, out);
    default:
      break;
  }
  std::vector<uint32_t> left, right;
  if (Status st = EvaluateMfns(*node.left, source, &left); !st.ok()) return st;
  if (left.empty() && node.kind != SearchNode::kOr) return Status::Ok();
  if (Status st = EvaluateMfns(*node.right, source, &right); !st.ok()) return st;
  if (node.kind == SearchNode::kAnd) {
    *out = Intersect(left, right);
  } else if (node.kind == SearchNode::kOr) {
    // set_union and set_difference append to *out, which was cleared above.
    std::set_union(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(*out));
  } else {
    std::set_difference(left.begin(), left.end(), right.begin(), right.end(),
                        std::back_inserter(*out));
  }
  return Status::Ok();
}

// Serves a TermSource from an InvertedFile, which it borrows: the file must outlive the source.
class FileSource : public TermSource {
 public:
  explicit FileSource(const InvertedFile& file) : file_(file) {}
  Status Exact(std::string_view key, std::vector<uint32_t>* out) override {
    return file_.TermMfns(key, out);
  }
  Status Prefix(std::string_view root, std::vector<uint32_t>* out) override {
    return file_.PrefixMfns(root, out);
  }
  Status ExactPostings(std::string_view key, std::vector<Posting>* out) override {
    return file_.Postings(key, out);
  }
  // The postings of every term that starts with `root`, merged.
  Status PrefixPostings(std::string_view root, std::vector<Posting>* out) override {
    out->clear();
    TermRead term;
    std::vector<Posting> postings;
    size_t terms = 0;
    // Starting at what Read gives for `root` and following Next, collects the postings of each
    // term that starts with root, stopping at the first that does not.
    Status st = file_.Read(root, &term);
    while (st.ok() && term.outcome != TermRead::kNoTermAfter && term.term.starts_with(root)) {
      st = file_.Postings(term.term, &postings);
      if (!st.ok()) break;
      out->insert(out->end(), postings.begin(), postings.end());
      ++terms;
      st = file_.Next(term.term, &term);
    }
    // On a read error the partial merge is dropped, so the caller sees the error with no postings.
    if (!st.ok()) {
      out->clear();
      return st;
    }
    // Lists from several terms are concatenated out of order and may repeat, so they are sorted
    // and made unique. A single term's list is taken as it comes.
    if (terms > 1) {
      std::sort(out->begin(), out->end());
      out->erase(std::unique(out->begin(), out->end()), out->end());
    }
    return Status::Ok();
  }

 private:
  const InvertedFile& file_;
};

}  // namespace

// Defined here because SearchNode is incomplete in the header, and the unique_ptr member needs the
// complete type to be destroyed.
SearchExpression::SearchExpression() = default;
SearchExpression::~SearchExpression() = default;
SearchExpression::SearchExpression(SearchExpression&&) noexcept = default;
SearchExpression& SearchExpression::operator=(SearchExpression&&) noexcept = default;

// On failure `out` keeps its previous tree.
Status SearchExpression::Parse(std::string_view text, SearchExpression* out) {
  Parser parser(text);
  auto root = parser.ParseAll();
  if (!root) return Status(StatusCode::kSearchSyntax, parser.error(), parser.error_position());
  out->root_ = std::move(root);
  return Status::Ok();
}

Status SearchExpression::Evaluate(TermSource& source, std::vector<uint32_t>* out) const {
  out->clear();
  // A default-constructed or moved-from expression has no root and finds no records.
  if (!root_) return Status::Ok();
  Status st = EvaluateMfns(*root_, source, out);
  // Drops any partial result, so an error is never mixed with hits.
  if (!st.ok()) out->clear();
  return st;
}

Status Search(const InvertedFile& file, std::string_view expression, std::vector<uint32_t>* mfns) {
  // Cleared first, so a syntax error also leaves no MFNs.
  mfns->clear();
  SearchExpression expr;
  if (Status st = SearchExpression::Parse(expression, &expr); !st.ok()) return st;
  FileSource source(file);
  return expr.Evaluate(source, mfns);
}

}  // namespace isis::index
