#include "isis/pft/field_text.h"

#include <algorithm>

#include "common/ascii.h"
#include "isis/pft/cp850_case.h"

namespace isis::pft {

std::string_view ExtractSubfield(std::string_view value, char code) {
  if (code == 0) return value;
  if (code == '*') {
    // Text before the first delimiter, or else the first subfield.
    size_t first = value.find('^');
    if (first != 0) return value.substr(0, first);
    if (value.size() < 2) return {};
    size_t end = value.find('^', 2);
    return value.substr(2, end == std::string_view::npos ? std::string_view::npos : end - 2);
  }
  // One pass with plain loops: values are short and a search call per
  // delimiter costs more than the bytes it passes over (formats and full
  // inversions select subfields of every record).
  const size_t n = value.size();
  for (size_t p = 0; p + 1 < n; ++p) {
    if (value[p] != '^' || AsciiLower(value[p + 1]) != code) continue;
    const size_t start = p + 2;
    size_t end = start;
    while (end < n && value[end] != '^') ++end;
    return value.substr(start, end - start);
  }
  return {};
}

std::string_view Extract(std::string_view value, const FieldSelector& field) {
  std::string_view v = ExtractSubfield(value, field.subfield);
  if (field.offset > 0) {
    v = static_cast<size_t>(field.offset) >= v.size() ? std::string_view{} : v.substr(field.offset);
  }
  if (field.length >= 0 && static_cast<size_t>(field.length) < v.size())
    v = v.substr(0, field.length);
  return v;
}

void SelectOccurrences(const Record& record, const FieldSelector& field,
                       std::vector<std::string_view>& values) {
  values.clear();
  int occ = 0;
  for (const Field& f : record.fields) {
    if (f.tag != field.tag) continue;
    ++occ;
    if (occ < field.occ_from && field.occ_from != kLastOccurrence) continue;
    if (occ > field.occ_to) break;
    values.push_back(Extract(f.value, field));
  }
  if (field.occ_from == kLastOccurrence && !values.empty()) {
    values.erase(values.begin(), values.end() - 1);
  }
}

int SelectedCount(const Record& record, const FieldSelector& field) {
  int n = record.occurrences(field.tag);
  if (field.occ_from == kLastOccurrence) return n > 0 ? 1 : 0;
  int to = std::min(field.occ_to, n);
  return std::max(0, to - field.occ_from + 1);
}

std::pair<size_t, size_t> ShownOccurrences(size_t count, int iocc) {
  if (iocc == 0) return {0, count};
  size_t j = static_cast<size_t>(iocc - 1);
  if (j >= count) return {0, 0};
  return {j, j + 1};
}

bool ShowsLiteral(const Literal& literal, bool first, bool last, bool prefix) {
  bool edge = prefix ? first : last;
  return literal.kind == Literal::Kind::Conditional ? edge : !(literal.plus && edge);
}

std::string_view SubfieldPunctuation(char code) {
  if (code == 'a') return "; ";
  if (code >= 'b' && code <= 'i') return ", ";
  return ". ";
}

bool ShowsAnyLiteral(const std::vector<Literal>& literals, bool first, bool last, bool prefix) {
  return std::any_of(literals.begin(), literals.end(), [&](const Literal& literal) {
    return ShowsLiteral(literal, first, last, prefix);
  });
}

void AppendInMode(std::string& out, std::string_view value, Mode mode, bool upper) {
  if (mode == Mode::Proof) {
    if (upper)
      AppendUpperCp850(out, value);
    else
      out.append(value);
    return;
  }
  const size_t start = out.size();
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '^' && i + 1 < value.size()) {
      char code = AsciiLower(value[i + 1]);
      ++i;
      if (out.size() > start) out.append(SubfieldPunctuation(code));
      continue;
    }
    if (c == '>' && i + 1 < value.size() && value[i + 1] == '<') {
      out.append("; ");
      ++i;
      continue;
    }
    if (c == '<' || c == '>') continue;
    out.push_back(upper ? static_cast<char>(UpperCp850(static_cast<unsigned char>(c))) : c);
  }
}

std::string_view DataModeEnding(std::string_view shown) {
  if (!shown.empty()) {
    char last = shown.back();
    if (last == '.' || last == ',' || last == ';' || last == ':' || last == '!' || last == '?') {
      return "  ";
    }
  }
  return ".  ";
}

}  // namespace isis::pft
