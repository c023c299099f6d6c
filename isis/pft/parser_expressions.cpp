// Conditions, numeric expressions and functions of the formatting language.
#include "common/decimal.h"
#include "isis/pft/parser_impl.h"

namespace isis::pft::internal {

ExprPtr Parser::Make(ExprKind kind) {
  auto e = std::make_unique<Expr>();
  e->kind = kind;
  return e;
}

ExprPtr Parser::Binary(ExprKind kind, ExprPtr a, ExprPtr b) {
  ExprPtr e = Make(kind);
  e->kids.push_back(std::move(a));
  e->kids.push_back(std::move(b));
  return e;
}

ExprPtr Parser::ParseOr() {
  DepthGuard guard(*this);
  ExprPtr e = ParseAnd();
  while (AtKeyword("or")) {
    pos_ += 2;
    e = Binary(ExprKind::Or, std::move(e), ParseAnd());
  }
  return e;
}

ExprPtr Parser::ParseAnd() {
  ExprPtr e = ParseNot();
  while (AtKeyword("and")) {
    pos_ += 3;
    e = Binary(ExprKind::And, std::move(e), ParseNot());
  }
  return e;
}

ExprPtr Parser::ParseNot() {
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

bool Parser::NextNonBlankIs(size_t p, char c) const {
  while (p < src_.size() && IsSpace(src_[p])) ++p;
  return p < src_.size() && src_[p] == c;
}

bool Parser::AtRelation() const {
  char c = Peek();
  return c == '=' || c == '<' || c == '>' || c == ':';
}

ExprPtr Parser::ParseComparison() {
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

ExprPtr Parser::ParseOperand() {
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

bool Parser::IsNumericFunction(const std::string& w) {
  return w == "val" || w == "nocc" || w == "iocc" || w == "size" || w == "instr" || w == "l" ||
         w == "npost" || w == "mfn";
}

bool Parser::StartsNumeric() const {
  char c = Peek();
  if (IsDigit(c) || c == '-' || c == '+' || c == '(') return true;
  if (c == '.' && IsDigit(Peek(1))) return true;
  return IsAlpha(c) && IsNumericFunction(PeekWord());
}

ExprPtr Parser::ParseSum() {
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

ExprPtr Parser::ParseProduct() {
  ExprPtr e = ParseUnary();
  for (;;) {
    SkipBlanks();
    char c = Peek();
    if (c != '*' && c != '/') return e;
    ++pos_;
    e = Binary(c == '*' ? ExprKind::Mul : ExprKind::Div, std::move(e), ParseUnary());
  }
}

ExprPtr Parser::ParseUnary() {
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
    e->number = ParseLeadingDecimal(src_.substr(start, pos_ - start)).value_or(0);
    return e;
  }
  if (!IsAlpha(c)) Fail("numeric expression expected");
  size_t start = pos_;
  ExprPtr e = ParseFunction(/*numeric_context=*/true);
  if (!e->numeric()) Fail(start, "numeric value expected");
  return e;
}

void Parser::ParseFormatArg(NodeList& out, bool stop_at_comma) {
  Stops stops;
  stops.paren = true;
  stops.comma = stop_at_comma;
  ParseItems(out, stops);
}

void Parser::ParseDatabase(Expr& e) {
  SkipBlanks();
  if (Peek() != '[') return;
  ++pos_;
  Stops stops;
  stops.bracket = true;
  ParseItems(e.db, stops);
  Expect(']');
  e.has_db = true;
}

std::unique_ptr<FieldSelector> Parser::ParseFieldArg() {
  SkipBlanks();
  char k = AsciiLower(Peek());
  if ((k != 'v' && k != 'd' && k != 'n') || !IsDigit(Peek(1))) Fail("field selector expected");
  return ParseFieldSelector();
}

ExprPtr Parser::ParseFunction(bool numeric_context) {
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

}  // namespace isis::pft::internal
