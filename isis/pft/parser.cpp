#include "isis/pft/parser.h"

#include <cstdlib>
#include <filesystem>

#include "common/find_file.h"
#include "common/text.h"
#include "isis/pft/parser_impl.h"

namespace isis::pft {
namespace internal {

bool Parser::AtStop(const Stops& stops) {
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

void Parser::ParseItems(NodeList& out, const Stops& stops) {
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

Literal Parser::ReadTiedLiteral(bool as_prefix) {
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

std::string Parser::ReadQuoted(char quote) {
  size_t start = pos_;
  size_t end = src_.find(quote, pos_ + 1);
  if (end == std::string_view::npos) Fail(start, "unterminated literal");
  pos_ = end + 1;
  return std::string(src_.substr(start + 1, end - start - 1));
}

void Parser::ReadSuffixes(FieldSelector& field) {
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

bool Parser::ParseItem(Node& node, const Stops& stops) {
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

void Parser::ParseGroup(Node& node) {
  if (in_group_) Fail("repeatable groups cannot be nested");
  ++pos_;
  node.kind = NodeKind::Group;
  GroupScope scope(*this, &node.group_fields);
  Stops stops;
  stops.paren = true;
  ParseItems(node.body, stops);
  Expect(')');
}

void Parser::ParseInclude(Node& node) {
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
  } catch (const internal::SyntaxError& e) {
    Fail(at, name + " at " + std::to_string(e.pos) + ": " + e.message);
  }
}

bool Parser::ParseWordItem(Node& node) {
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
  if (word.size() == 3 && word[0] == 'm' && (word[1] == 'p' || word[1] == 'h' || word[1] == 'd') &&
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

std::unique_ptr<FieldSelector> Parser::ParseFieldSelector() {
  auto f = std::make_unique<FieldSelector>();
  f->kind = AsciiLower(Peek());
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
      f->subfield = AsciiLower(code);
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

bool Parser::LooksLikeIndentation() const {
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

int Parser::ReadOccurrence() {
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

void Parser::ParseOccurrenceRange(FieldSelector& f) {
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

void Parser::ParseIf(Node& node) {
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

}  // namespace internal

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
    internal::Parser parser(source, folder, options, 0);
    parser.ParseAll(program->items);
  } catch (const internal::SyntaxError& e) {
    return FormatError(e.message, e.pos);
  }
  return Status();
}

}  // namespace isis::pft
