// Compiled form of a format: a list of items, each a node of a small tree.
// Built by the parser, read (never changed) by the interpreter.
#pragma once

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace isis::pft {

struct Node;
struct Expr;
using NodeList = std::vector<Node>;
using ExprPtr = std::unique_ptr<Expr>;

struct Literal {
  enum class Kind { Conditional, Repeatable };
  Kind kind = Kind::Conditional;
  bool plus = false;  // repeatable with "+": not before the first / after the last occurrence
  std::string text;
};

inline constexpr int kLastOccurrence = INT_MAX;

// v / d / n tag ^x [from..to] *offset .length (indent1,indent2), with the
// conditional and repeatable literals tied to it.
struct FieldSelector {
  char kind = 'v';  // 'v' field, 'd' dummy (present), 'n' dummy (absent)
  int tag = 0;
  char subfield = 0;  // 0 = whole occurrence, '*' = first subfield, else a lower-case code
  int occ_from = 1;   // occurrence range, from 1; kLastOccurrence stands for LAST
  int occ_to = kLastOccurrence;
  int offset = 0;    // characters skipped
  int length = -1;   // characters kept; -1 = all
  int indent1 = -1;  // -1 = no indentation given
  int indent2 = 0;
  std::vector<Literal> prefix;
  std::vector<Literal> suffix;
};

enum class Mode { Proof, Heading, Data };

enum class NodeKind {
  Text,          // unconditional literal
  Field,         // field selector
  Group,         // repeatable group: body
  SetMode,       // mode, upper
  Slash,         // new line unless at the start of one
  Hash,          // new line
  Percent,       // drop empty lines at the end of the output
  Spaces,        // x n
  Column,        // c n
  If,            // cond, body (then), alt (else)
  Value,         // a function or expression written to the output: expr
  Sequence,      // the items of an included file: body
  Select,        // expr, cases, alt (elsecase)
  Assign,        // text 'e' or 's', number = variable 1..9, expr = the value
  Proc,          // expr: the field update commands to run on the record
  Break,         // leave the repeatable group
  Continue,      // go on with the group's next pass
  SetNewline,    // expr: the text "/" and "#" write from now on
  SetLineWidth,  // expr: the line width from now on (0 = no wrapping)
};

// One "case value: items" of a select.
struct SelectCase {
  ExprPtr value;
  NodeList body;
};

struct Node {
  NodeKind kind = NodeKind::Text;
  size_t pos = 0;
  std::string text;
  int number = 0;  // spaces, column
  Mode mode = Mode::Proof;
  bool upper = false;
  std::unique_ptr<FieldSelector> field;
  ExprPtr expr;  // If: condition; Value: the expression
  NodeList body;
  NodeList alt;
  std::vector<SelectCase> cases;
  // Group: the fields of this record its body selects (not those of a ref),
  // whose occurrences set how many passes the group makes.
  std::vector<const FieldSelector*> group_fields;
};

enum class ExprKind {
  // numeric
  Number,  // number
  Mfn,     // MFN as a number; as text zero-padded to `width` (6 by default)
  Iocc,
  Nocc,       // field
  Val,        // format
  Size,       // format
  Instr,      // format, format2
  Lookup,     // l(): db (may be empty list), format
  Npost,      // db, format
  NumberVar,  // e1..e9: width = the variable's number
  Rsum,       // format: the sum, largest, smallest, average of the numbers in its text
  Rmax,
  Rmin,
  Ravr,
  Neg,
  Add,
  Sub,
  Mul,
  Div,  // kids
  // text
  Format,  // format: a list of items
  Date,    // width: 0 plain, 1 DATETIME, 2 DATEONLY
  F,       // kids: value, width, decimals (width and decimals may be absent)
  Mid,
  Left,
  Right,    // format, kids: numbers
  Type,     // format
  Ref,      // db, kids[0] = mfn, format
  TextVar,  // s1..s9: width = the variable's number
  Replace,  // format, format2 (what), format3 (by what)
  Mstname,  // the name of the current database
  Getenv,   // format: the variable's name
  Cat,      // format: the name of a file in the database's folder
  Cut,      // s(format)*offset.length
  // boolean
  Present,
  Absent,  // field
  Not,
  And,
  Or,       // kids
  Compare,  // op, kids[0], kids[1]
};

enum class CompareOp { Eq, Ne, Lt, Gt, Le, Ge, Contains };

// Whether `op` holds between two values that compare as `cmp` (<0, 0, >0).
// Contains is decided on the texts, not here: false.
inline bool Holds(CompareOp op, int cmp) {
  switch (op) {
    case CompareOp::Eq:
      return cmp == 0;
    case CompareOp::Ne:
      return cmp != 0;
    case CompareOp::Lt:
      return cmp < 0;
    case CompareOp::Gt:
      return cmp > 0;
    case CompareOp::Le:
      return cmp <= 0;
    case CompareOp::Ge:
      return cmp >= 0;
    case CompareOp::Contains:
      return false;
  }
  return false;
}

struct Expr {
  ExprKind kind = ExprKind::Number;
  double number = 0;
  int width = 6;
  CompareOp op = CompareOp::Eq;
  std::unique_ptr<FieldSelector> field;
  NodeList format;
  NodeList format2;
  NodeList format3;
  int offset = 0;   // Cut
  int length = -1;  // Cut; -1 = all
  NodeList db;
  bool has_db = false;
  std::vector<ExprPtr> kids;

  bool numeric() const { return kind <= ExprKind::Div; }
  bool boolean() const { return kind >= ExprKind::Present; }
};

// The compiled format and the source it came from.
class Program {
 public:
  std::string source;
  NodeList items;
};

}  // namespace isis::pft
