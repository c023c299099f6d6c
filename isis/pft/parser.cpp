#include "isis/pft/parser.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "common/find_file.h"
#include "common/text.h"

namespace isis::pft {
namespace {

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

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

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
  bool AtStop(const Stops& stops) {
    SkipBlanks();
    if (AtEnd()) return true;
    char c = Peek();
    if (stops.paren && c == ')') return true;
    if (stops.comma && c == ',') return true;
    if (stops.bracket && c == ']') return true;
    if (stops.relation && (c == '=' || c == '<' || c == '>' || c == ':')) return true;
    if (IsAlpha(c)) {
      std::string w = PeekWord();
      if (stops.keywords && (w == "else" || w == "fi")) return true;
      if (stops.relation && (w == "and" || w == "or" || w == "then")) return true;
    }
    return false;
  }

  void ParseItems(NodeList& out, const Stops& stops) {
    DepthGuard guard(*this);
    std::vector<Literal> pending;  // literals waiting for the field they precede
    size_t pending_pos = 0;
    bool last_was_field = false;
    auto flush_pending = [&]() {
      if (pending.empty()) return;
      // Literals not followed by a field belong to the field just before them.
      if (last_was_field) {
        auto& suffix = out.back().field->suffix;
        suffix.insert(suffix.end(), pending.begin(), pending.end());
      }
      pending.clear();
    };
    for (;;) {
      if (AtStop(stops)) break;
      char c = Peek();
      if (c == ',') {
        ++pos_;
        continue;
      }
      if (c == '"' || c == '|') {
        if (pending.empty()) pending_pos = pos_;
        pending.push_back(ReadTiedLiteral(/*as_prefix=*/true));
        continue;
      }
      size_t start = pos_;
      Node node;
      node.pos = start;
      if (!ParseItem(node, stops)) break;
      if (node.kind == NodeKind::Field) {
        node.field->prefix.insert(node.field->prefix.begin(), pending.begin(), pending.end());
        pending.clear();
        ReadSuffixes(*node.field);
        out.push_back(std::move(node));
        last_was_field = true;
        continue;
      }
      flush_pending();
      out.push_back(std::move(node));
      last_was_field = false;
    }
    (void)pending_pos;
    flush_pending();
  }

  // "..." or |...| (with "+" before the field when a prefix, after it when a suffix).
  Literal ReadTiedLiteral(bool as_prefix) {
    Literal lit;
    bool plus = false;
    if (!as_prefix && Peek() == '+') {
      plus = true;
      ++pos_;
      SkipBlanks();
    }
    char quote = Peek();
    lit.kind = quote == '"' ? Literal::Kind::Conditional : Literal::Kind::Repeatable;
    lit.text = ReadQuoted(quote);
    if (as_prefix) {
      size_t save = pos_;
      SkipBlanks();
      if (Peek() == '+') {
        plus = true;
        ++pos_;
      } else {
        pos_ = save;
      }
    }
    if (plus && lit.kind != Literal::Kind::Repeatable) Fail("'+' applies to repeatable literals");
    lit.plus = plus;
    return lit;
  }

  std::string ReadQuoted(char quote) {
    size_t start = pos_;
    size_t end = src_.find(quote, pos_ + 1);
    if (end == std::string_view::npos) Fail(start, "unterminated literal");
    pos_ = end + 1;
    return std::string(src_.substr(start + 1, end - start - 1));
  }

  void ReadSuffixes(FieldSelector& field) {
    for (;;) {
      size_t save = pos_;
      SkipBlanks();
      char c = Peek();
      bool plus_literal = c == '+' && [&] {
        size_t p = pos_ + 1;
        while (p < src_.size() && IsSpace(src_[p])) ++p;
        return p < src_.size() && src_[p] == '|';
      }();
      if (c == '"' || c == '|' || plus_literal) {
        field.suffix.push_back(ReadTiedLiteral(/*as_prefix=*/false));
        continue;
      }
      pos_ = save;
      return;
    }
  }

  // Parses one item other than a tied literal. False when the cursor is at a
  // word that ends the list (a keyword the caller handles).
  bool ParseItem(Node& node, const Stops& stops) {
    char c = Peek();
    switch (c) {
      case '\'':
        node.kind = NodeKind::Text;
        node.text = ReadQuoted('\'');
        return true;
      case '/':
        ++pos_;
        node.kind = NodeKind::Slash;
        return true;
      case '#':
        ++pos_;
        node.kind = NodeKind::Hash;
        return true;
      case '%':
        ++pos_;
        node.kind = NodeKind::Percent;
        return true;
      case '(':
        ParseGroup(node);
        return true;
      case '@':
        ParseInclude(node);
        return true;
      default:
        break;
    }
    if (!IsAlpha(c)) Fail(std::string("unexpected '") + c + "'");
    (void)stops;
    return ParseWordItem(node);
  }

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

  void ParseGroup(Node& node) {
    if (in_group_) Fail("repeatable groups cannot be nested");
    ++pos_;
    node.kind = NodeKind::Group;
    GroupScope scope(*this, &node.group_fields);
    Stops stops;
    stops.paren = true;
    ParseItems(node.body, stops);
    Expect(')');
  }

  void ParseInclude(Node& node) {
    size_t at = pos_++;
    size_t start = pos_;
    while (!AtEnd() && !IsSpace(Peek()) && Peek() != ',' && Peek() != ')') ++pos_;
    std::string name(src_.substr(start, pos_ - start));
    if (name.empty()) Fail(at, "file name expected after '@'");
    if (include_depth_ >= kMaxIncludeDepth) Fail(at, "inclusions nested too deeply");
    std::string text, found_folder;
    if (!LoadFormatFile(name, folder_, options_, &text, &found_folder)) {
      Fail(at, "format file not found: " + name);
    }
    Parser inner(text, found_folder, options_, include_depth_ + 1);
    inner.in_group_ = in_group_;
    inner.group_fields_ = group_fields_;
    inner.depth_ = depth_ + 1;  // the included items nest inside this list
    node.kind = NodeKind::Sequence;
    try {
      inner.ParseAll(node.body);
    } catch (const SyntaxError& e) {
      Fail(at, name + " at " + std::to_string(e.pos) + ": " + e.message);
    }
  }

  bool ParseWordItem(Node& node) {
    size_t start = pos_;
    std::string word = PeekWord();
    // Single letters followed by digits: selectors and spacing.
    if (word.size() == 1 && IsDigit(Peek(1))) {
      char k = word[0];
      if (k == 'v' || k == 'd' || k == 'n') {
        node.kind = NodeKind::Field;
        node.field = ParseFieldSelector();
        return true;
      }
      if (k == 'x' || k == 'c') {
        ++pos_;
        node.kind = k == 'x' ? NodeKind::Spaces : NodeKind::Column;
        node.number = ReadInt();
        if (node.number > 1000) Fail(start, "spacing too large");
        return true;
      }
    }
    if (word.size() == 3 && word[0] == 'm' &&
        (word[1] == 'p' || word[1] == 'h' || word[1] == 'd') &&
        (word[2] == 'l' || word[2] == 'u')) {
      pos_ += 3;
      node.kind = NodeKind::SetMode;
      node.mode = word[1] == 'p' ? Mode::Proof : word[1] == 'h' ? Mode::Heading : Mode::Data;
      node.upper = word[2] == 'u';
      return true;
    }
    if (word == "if") {
      ParseIf(node);
      return true;
    }
    if (word == "else" || word == "fi" || word == "then" || word == "and" || word == "or") {
      Fail("unexpected '" + word + "'");
    }
    ExprPtr e = ParseFunction(/*numeric_context=*/false);
    if (e->boolean()) Fail(start, "condition outside 'if'");
    node.kind = NodeKind::Value;
    node.expr = std::move(e);
    return true;
  }

  std::unique_ptr<FieldSelector> ParseFieldSelector() {
    auto f = std::make_unique<FieldSelector>();
    f->kind = static_cast<char>(std::tolower(static_cast<unsigned char>(Peek())));
    ++pos_;
    size_t tag_pos = pos_;
    f->tag = ReadInt();
    if (f->tag > 99999) Fail(tag_pos, "tag out of range");
    if (group_fields_) group_fields_->push_back(f.get());
    bool changed = true;
    while (changed) {
      changed = false;
      if (Peek() == '^' && !f->subfield) {
        ++pos_;
        char code = Peek();
        if (AtEnd() || IsSpace(code)) Fail("subfield code expected after '^'");
        ++pos_;
        f->subfield = static_cast<char>(std::tolower(static_cast<unsigned char>(code)));
        changed = true;
      }
      if (Peek() == '[') {
        ParseOccurrenceRange(*f);
        changed = true;
      }
    }
    if (Peek() == '*' && IsDigit(Peek(1))) {
      ++pos_;
      f->offset = ReadInt();
    }
    if (Peek() == '.' && IsDigit(Peek(1))) {
      ++pos_;
      f->length = ReadInt();
    }
    if (Peek() == '(' && LooksLikeIndentation()) {
      ++pos_;
      SkipBlanks();
      f->indent1 = ReadInt();
      SkipBlanks();
      if (Peek() == ',') {
        ++pos_;
        SkipBlanks();
        f->indent2 = ReadInt();
      }
      Expect(')');
      if (f->indent1 > 1000 || f->indent2 > 1000) Fail("indentation too large");
    }
    return f;
  }

  // "(" digits ["," digits] ")" right after a selector is indentation, not a group.
  bool LooksLikeIndentation() const {
    size_t p = pos_ + 1;
    auto blanks = [&] {
      while (p < src_.size() && IsSpace(src_[p])) ++p;
    };
    auto digits = [&] {
      size_t s = p;
      while (p < src_.size() && IsDigit(src_[p])) ++p;
      return p > s;
    };
    blanks();
    if (!digits()) return false;
    blanks();
    if (p < src_.size() && src_[p] == ',') {
      ++p;
      blanks();
      if (!digits()) return false;
      blanks();
    }
    return p < src_.size() && src_[p] == ')';
  }

  int ReadOccurrence() {
    SkipBlanks();
    if (PeekWord() == "last") {
      pos_ += 4;
      return kLastOccurrence;
    }
    size_t start = pos_;
    int v = ReadInt();
    if (v < 1) Fail(start, "occurrences count from 1");
    return v;
  }

  void ParseOccurrenceRange(FieldSelector& f) {
    ++pos_;
    f.occ_from = ReadOccurrence();
    f.occ_to = f.occ_from;
    SkipBlanks();
    if (Peek() == '.' && Peek(1) == '.') {
      pos_ += 2;
      SkipBlanks();
      f.occ_to = Peek() == ']' ? kLastOccurrence : ReadOccurrence();
    }
    Expect(']');
  }

  void ParseIf(Node& node) {
    DepthGuard guard(*this);
    pos_ += 2;
    node.kind = NodeKind::If;
    node.expr = ParseOr();
    SkipBlanks();
    if (!AtKeyword("then")) Fail("'then' expected");
    pos_ += 4;
    Stops stops;
    stops.keywords = true;
    ParseItems(node.body, stops);
    if (AtKeyword("else")) {
      pos_ += 4;
      ParseItems(node.alt, stops);
    }
    if (!AtKeyword("fi")) Fail("'fi' expected");
    pos_ += 2;
  }

  // ---- conditions ----
  ExprPtr Make(ExprKind kind) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    return e;
  }
  ExprPtr Binary(ExprKind kind, ExprPtr a, ExprPtr b) {
    ExprPtr e = Make(kind);
    e->kids.push_back(std::move(a));
    e->kids.push_back(std::move(b));
    return e;
  }

  ExprPtr ParseOr() {
    DepthGuard guard(*this);
    ExprPtr e = ParseAnd();
    while (AtKeyword("or")) {
      pos_ += 2;
      e = Binary(ExprKind::Or, std::move(e), ParseAnd());
    }
    return e;
  }
  ExprPtr ParseAnd() {
    ExprPtr e = ParseNot();
    while (AtKeyword("and")) {
      pos_ += 3;
      e = Binary(ExprKind::And, std::move(e), ParseNot());
    }
    return e;
  }
  ExprPtr ParseNot() {
    DepthGuard guard(*this);
    if (AtKeyword("not")) {
      pos_ += 3;
      ExprPtr e = Make(ExprKind::Not);
      e->kids.push_back(ParseNot());
      return e;
    }
    SkipBlanks();
    std::string w = PeekWord();
    if ((w == "p" || w == "a") && NextNonBlankIs(pos_ + 1, '(')) return ParseFunction(false);
    if (Peek() == '(') {
      // Either a parenthesised condition or the start of a numeric operand.
      size_t save = pos_;
      size_t fields_before = group_fields_ ? group_fields_->size() : 0;
      if (++backtracks_ > kMaxBacktracks) Fail("condition too complex");
      try {
        ++pos_;
        ExprPtr inner = ParseOr();
        Expect(')');
        SkipBlanks();
        if (!AtRelation()) return inner;
      } catch (const SyntaxError&) {
      }
      // Parsed again below: forget the selectors of the attempt, now freed.
      if (group_fields_) group_fields_->resize(fields_before);
      pos_ = save;
    }
    return ParseComparison();
  }

  bool NextNonBlankIs(size_t p, char c) const {
    while (p < src_.size() && IsSpace(src_[p])) ++p;
    return p < src_.size() && src_[p] == c;
  }

  bool AtRelation() const {
    char c = Peek();
    return c == '=' || c == '<' || c == '>' || c == ':';
  }

  ExprPtr ParseComparison() {
    size_t start = pos_;
    ExprPtr lhs = ParseOperand();
    SkipBlanks();
    ExprPtr e = Make(ExprKind::Compare);
    char c = Peek();
    if (c == '=') {
      e->op = CompareOp::Eq;
      pos_ += 1;
    } else if (c == ':') {
      e->op = CompareOp::Contains;
      pos_ += 1;
    } else if (c == '<' && Peek(1) == '>') {
      e->op = CompareOp::Ne;
      pos_ += 2;
    } else if (c == '<' && Peek(1) == '=') {
      e->op = CompareOp::Le;
      pos_ += 2;
    } else if (c == '>' && Peek(1) == '=') {
      e->op = CompareOp::Ge;
      pos_ += 2;
    } else if (c == '<') {
      e->op = CompareOp::Lt;
      pos_ += 1;
    } else if (c == '>') {
      e->op = CompareOp::Gt;
      pos_ += 1;
    } else {
      Fail(start, "relational operator expected in condition");
    }
    e->kids.push_back(std::move(lhs));
    e->kids.push_back(ParseOperand());
    return e;
  }

  // A numeric expression when it starts like one, else a string format.
  ExprPtr ParseOperand() {
    SkipBlanks();
    if (StartsNumeric()) return ParseSum();
    ExprPtr e = Make(ExprKind::Format);
    Stops stops;
    stops.relation = true;
    stops.paren = true;
    stops.keywords = true;
    stops.comma = true;
    size_t start = pos_;
    ParseItems(e->format, stops);
    if (e->format.empty()) Fail(start, "operand expected");
    return e;
  }

  static bool IsNumericFunction(const std::string& w) {
    return w == "val" || w == "nocc" || w == "iocc" || w == "size" || w == "instr" || w == "l" ||
           w == "npost" || w == "mfn";
  }

  bool StartsNumeric() const {
    char c = Peek();
    if (IsDigit(c) || c == '-' || c == '+' || c == '(') return true;
    if (c == '.' && IsDigit(Peek(1))) return true;
    return IsAlpha(c) && IsNumericFunction(PeekWord());
  }

  // ---- numeric expressions ----
  ExprPtr ParseSum() {
    DepthGuard guard(*this);
    ExprPtr e = ParseProduct();
    for (;;) {
      SkipBlanks();
      char c = Peek();
      if (c != '+' && c != '-') return e;
      ++pos_;
      e = Binary(c == '+' ? ExprKind::Add : ExprKind::Sub, std::move(e), ParseProduct());
    }
  }
  ExprPtr ParseProduct() {
    ExprPtr e = ParseUnary();
    for (;;) {
      SkipBlanks();
      char c = Peek();
      if (c != '*' && c != '/') return e;
      ++pos_;
      e = Binary(c == '*' ? ExprKind::Mul : ExprKind::Div, std::move(e), ParseUnary());
    }
  }
  ExprPtr ParseUnary() {
    DepthGuard guard(*this);
    SkipBlanks();
    char c = Peek();
    if (c == '-' || c == '+') {
      ++pos_;
      ExprPtr inner = ParseUnary();
      if (c == '+') return inner;
      ExprPtr e = Make(ExprKind::Neg);
      e->kids.push_back(std::move(inner));
      return e;
    }
    if (c == '(') {
      ++pos_;
      ExprPtr e = ParseSum();
      Expect(')');
      return e;
    }
    if (IsDigit(c) || c == '.') {
      size_t start = pos_;
      while (IsDigit(Peek())) ++pos_;
      if (Peek() == '.' && IsDigit(Peek(1))) {
        ++pos_;
        while (IsDigit(Peek())) ++pos_;
      }
      if (pos_ == start) Fail("number expected");
      ExprPtr e = Make(ExprKind::Number);
      e->number = std::strtod(std::string(src_.substr(start, pos_ - start)).c_str(), nullptr);
      return e;
    }
    if (!IsAlpha(c)) Fail("numeric expression expected");
    size_t start = pos_;
    ExprPtr e = ParseFunction(/*numeric_context=*/true);
    if (!e->numeric()) Fail(start, "numeric value expected");
    return e;
  }

  // ---- functions ----
  void ParseFormatArg(NodeList& out, bool stop_at_comma) {
    Stops stops;
    stops.paren = true;
    stops.comma = stop_at_comma;
    ParseItems(out, stops);
  }

  // Optional "['db']" before a key or an MFN.
  void ParseDatabase(Expr& e) {
    SkipBlanks();
    if (Peek() != '[') return;
    ++pos_;
    Stops stops;
    stops.bracket = true;
    ParseItems(e.db, stops);
    Expect(']');
    e.has_db = true;
  }

  std::unique_ptr<FieldSelector> ParseFieldArg() {
    SkipBlanks();
    char k = static_cast<char>(std::tolower(static_cast<unsigned char>(Peek())));
    if ((k != 'v' && k != 'd' && k != 'n') || !IsDigit(Peek(1))) Fail("field selector expected");
    return ParseFieldSelector();
  }

  ExprPtr ParseFunction(bool numeric_context) {
    DepthGuard guard(*this);
    size_t start = pos_;
    std::string w = PeekWord();
    pos_ += w.size();
    auto open = [&] { Expect('('); };
    auto close = [&] { Expect(')'); };
    auto comma = [&] { Expect(','); };
    ExprPtr e;
    if (w == "mfn") {
      e = Make(ExprKind::Mfn);
      if (!numeric_context && NextNonBlankIs(pos_, '(')) {
        open();
        SkipBlanks();
        e->width = ReadInt();
        if (e->width > 32) Fail("MFN width too large");
        close();
      }
    } else if (w == "iocc") {
      e = Make(ExprKind::Iocc);
    } else if (w == "date") {
      e = Make(ExprKind::Date);
      e->width = 0;
      if (NextNonBlankIs(pos_, '(')) {
        open();
        SkipBlanks();
        std::string kw = PeekWord();
        pos_ += kw.size();
        if (kw == "datetime")
          e->width = 1;
        else if (kw == "dateonly")
          e->width = 2;
        else
          Fail("DATETIME or DATEONLY expected");
        close();
      }
    } else if (w == "nocc" || w == "p" || w == "a") {
      e = Make(w == "nocc" ? ExprKind::Nocc : w == "p" ? ExprKind::Present : ExprKind::Absent);
      open();
      e->field = ParseFieldArg();
      close();
    } else if (w == "val" || w == "size" || w == "type" || w == "s") {
      e = Make(w == "val"    ? ExprKind::Val
               : w == "size" ? ExprKind::Size
               : w == "type" ? ExprKind::Type
                             : ExprKind::Format);
      open();
      ParseFormatArg(e->format, false);
      close();
    } else if (w == "l" || w == "npost") {
      e = Make(w == "l" ? ExprKind::Lookup : ExprKind::Npost);
      open();
      ParseDatabase(*e);
      ParseFormatArg(e->format, false);
      close();
    } else if (w == "ref") {
      e = Make(ExprKind::Ref);
      open();
      ParseDatabase(*e);
      e->kids.push_back(ParseSum());
      comma();
      {
        // The format of a ref runs on another record, where groups may start afresh.
        GroupScope scope(*this, nullptr);
        ParseFormatArg(e->format, false);
      }
      close();
    } else if (w == "f") {
      e = Make(ExprKind::F);
      open();
      e->kids.push_back(ParseSum());
      for (int i = 0; i < 2; ++i) {
        SkipBlanks();
        if (Peek() != ',') break;
        ++pos_;
        e->kids.push_back(ParseSum());
      }
      close();
    } else if (w == "mid" || w == "left" || w == "right") {
      e = Make(w == "mid" ? ExprKind::Mid : w == "left" ? ExprKind::Left : ExprKind::Right);
      open();
      ParseFormatArg(e->format, true);
      comma();
      e->kids.push_back(ParseSum());
      if (w == "mid") {
        comma();
        e->kids.push_back(ParseSum());
      }
      close();
    } else if (w == "instr") {
      e = Make(ExprKind::Instr);
      open();
      ParseFormatArg(e->format, true);
      comma();
      ParseFormatArg(e->format2, true);
      close();
    } else {
      Fail(start, w.empty() ? "unexpected character" : "unknown command '" + w + "'");
    }
    return e;
  }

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

}  // namespace

bool LoadFormatFile(const std::string& name, const std::string& folder,
                    const CompileOptions& options, std::string* text, std::string* found_folder) {
  std::string path = name;
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::vector<std::string> candidates;
  if (path[0] == '/') {
    candidates.push_back(path);
  } else {
    if (!folder.empty()) candidates.push_back(folder + "/" + path);
    if (!options.base_folder.empty()) candidates.push_back(options.base_folder + "/" + path);
    candidates.push_back(path);
  }
  for (const auto& candidate : candidates) {
    std::optional<std::string> found = FindFileAnyCase(candidate);
    std::error_code ec;
    if (!found || !std::filesystem::is_regular_file(*found, ec)) continue;
    *text = ReadWithoutComments(*found);
    *found_folder = std::filesystem::path(*found).parent_path().string();
    return true;
  }
  return false;
}

Status ParseFormat(std::string_view source, const std::string& folder,
                   const CompileOptions& options, Program* program) {
  try {
    Parser parser(source, folder, options, 0);
    parser.ParseAll(program->items);
  } catch (const SyntaxError& e) {
    return Status::Error(e.message, e.pos);
  }
  return Status();
}

}  // namespace isis::pft
