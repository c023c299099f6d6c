// The parser's class, shared by its two source files: parser.cpp (items,
// field selectors, groups, inclusions) and parser_expressions.cpp
// (conditions, numeric expressions, functions). Internal to isis_pft.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ascii.h"
#include "isis/pft/ast.h"
#include "isis/pft/format.h"

namespace isis::pft::internal {

struct SyntaxError {
  size_t pos;
  std::string message;
};

// Where a list of items ends (besides the end of the source).
struct Stops {
  bool paren = false;     // ")"
  bool comma = false;     // "," (a function's argument)
  bool bracket = false;   // "]" (a database name)
  bool keywords = false;  // "else", "fi"
  bool relation = false;  // a relational operator, "and", "or", "then" (a string operand)
};

// Keywords, function names and field kinds are ASCII and read alike under
// every locale.
inline bool IsAlpha(char c) { return IsAsciiAlpha(c); }
inline bool IsDigit(char c) { return IsAsciiDigit(c); }
inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
inline std::string Lower(std::string_view s) { return AsciiLowered(s); }

class Parser {
 public:
  Parser(std::string_view src, const std::string& folder, const CompileOptions& options,
         int include_depth)
      : src_(src), folder_(folder), options_(options), include_depth_(include_depth) {}

  void ParseAll(NodeList& out) {
    ParseItems(out, Stops{});
    SkipBlanks();
    if (!AtEnd()) Fail("unexpected '" + std::string(1, Peek()) + "'");
  }

 private:
  // ---- cursor ----
  bool AtEnd() const { return pos_ >= src_.size(); }
  char Peek(size_t ahead = 0) const {
    return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0';
  }
  [[noreturn]] void Fail(const std::string& message) const { Fail(pos_, message); }
  [[noreturn]] void Fail(size_t at, const std::string& message) const {
    throw SyntaxError{at, message};
  }

  // Skips blanks and /* */ comments.
  void SkipBlanks() {
    for (;;) {
      while (!AtEnd() && IsSpace(Peek())) ++pos_;
      if (Peek() == '/' && Peek(1) == '*') {
        size_t end = src_.find("*/", pos_ + 2);
        pos_ = end == std::string_view::npos ? src_.size() : end + 2;
        continue;
      }
      return;
    }
  }
  void Expect(char c) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string("'") + c + "' expected");
    ++pos_;
  }
  // The word (letters) at the cursor, lower-cased, without moving.
  std::string PeekWord() const {
    size_t end = pos_;
    while (end < src_.size() && IsAlpha(src_[end])) ++end;
    return Lower(src_.substr(pos_, end - pos_));
  }
  bool AtKeyword(const char* word) {
    SkipBlanks();
    std::string w = PeekWord();
    return w == word;
  }
  int ReadInt() {
    if (!IsDigit(Peek())) Fail("number expected");
    long long v = 0;
    while (IsDigit(Peek())) {
      v = v * 10 + (Peek() - '0');
      if (v > 1'000'000'000) Fail("number too large");
      ++pos_;
    }
    return static_cast<int>(v);
  }

  struct DepthGuard {
    explicit DepthGuard(Parser& p) : p(p) {
      if (++p.depth_ > kMaxNesting) p.Fail("format nested too deeply");
    }
    ~DepthGuard() { --p.depth_; }
    Parser& p;
  };

  // ---- items ----
  bool AtStop(const Stops& stops);

  void ParseItems(NodeList& out, const Stops& stops);

  // "..." or |...| (with "+" before the field when a prefix, after it when a suffix).
  Literal ReadTiedLiteral(bool as_prefix);

  std::string ReadQuoted(char quote);

  void ReadSuffixes(FieldSelector& field);

  // Parses one item other than a tied literal. False when the cursor is at a
  // word that ends the list (a keyword the caller handles).
  bool ParseItem(Node& node, const Stops& stops);

  // Sets where the fields parsed next are recorded as a group's (nullptr:
  // nowhere) for the life of the object, also when parsing fails and a
  // caller backtracks.
  struct GroupScope {
    GroupScope(Parser& p, std::vector<const FieldSelector*>* fields)
        : p(p), saved_in_group(p.in_group_), saved_fields(p.group_fields_) {
      p.in_group_ = fields != nullptr;
      p.group_fields_ = fields;
    }
    ~GroupScope() {
      p.in_group_ = saved_in_group;
      p.group_fields_ = saved_fields;
    }
    Parser& p;
    bool saved_in_group;
    std::vector<const FieldSelector*>* saved_fields;
  };

  void ParseGroup(Node& node);

  void ParseInclude(Node& node);

  bool ParseWordItem(Node& node);

  std::unique_ptr<FieldSelector> ParseFieldSelector();

  // "(" digits ["," digits] ")" right after a selector is indentation, not a group.
  bool LooksLikeIndentation() const;

  int ReadOccurrence();

  void ParseOccurrenceRange(FieldSelector& f);

  void ParseIf(Node& node);

  // ---- conditions ----
  ExprPtr Make(ExprKind kind);
  ExprPtr Binary(ExprKind kind, ExprPtr a, ExprPtr b);

  ExprPtr ParseOr();
  ExprPtr ParseAnd();
  ExprPtr ParseNot();

  bool NextNonBlankIs(size_t p, char c) const;

  bool AtRelation() const;

  ExprPtr ParseComparison();

  // A numeric expression when it starts like one, else a string format.
  ExprPtr ParseOperand();

  static bool IsNumericFunction(const std::string& w);

  bool StartsNumeric() const;

  // ---- numeric expressions ----
  ExprPtr ParseSum();
  ExprPtr ParseProduct();
  ExprPtr ParseUnary();

  // ---- functions ----
  void ParseFormatArg(NodeList& out, bool stop_at_comma);

  // Optional "['db']" before a key or an MFN.
  void ParseDatabase(Expr& e);

  std::unique_ptr<FieldSelector> ParseFieldArg();

  ExprPtr ParseFunction(bool numeric_context);

  std::string_view src_;
  std::string folder_;
  const CompileOptions& options_;
  int include_depth_ = 0;
  size_t pos_ = 0;
  int depth_ = 0;
  bool in_group_ = false;
  std::vector<const FieldSelector*>* group_fields_ = nullptr;
  int backtracks_ = 0;
  // Parenthesised conditions are parsed twice at worst; this bounds the work
  // that nested parentheses could otherwise multiply.
  static constexpr int kMaxBacktracks = 10000;
  static constexpr int kMaxIncludeDepth = 16;
};

}  // namespace isis::pft::internal
