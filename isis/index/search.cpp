#include "isis/index/search.h"

#include <algorithm>
#include <iterator>

#include "isis/index/inverted_file.h"
#include "isis/index/key_fold.h"

namespace isis::index {

struct SearchNode {
  enum Kind { kTerm, kPrefix, kOr, kAnd, kNot } kind = kTerm;
  std::string key;  // kTerm, kPrefix
  std::unique_ptr<SearchNode> left, right;
};

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::unique_ptr<SearchNode> ParseAll() {
    auto node = ParseOr(0);
    SkipBlanks();
    if (node && pos_ < text_.size())
      return Fail("unexpected \"" + std::string(1, text_[pos_]) + "\"");
    return node;
  }
  const std::string& error() const { return error_; }
  size_t error_position() const { return error_position_; }

 private:
  static bool IsOperator(char c) {
    return c == '+' || c == '*' || c == '^' || c == '(' || c == ')';
  }

  std::unique_ptr<SearchNode> Fail(std::string message) {
    if (error_.empty()) {
      error_ = std::move(message) + " at position " + std::to_string(pos_ + 1);
      error_position_ = pos_;
    }
    return nullptr;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  bool Peek(char op) {
    SkipBlanks();
    return pos_ < text_.size() && text_[pos_] == op;
  }

  static std::unique_ptr<SearchNode> Join(SearchNode::Kind kind, std::unique_ptr<SearchNode> l,
                                          std::unique_ptr<SearchNode> r) {
    auto node = std::make_unique<SearchNode>();
    node->kind = kind;
    node->left = std::move(l);
    node->right = std::move(r);
    return node;
  }

  std::unique_ptr<SearchNode> ParseOr(int depth) {
    auto left = ParseAnd(depth);
    while (left && Peek('+')) {
      ++pos_;
      auto right = ParseAnd(depth);
      if (!right) return nullptr;
      left = Join(SearchNode::kOr, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<SearchNode> ParseAnd(int depth) {
    auto left = ParsePrimary(depth);
    while (left && (Peek('*') || Peek('^'))) {
      auto kind = text_[pos_++] == '*' ? SearchNode::kAnd : SearchNode::kNot;
      auto right = ParsePrimary(depth);
      if (!right) return nullptr;
      left = Join(kind, std::move(left), std::move(right));
    }
    return left;
  }

  std::unique_ptr<SearchNode> ParsePrimary(int depth) {
    if (Peek('(')) {
      if (depth >= kMaxSearchDepth) return Fail("parentheses nested too deeply");
      ++pos_;
      auto inner = ParseOr(depth + 1);
      if (!inner) return nullptr;
      if (!Peek(')')) return Fail("missing \")\"");
      ++pos_;
      return inner;
    }
    return ParseTerm();
  }

  std::unique_ptr<SearchNode> ParseTerm() {
    SkipBlanks();
    std::string raw;
    bool quoted = false;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && IsOperator(c)) {
        break;
      } else {
        raw.push_back(c);
      }
      ++pos_;
    }
    if (quoted) return Fail("missing closing quote");
    while (!raw.empty() && (raw.back() == ' ' || raw.back() == '\t')) raw.pop_back();
    if (raw.empty()) return Fail("missing term");
    if (++terms_ > kMaxSearchTerms) return Fail("too many terms");
    auto node = std::make_unique<SearchNode>();
    if (raw.back() == '$') {
      raw.pop_back();
      node->kind = SearchNode::kPrefix;
      if (MakeKey(raw).empty()) return Fail("truncation without a root");
    }
    node->key = MakeKey(raw);
    return node;
  }

  std::string_view text_;
  size_t pos_ = 0;
  int terms_ = 0;
  std::string error_;
  size_t error_position_ = 0;
};

std::vector<uint32_t> Intersect(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  const auto& small = a.size() <= b.size() ? a : b;
  const auto& large = a.size() <= b.size() ? b : a;
  std::vector<uint32_t> out;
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

Status Evaluate(const SearchNode& node, TermSource& source, std::vector<uint32_t>* out) {
  out->clear();
  switch (node.kind) {
    case SearchNode::kTerm:
      return source.Exact(node.key, out);
    case SearchNode::kPrefix:
      return source.Prefix(node.key, out);
    default:
      break;
  }
  std::vector<uint32_t> left, right;
  if (Status st = Evaluate(*node.left, source, &left); !st.ok()) return st;
  if (left.empty() && node.kind != SearchNode::kOr) return Status::Ok();
  if (Status st = Evaluate(*node.right, source, &right); !st.ok()) return st;
  if (node.kind == SearchNode::kAnd) {
    *out = Intersect(left, right);
  } else if (node.kind == SearchNode::kOr) {
    std::set_union(left.begin(), left.end(), right.begin(), right.end(), std::back_inserter(*out));
  } else {
    std::set_difference(left.begin(), left.end(), right.begin(), right.end(),
                        std::back_inserter(*out));
  }
  return Status::Ok();
}

class FileSource : public TermSource {
 public:
  explicit FileSource(const InvertedFile& file) : file_(file) {}
  Status Exact(std::string_view key, std::vector<uint32_t>* out) override {
    return file_.TermMfns(key, out);
  }
  Status Prefix(std::string_view root, std::vector<uint32_t>* out) override {
    return file_.PrefixMfns(root, out);
  }

 private:
  const InvertedFile& file_;
};

}  // namespace

SearchExpression::SearchExpression() = default;
SearchExpression::~SearchExpression() = default;
SearchExpression::SearchExpression(SearchExpression&&) noexcept = default;
SearchExpression& SearchExpression::operator=(SearchExpression&&) noexcept = default;

Status SearchExpression::Parse(std::string_view text, SearchExpression* out) {
  Parser parser(text);
  auto root = parser.ParseAll();
  if (!root) return Status(StatusCode::kSearchSyntax, parser.error(), parser.error_position());
  out->root_ = std::move(root);
  return Status::Ok();
}

Status SearchExpression::Evaluate(TermSource& source, std::vector<uint32_t>* out) const {
  out->clear();
  if (!root_) return Status::Ok();
  Status st = index::Evaluate(*root_, source, out);
  if (!st.ok()) out->clear();
  return st;
}

Status Search(const InvertedFile& file, std::string_view expression, std::vector<uint32_t>* mfns) {
  mfns->clear();
  SearchExpression expr;
  if (Status st = SearchExpression::Parse(expression, &expr); !st.ok()) return st;
  FileSource source(file);
  return expr.Evaluate(source, mfns);
}

}  // namespace isis::index
