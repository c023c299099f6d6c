#include "isis/pft/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "common/decimal.h"
#include "isis/field_update.h"
#include "isis/pft/cp850_case.h"
#include "isis/pft/field_text.h"
#include "isis/pft/output.h"
#include "isis/pft/values.h"

namespace isis::pft {
namespace {

struct RunError {
  std::string message;
};

// Text built inside a function (s(), mid() ...) is capped so that a format
// cannot make an intermediate value grow without bound.
constexpr size_t kTextLimit = 1 << 20;
constexpr int kMaxLineWidth = 100000;

int Clamp(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;  // also NaN
  if (v > hi) return hi;
  return static_cast<int>(v);
}

std::string ReplaceAll(const std::string& text, const std::string& what, const std::string& by) {
  if (what.empty()) return text;
  std::string out;
  size_t from = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, from)) {
    out.append(text, from, p - from);
    out.append(by);
    from = p + what.size();
    if (out.size() > kTextLimit) break;
  }
  out.append(text, std::min(from, text.size()));
  if (out.size() > kTextLimit) out.resize(kTextLimit);
  return out;
}

std::string Cut(const std::string& text, int offset, int length) {
  size_t from = std::min(text.size(), static_cast<size_t>(offset));
  return text.substr(from, length < 0 ? std::string::npos : static_cast<size_t>(length));
}

// rsum, rmax, rmin, ravr over every number in `text`; 0 when it has none.
double Reduce(ExprKind kind, std::string_view text) {
  double sum = 0, max = 0, min = 0;
  size_t count = 0;
  for (size_t p = 0; p < text.size();) {
    size_t length = 0;
    std::optional<double> v = ParseLeadingDecimal(text.substr(p), &length);
    if (!v || length == 0) {
      ++p;
      continue;
    }
    p += length;
    sum += *v;
    max = count == 0 ? *v : std::max(max, *v);
    min = count == 0 ? *v : std::min(min, *v);
    ++count;
  }
  switch (kind) {
    case ExprKind::Rmax:
      return max;
    case ExprKind::Rmin:
      return min;
    case ExprKind::Ravr:
      return count == 0 ? 0 : sum / static_cast<double>(count);
    default:
      return sum;
  }
}

class Interpreter {
 public:
  Interpreter(Environment& env, const RunOptions& options) : env_(env), options_(options) {}

  void Run(const NodeList& items, const Record& record, Output& out) {
    Frame frame{&record};
    frame_ = &frame;
    out_ = &out;
    RunList(items);
  }

 private:
  struct Frame {
    const Record* record;
    int iocc = 0;              // pass of the repeatable group being run; 0 outside groups
    Record* edited = nullptr;  // the copy proc() changes, once it has run
  };

  // What break and continue ask of the repeatable group around them.
  enum class Jump { None, Break, Continue };

  // The selected occurrences of a field, as the selector extracts them.
  struct Occurrences {
    std::vector<std::string_view> values;
  };

  void Step() {
    if (++steps_ > kMaxSteps) throw RunError{"format runs too long"};
  }

  // Copying or reading text costs a step per 64 bytes.
  void CountBytes(size_t bytes) {
    steps_ += static_cast<int64_t>(bytes / 64);
    if (steps_ > kMaxSteps) throw RunError{"format runs too long"};
  }

  void RunList(const NodeList& items) {
    for (const Node& node : items) {
      if (out_->full() || jump_ != Jump::None) return;
      RunNode(node);
    }
  }

  void RunNode(const Node& node) {
    Step();
    switch (node.kind) {
      case NodeKind::Text:
        out_->Write(node.text);
        break;
      case NodeKind::Field:
        RunField(*node.field);
        break;
      case NodeKind::Group:
        RunGroup(node);
        break;
      case NodeKind::SetMode:
        mode_ = node.mode;
        upper_ = node.upper;
        break;
      case NodeKind::Slash:
        out_->NewlineUnlessAtStart();
        break;
      case NodeKind::Hash:
        out_->Newline();
        break;
      case NodeKind::Percent:
        out_->DropEmptyLines();
        break;
      case NodeKind::Spaces:
        out_->Spaces(node.number);
        break;
      case NodeKind::Column:
        out_->Column(node.number);
        break;
      case NodeKind::If:
        RunList(EvalBool(*node.expr) ? node.body : node.alt);
        break;
      case NodeKind::Value:
        EmitValue(*node.expr);
        break;
      case NodeKind::Sequence:
        RunList(node.body);
        break;
      case NodeKind::Select:
        RunList(SelectedItems(node));
        break;
      case NodeKind::Assign:
        Assign(node);
        break;
      case NodeKind::Proc:
        Proc(*node.expr);
        break;
      case NodeKind::Break:
        jump_ = Jump::Break;
        break;
      case NodeKind::Continue:
        jump_ = Jump::Continue;
        break;
      case NodeKind::SetNewline:
        out_->SetNewline(EvalText(*node.expr));
        break;
      case NodeKind::SetLineWidth:
        out_->SetLineWidth(Clamp(EvalNumber(*node.expr), 0, kMaxLineWidth));
        break;
    }
  }

  // Runs field update commands on the record being formatted: on a copy, so
  // that the caller's record is never changed.
  void Proc(const Expr& commands) {
    std::string text = EvalText(commands);
    if (!frame_->edited) {
      CountBytes(RecordBytes(*frame_->record));
      edited_.push_back(std::make_unique<Record>(*frame_->record));
      frame_->edited = edited_.back().get();
      frame_->record = frame_->edited;
    }
    CountBytes(text.size());
    if (!ApplyFieldUpdate(text, *frame_->edited)) {
      throw RunError{"proc(): malformed field update commands"};
    }
    if (RecordBytes(*frame_->edited) > kMaxOutput) throw RunError{"proc(): record too large"};
  }

  static size_t RecordBytes(const Record& record) {
    size_t n = 0;
    for (const Field& f : record.fields) n += f.value.size() + 16;
    return n;
  }

  // The items of the first case whose value equals the select's: compared as
  // numbers when both are numeric, else as texts.
  const NodeList& SelectedItems(const Node& select) {
    const Expr& subject = *select.expr;
    const bool numeric = subject.numeric();
    const double number = numeric ? EvalNumber(subject) : 0;
    const std::string text = numeric ? NumberText(number) : EvalText(subject);
    for (const SelectCase& c : select.cases) {
      bool match = numeric && c.value->numeric() ? EvalNumber(*c.value) == number
                                                 : EvalText(*c.value) == text;
      if (match) return c.body;
    }
    return select.alt;
  }

  // e1..e9 hold numbers, s1..s9 texts, for the whole run (refs included).
  void Assign(const Node& node) {
    if (node.text == "e") {
      numbers_[node.number] = EvalNumber(*node.expr);
    } else {
      texts_[node.number] = EvalText(*node.expr);
    }
  }

  // A group makes one pass per occurrence of the field of its body that has
  // the most occurrences.
  void RunGroup(const Node& group) {
    int passes = 0;
    for (const FieldSelector* f : group.group_fields) {
      passes = std::max(passes, SelectedCount(*frame_->record, *f));
    }
    const int saved_iocc = frame_->iocc;
    for (int pass = 1; pass <= passes && !out_->full(); ++pass) {
      frame_->iocc = pass;
      RunList(group.body);
      Jump jump = std::exchange(jump_, Jump::None);
      if (jump == Jump::Break) break;
    }
    frame_->iocc = saved_iocc;
  }

  // ---- fields ----
  void Gather(const FieldSelector& field, std::vector<std::string_view>& values) {
    SelectOccurrences(*frame_->record, field, values);
    steps_ += static_cast<int64_t>(values.size());
  }

  // Which occurrences to show: all of them outside a group, the pass's one
  // inside. Returns [begin, end) into values, or an empty range.
  std::pair<size_t, size_t> Shown(const std::vector<std::string_view>& values) {
    return ShownOccurrences(values.size(), frame_->iocc);
  }

  static bool AnyPresent(const std::vector<std::string_view>& values, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
      if (!values[i].empty()) return true;
    }
    return false;
  }

  void WriteLiterals(const std::vector<Literal>& literals, bool first, bool last, bool prefix) {
    for (const Literal& lit : literals) {
      if (ShowsLiteral(lit, first, last, prefix)) out_->Write(lit.text);
    }
  }

  void RunField(const FieldSelector& field) {
    std::vector<std::string_view>& values = values_;
    Gather(field, values);
    auto [begin, end] = Shown(values);
    if (field.kind != 'v') {
      bool present = AnyPresent(values, begin, end);
      if (present == (field.kind == 'd')) {
        WriteLiterals(field.prefix, true, true, true);
        WriteLiterals(field.suffix, true, true, false);
      }
      return;
    }
    for (size_t i = begin; i < end && !out_->full(); ++i) {
      std::string_view v = values[i];
      if (v.empty()) continue;
      Step();
      bool first = !AnyPresent(values, 0, i);
      bool last = !AnyPresent(values, i + 1, values.size());
      WriteLiterals(field.prefix, first, last, true);
      if (field.indent1 >= 0) out_->BeginIndent(field.indent1, field.indent2);
      WriteFieldText(v, mode_ == Mode::Data && !ShowsAnyLiteral(field.suffix, first, last, false));
      if (field.indent1 >= 0) out_->EndIndent();
      WriteLiterals(field.suffix, first, last, false);
    }
  }

  // `data_ending`: the data-mode punctuation ends the field (no suffix
  // literal follows it).
  void WriteFieldText(std::string_view v, bool data_ending) {
    if (mode_ == Mode::Proof && !upper_) {
      out_->Write(v);
      return;
    }
    scratch_.clear();
    AppendInMode(scratch_, v, mode_, upper_);
    if (data_ending) scratch_.append(DataModeEnding(scratch_));
    out_->Write(scratch_);
  }

  // Presence of a field for p() and a(): the pass's occurrence inside a group.
  bool Present(const FieldSelector& field) {
    std::vector<std::string_view>& values = values_;
    Gather(field, values);
    auto [begin, end] = Shown(values);
    return AnyPresent(values, begin, end);
  }

  // ---- values ----
  // Runs items into `dst` (replaced) with their own output.
  void RunInto(const NodeList& items, std::string& dst) {
    dst.clear();
    Output tmp(dst, kTextLimit, options_.newline, 0);
    Output* saved = out_;
    out_ = &tmp;
    RunList(items);
    out_ = saved;
  }

  std::string Text(const NodeList& items) {
    std::string s;
    RunInto(items, s);
    return s;
  }

  std::string Database(const Expr& e) { return e.has_db ? Text(e.db) : std::string(); }

  void EmitValue(const Expr& e) {
    if (e.kind == ExprKind::Format) {
      RunList(e.format);
    } else if (e.kind == ExprKind::Ref) {
      RunRef(e);
    } else {
      out_->Write(EvalText(e));
    }
  }

  void RunRef(const Expr& e) {
    std::string db = Database(e);
    double mfn = EvalNumber(*e.kids[0]);
    if (!(mfn >= 1) || mfn > 1e15) return;
    if (++ref_depth_ > kMaxNesting) throw RunError{"ref nested too deeply"};
    Record other;
    if (env_.ReadRecord(db, static_cast<int64_t>(mfn), other)) {
      CountBytes(RecordBytes(other));
      Frame frame{&other};
      Frame* saved = frame_;
      Mode saved_mode = mode_;
      bool saved_upper = upper_;
      frame_ = &frame;
      RunList(e.format);
      frame_ = saved;
      mode_ = saved_mode;
      upper_ = saved_upper;
    }
    --ref_depth_;
  }

  std::string EvalText(const Expr& e) {
    Step();
    switch (e.kind) {
      case ExprKind::Format:
        return Text(e.format);
      case ExprKind::Ref: {
        std::string s;
        Output tmp(s, kTextLimit, options_.newline, 0);
        Output* saved = out_;
        out_ = &tmp;
        RunRef(e);
        out_ = saved;
        return s;
      }
      case ExprKind::Mfn: {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%0*lld", e.width,
                      static_cast<long long>(frame_->record->mfn));
        return buf;
      }
      case ExprKind::Date:
        return DateText(env_.Now(), e.width);
      case ExprKind::F:
        return FText(e);
      case ExprKind::Mid:
      case ExprKind::Left:
      case ExprKind::Right:
        return Substring(e);
      case ExprKind::Type:
        return TypeOf(Text(e.format));
      case ExprKind::TextVar:
        return texts_[e.width];
      case ExprKind::Replace:
        return ReplaceAll(Text(e.format), Text(e.format2), Text(e.format3));
      case ExprKind::Mstname:
        return std::filesystem::path(env_.MasterPath()).filename().string();
      case ExprKind::Getenv:
        return env_.Variable(Text(e.format));
      case ExprKind::Cat:
        return ReadDatabaseFile(Text(e.format));
      case ExprKind::Cut:
        return Cut(Text(e.format), e.offset, e.length);
      default:
        if (e.boolean()) return EvalBool(e) ? "1" : "0";
        return NumberText(EvalNumber(e));
    }
  }

  std::string FText(const Expr& e) {
    double v = EvalNumber(*e.kids[0]);
    int width = e.kids.size() > 1 ? Clamp(EvalNumber(*e.kids[1]), 0, 100) : 16;
    int decimals = e.kids.size() > 2 ? Clamp(EvalNumber(*e.kids[2]), 0, 15) : -1;
    return FormatNumber(v, width, decimals);
  }

  std::string Substring(const Expr& e) {
    std::string s = Text(e.format);
    size_t n = s.size();
    if (e.kind == ExprKind::Mid) {
      size_t start = static_cast<size_t>(Clamp(EvalNumber(*e.kids[0]), 1, INT_MAX) - 1);
      size_t len = static_cast<size_t>(Clamp(EvalNumber(*e.kids[1]), 0, INT_MAX));
      return start >= n ? std::string() : s.substr(start, len);
    }
    size_t len = std::min(n, static_cast<size_t>(Clamp(EvalNumber(*e.kids[0]), 0, INT_MAX)));
    return e.kind == ExprKind::Left ? s.substr(0, len) : s.substr(n - len);
  }

  // The text of file `name` (relative to the database's folder), which must
  // lie inside that folder: a format from elsewhere reads nothing else.
  std::string ReadDatabaseFile(const std::string& name) {
    const std::string master = env_.MasterPath();
    if (master.empty()) throw RunError{"cat(): no database folder"};
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(master).parent_path(), ec);
    const fs::path file = fs::weakly_canonical(folder / name, ec);
    const fs::path inside = file.lexically_relative(folder);
    if (ec || name.empty() || inside.empty() || *inside.begin() == "..") {
      throw RunError{"cat(): file outside the database folder: " + name};
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(kTextLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    CountBytes(text.size());
    return text;
  }

  double EvalNumber(const Expr& e) {
    Step();
    switch (e.kind) {
      case ExprKind::Number:
        return e.number;
      case ExprKind::Mfn:
        return static_cast<double>(frame_->record->mfn);
      case ExprKind::Iocc:
        return frame_->iocc;
      case ExprKind::NumberVar:
        return numbers_[e.width];
      case ExprKind::Rsum:
      case ExprKind::Rmax:
      case ExprKind::Rmin:
      case ExprKind::Ravr:
        return Reduce(e.kind, Text(e.format));
      case ExprKind::Nocc:
        return frame_->record->occurrences(e.field->tag);
      case ExprKind::Val:
        return FirstNumber(Text(e.format));
      case ExprKind::Size:
        return static_cast<double>(Text(e.format).size());
      case ExprKind::Instr: {
        std::string hay = Text(e.format), needle = Text(e.format2);
        size_t p = hay.find(needle);
        return p == std::string::npos || needle.empty() ? 0 : static_cast<double>(p + 1);
      }
      case ExprKind::Lookup:
      case ExprKind::Npost: {
        std::string db = Database(e);
        std::string key = Text(e.format);
        if (key.empty()) return 0;
        Environment::Postings postings = env_.LookupKey(db, key);
        if (!postings.error.empty()) throw RunError{postings.error};
        return static_cast<double>(e.kind == ExprKind::Lookup ? postings.first_mfn
                                                              : postings.count);
      }
      case ExprKind::Neg:
        return -EvalNumber(*e.kids[0]);
      case ExprKind::Add:
        return EvalNumber(*e.kids[0]) + EvalNumber(*e.kids[1]);
      case ExprKind::Sub:
        return EvalNumber(*e.kids[0]) - EvalNumber(*e.kids[1]);
      case ExprKind::Mul:
        return EvalNumber(*e.kids[0]) * EvalNumber(*e.kids[1]);
      case ExprKind::Div: {
        double d = EvalNumber(*e.kids[1]);
        double n = EvalNumber(*e.kids[0]);
        return d == 0 ? 0 : n / d;
      }
      default:
        if (e.boolean()) return EvalBool(e) ? 1 : 0;
        return FirstNumber(EvalText(e));
    }
  }

  bool EvalBool(const Expr& e) {
    Step();
    switch (e.kind) {
      case ExprKind::Present:
        return Present(*e.field);
      case ExprKind::Absent:
        return !Present(*e.field);
      case ExprKind::Not:
        return !EvalBool(*e.kids[0]);
      case ExprKind::And:
        return EvalBool(*e.kids[0]) && EvalBool(*e.kids[1]);
      case ExprKind::Or:
        return EvalBool(*e.kids[0]) || EvalBool(*e.kids[1]);
      case ExprKind::Compare:
        return Compare(e);
      default:
        if (e.numeric()) return EvalNumber(e) != 0;
        return !EvalText(e).empty();
    }
  }

  bool Compare(const Expr& e) {
    const Expr& a = *e.kids[0];
    const Expr& b = *e.kids[1];
    if (a.numeric() && b.numeric() && e.op != CompareOp::Contains) {
      double x = EvalNumber(a), y = EvalNumber(b);
      return Holds(e.op, x < y ? -1 : (x > y ? 1 : 0));
    }
    std::string x = EvalText(a), y = EvalText(b);
    if (e.op == CompareOp::Contains) return ContainsIgnoringCase(x, y);
    return Holds(e.op, CompareBytes(x, y));
  }

  Environment& env_;
  const RunOptions& options_;
  Frame* frame_ = nullptr;
  Output* out_ = nullptr;
  Mode mode_ = Mode::Proof;
  bool upper_ = false;
  int64_t steps_ = 0;
  int ref_depth_ = 0;
  Jump jump_ = Jump::None;
  std::vector<std::unique_ptr<Record>> edited_;
  double numbers_[10] = {};
  std::string texts_[10];
  std::vector<std::string_view> values_;
  std::string scratch_;
};

}  // namespace

Status RunProgram(const Program& program, const Record& record, Environment& env, std::string& out,
                  size_t limit, const RunOptions& options) {
  out.clear();
  try {
    Output output(out, std::min(limit, kMaxOutput), options.newline, options.line_width);
    Interpreter interpreter(env, options);
    interpreter.Run(program.items, record, output);
  } catch (const RunError& e) {
    out.clear();
    return FormatError(e.message);
  }
  return Status();
}

}  // namespace isis::pft
