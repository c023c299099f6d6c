#include "isis/index/fst_fast_path.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "isis/pft/ast.h"
#include "isis/pft/field_text.h"
#include "isis/pft/parser.h"
#include "isis/pft/values.h"

namespace isis::index {

using pft::CompareOp;
using pft::Expr;
using pft::ExprKind;
using pft::FieldSelector;
using pft::Literal;
using pft::Mode;
using pft::Node;
using pft::NodeKind;
using pft::NodeList;

// What a recognised format can do at most, to tell at run time whether a
// record stays far inside the interpreter's limits (steps, output size, the
// size of a text compared in a condition), so that both give the same output.
struct DirectFormat::Shape {
  double nodes_outside_groups = 0;  // items and condition parts, each counted once
  double nodes_in_groups = 0;       // the same inside repeatable groups
  double literal_bytes = 0;         // every literal of the format
  double blank_run = 0;             // the most blanks an x or c item writes
  // The largest text a condition compares (items outside and inside groups).
  double text_nodes_outside_groups = 0;
  double text_nodes_in_groups = 0;
};

namespace {

// Half the interpreter's limits, and a small bound for the texts compared in
// conditions: records near them are left to the interpreter.
constexpr double kStepBound = pft::kMaxSteps / 2.0;
constexpr double kOutputBound = pft::kMaxOutput / 2.0;
constexpr double kConditionTextBound = 64 * 1024;

// Walks a parsed format: true when every item is of a kind DirectFormat
// runs, counting into a Shape as it goes.
class Recogniser {
 public:
  explicit Recogniser(DirectFormat::Shape* shape) : shape_(*shape) {}

  bool Items(const NodeList& items) {
    return std::all_of(items.begin(), items.end(), [&](const Node& n) { return Item(n); });
  }

 private:
  void Count() { (in_group_ ? shape_.nodes_in_groups : shape_.nodes_outside_groups) += 1; }
  void CountLiterals(const std::vector<Literal>& literals) {
    for (const Literal& l : literals) shape_.literal_bytes += static_cast<double>(l.text.size());
  }

  bool Item(const Node& node) {
    Count();
    switch (node.kind) {
      case NodeKind::Text:
        shape_.literal_bytes += static_cast<double>(node.text.size());
        return true;
      case NodeKind::Field:
        // Indentation depends on the output column and the line width.
        if (node.field->indent1 >= 0) return false;
        CountLiterals(node.field->prefix);
        CountLiterals(node.field->suffix);
        return true;
      case NodeKind::Group: {
        bool was_in_group = std::exchange(in_group_, true);
        bool ok = Items(node.body);
        in_group_ = was_in_group;
        return ok;
      }
      case NodeKind::SetMode:
      case NodeKind::Slash:
      case NodeKind::Hash:
      case NodeKind::Percent:
        return true;
      case NodeKind::Spaces:
      case NodeKind::Column:
        shape_.blank_run = std::max(shape_.blank_run, static_cast<double>(node.number));
        return true;
      case NodeKind::If:
        return Condition(*node.expr) && Items(node.body) && Items(node.alt);
      case NodeKind::Value:
        // s(...) and the like: items written in place.
        return node.expr->kind == ExprKind::Format && Items(node.expr->format);
      case NodeKind::Sequence:
        return Items(node.body);
      case NodeKind::Select:
      case NodeKind::Assign:
      case NodeKind::Proc:
      case NodeKind::Break:
      case NodeKind::Continue:
      case NodeKind::SetNewline:
      case NodeKind::SetLineWidth:
        return false;
    }
    return false;
  }

  bool Condition(const Expr& e) {
    Count();
    switch (e.kind) {
      case ExprKind::Present:
      case ExprKind::Absent:
        return true;
      case ExprKind::Not:
      case ExprKind::And:
      case ExprKind::Or:
        return std::all_of(e.kids.begin(), e.kids.end(),
                           [&](const auto& k) { return Condition(*k); });
      case ExprKind::Compare:
        return Text(*e.kids[0]) && Text(*e.kids[1]);
      case ExprKind::Format:  // true when the text is not empty
        return Text(e);
      default:
        return false;
    }
  }

  // A text operand: items only (numbers, functions and ref are left out).
  // It is written into a buffer of its own, so its size is bounded apart.
  bool Text(const Expr& e) {
    if (e.kind != ExprKind::Format) return false;
    DirectFormat::Shape text;
    if (!Recogniser(&text).Items(e.format)) return false;
    if (in_group_) {
      shape_.nodes_in_groups += text.nodes_outside_groups + text.nodes_in_groups;
    } else {
      shape_.nodes_outside_groups += text.nodes_outside_groups;
      shape_.nodes_in_groups += text.nodes_in_groups;
    }
    shape_.literal_bytes += text.literal_bytes;
    shape_.blank_run = std::max(shape_.blank_run, text.blank_run);
    shape_.text_nodes_outside_groups =
        std::max({shape_.text_nodes_outside_groups, text.nodes_outside_groups,
                  text.text_nodes_outside_groups});
    shape_.text_nodes_in_groups =
        std::max({shape_.text_nodes_in_groups, text.nodes_in_groups, text.text_nodes_in_groups});
    return true;
  }

  DirectFormat::Shape& shape_;
  bool in_group_ = false;
};

// Runs a recognised format as the interpreter does, without its accounting:
// Recognise and the bounds checked in Run guarantee that no limit applies.
class Runner {
 public:
  Runner(const Record& record, std::string& out) : record_(record), out_(&out) { values_.clear(); }

  void Items(const NodeList& items) {
    for (const Node& node : items) Item(node);
  }

 private:
  void Item(const Node& node) {
    switch (node.kind) {
      case NodeKind::Text:
        out_->append(node.text);
        break;
      case NodeKind::Field:
        Field(*node.field);
        break;
      case NodeKind::Group:
        Group(node);
        break;
      case NodeKind::SetMode:
        mode_ = node.mode;
        upper_ = node.upper;
        break;
      case NodeKind::Slash:
        if (!AtLineStart()) out_->push_back('\n');
        break;
      case NodeKind::Hash:
        out_->push_back('\n');
        break;
      case NodeKind::Percent:
        DropEmptyLines();
        break;
      case NodeKind::Spaces:
        if (node.number > 0) out_->append(static_cast<size_t>(node.number), ' ');
        break;
      case NodeKind::Column:
        MoveToColumn(node.number);
        break;
      case NodeKind::If:
        Items(Holds(*node.expr) ? node.body : node.alt);
        break;
      case NodeKind::Value:
        Items(node.expr->format);
        break;
      case NodeKind::Sequence:
        Items(node.body);
        break;
      default:  // never recognised
        break;
    }
  }

  bool AtLineStart() const { return out_->empty() || out_->back() == '\n'; }

  size_t Column() const {
    size_t nl = out_->rfind('\n');
    return nl == std::string::npos ? out_->size() : out_->size() - nl - 1;
  }

  void MoveToColumn(int n) {
    size_t target = n > 0 ? static_cast<size_t>(n - 1) : 0;
    if (Column() > target) out_->push_back('\n');
    out_->append(target - Column(), ' ');
  }

  void DropEmptyLines() {
    while (out_->size() >= 2 && out_->ends_with("\n\n")) out_->pop_back();
  }

  void Gather(const FieldSelector& field) { pft::SelectOccurrences(record_, field, values_); }

  std::pair<size_t, size_t> Shown() const { return pft::ShownOccurrences(values_.size(), iocc_); }

  bool AnyPresent(size_t from, size_t to) const {
    for (size_t i = from; i < to; ++i) {
      if (!values_[i].empty()) return true;
    }
    return false;
  }

  void Literals(const std::vector<Literal>& literals, bool first, bool last, bool prefix) {
    for (const Literal& lit : literals) {
      if (pft::ShowsLiteral(lit, first, last, prefix)) out_->append(lit.text);
    }
  }

  void Field(const FieldSelector& field) {
    Gather(field);
    auto [begin, end] = Shown();
    if (field.kind != 'v') {
      if (AnyPresent(begin, end) == (field.kind == 'd')) {
        Literals(field.prefix, true, true, true);
        Literals(field.suffix, true, true, false);
      }
      return;
    }
    for (size_t i = begin; i < end; ++i) {
      std::string_view v = values_[i];
      if (v.empty()) continue;
      bool first = !AnyPresent(0, i);
      bool last = !AnyPresent(i + 1, values_.size());
      Literals(field.prefix, first, last, true);
      FieldText(v, mode_ == Mode::Data && !pft::ShowsAnyLiteral(field.suffix, first, last, false));
      Literals(field.suffix, first, last, false);
    }
  }

  void FieldText(std::string_view v, bool data_ending) {
    if (mode_ == Mode::Proof && !upper_) {
      out_->append(v);
      return;
    }
    scratch_.clear();
    pft::AppendInMode(scratch_, v, mode_, upper_);
    if (data_ending) scratch_.append(pft::DataModeEnding(scratch_));
    out_->append(scratch_);
  }

  void Group(const Node& group) {
    int passes = 0;
    for (const FieldSelector* f : group.group_fields) {
      passes = std::max(passes, pft::SelectedCount(record_, *f));
    }
    const int saved = iocc_;
    for (int pass = 1; pass <= passes; ++pass) {
      iocc_ = pass;
      Items(group.body);
    }
    iocc_ = saved;
  }

  bool Present(const FieldSelector& field) {
    Gather(field);
    auto [begin, end] = Shown();
    return AnyPresent(begin, end);
  }

  // A condition's text operand, written into its own buffer as the
  // interpreter does (its line breaks count from that buffer's start).
  std::string Text(const Expr& e) {
    std::string text;
    std::string* saved = std::exchange(out_, &text);
    Items(e.format);
    out_ = saved;
    return text;
  }

  bool Holds(const Expr& e) {
    switch (e.kind) {
      case ExprKind::Present:
        return Present(*e.field);
      case ExprKind::Absent:
        return !Present(*e.field);
      case ExprKind::Not:
        return !Holds(*e.kids[0]);
      case ExprKind::And:
        return Holds(*e.kids[0]) && Holds(*e.kids[1]);
      case ExprKind::Or:
        return Holds(*e.kids[0]) || Holds(*e.kids[1]);
      case ExprKind::Compare:
        return Compare(e.op, Text(*e.kids[0]), Text(*e.kids[1]));
      default:  // a text: true when not empty
        return !Text(e).empty();
    }
  }

  static bool Compare(CompareOp op, const std::string& x, const std::string& y) {
    if (op == CompareOp::Contains) return pft::ContainsIgnoringCase(x, y);
    return pft::Holds(op, pft::CompareBytes(x, y));
  }

  const Record& record_;
  std::string* out_;
  Mode mode_ = Mode::Proof;
  bool upper_ = false;
  int iocc_ = 0;  // pass of the group being run; 0 outside groups
  // Reused from run to run: one run per line of every record.
  static thread_local std::vector<std::string_view> values_;
  static thread_local std::string scratch_;
};

thread_local std::vector<std::string_view> Runner::values_;
thread_local std::string Runner::scratch_;

}  // namespace

std::optional<DirectFormat> DirectFormat::Recognise(std::string_view source,
                                                    const pft::CompileOptions& options) {
  // A source that is a whole "@file" keeps that file's folder for its own
  // inclusions: left to Format::Compile.
  std::string_view trimmed =
      source.substr(std::min(source.find_first_not_of(" \t\r\n"), source.size()));
  if (trimmed.starts_with('@')) return std::nullopt;
  // Backquote literals are left to the interpreter.
  if (source.find('`') != std::string_view::npos) return std::nullopt;
  auto program = std::make_shared<pft::Program>();
  program->source.assign(source);
  if (!pft::ParseFormat(program->source, "", options, program.get()).ok()) return std::nullopt;
  auto shape = std::make_shared<Shape>();
  if (!Recogniser(shape.get()).Items(program->items)) return std::nullopt;
  DirectFormat direct;
  direct.program_ = std::move(program);
  direct.shape_ = std::move(shape);
  return direct;
}

DirectFormat::RecordSize::RecordSize(const Record& record)
    : fields(static_cast<double>(record.fields.size())) {
  for (const isis::Field& f : record.fields) bytes += static_cast<double>(f.value.size());
}

bool DirectFormat::Run(const Record& record, const RecordSize& size, std::string& out) const {
  // Bounds of the interpreter's work on this record: every item visited once
  // per group pass (at most one pass per field), each visit taking a step
  // per item and two per field, and writing at most its literals per field,
  // all the record's text and a data-mode ending per field.
  const Shape& s = *shape_;
  const double fields = size.fields;
  double per_visit = (s.literal_bytes + 3) * (fields + 1) + size.bytes + s.blank_run + 1;
  double visits = s.nodes_outside_groups + s.nodes_in_groups * fields;
  double text_visits = s.text_nodes_outside_groups + s.text_nodes_in_groups * fields;
  if (visits * (2 * fields + 2) > kStepBound || visits * per_visit > kOutputBound ||
      text_visits * per_visit > kConditionTextBound) {
    return false;
  }
  out.clear();
  Runner(record, out).Items(program_->items);
  return true;
}

}  // namespace isis::index
