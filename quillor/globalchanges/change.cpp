/*
 * Turns the frame's typed box texts into a GlobalChange, checks it, describes it as a task line
 * and applies it to the stored occurrences of one field. ReadSetUp converts the old and new texts
 * to the stored code page once, so each record's edit compares stored text with stored text. It
 * leaves the indicators empty for the caller to fill from DefaultIndicators. SetUpProblem gates
 * the change before any record is touched. EditOccurrences then dispatches on the operation to
 * helpers that change subfield values through EditValues or locate subfields by their "^" marks,
 * leaving indicators and codes alone.
 */
#include "quillor/globalchanges/change.h"

#include <algorithm>

#include "common/codepage.h"
#include "common/text.h"
#include "quillor/worksheet/definitions.h"

namespace quillor::globalchanges {

namespace {

constexpr char kMark = '^';

// Only blanks are trimmed; an all-blank text gives "", so " b " yields "b" and "   " yields "".
std::string Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Applies `edit` to every subfield value of `occurrence` (or to the whole text of a control
// field, which has no marks), leaving the indicators and the marks with their codes as they
// are.
template <typename Edit>
std::string EditValues(std::string_view occurrence, Edit edit) {
  // With no mark the occurrence is a control field, and its whole text is the value.
  const size_t first_mark = occurrence.find(kMark);
  if (first_mark == std::string_view::npos) {
    std::string value(occurrence);
    edit(value);
    return value;
  }
  // Everything before the first mark, the two indicators, is copied unchanged.
  std::string out(occurrence.substr(0, first_mark));
  size_t pos = first_mark;
  while (pos < occurrence.size()) {
    // The min guards a final "^" that has no code after it.
    const size_t code_end = std::min(pos + 2, occurrence.size());  // "^" and its code
    out.append(occurrence.substr(pos, code_end - pos));
    // When no further mark exists, find returns npos and min clamps it to the end. For
    // "#4^aUno^xDos" the values edited are "Uno" and "Dos", while "#4", "^a" and "^x" are copied
    // as they are.
    const size_t next = std::min(occurrence.find(kMark, code_end), occurrence.size());
    std::string value(occurrence.substr(code_end, next - code_end));
    edit(value);
    out += value;
    pos = next;
  }
  return out;
}

std::string ReplaceInValues(std::string_view occurrence, std::string_view old_text,
                            std::string_view new_text) {
  return EditValues(occurrence, [&](std::string& value) { ReplaceAll(value, old_text, new_text); });
}

// The value of the first subfield `code` replaced by `value`; unchanged without that code.
std::string ReplaceSubfield(std::string_view occurrence, char code, std::string_view value) {
  const std::string mark{kMark, code};
  const size_t at = occurrence.find(mark);
  if (at == std::string_view::npos) return std::string(occurrence);
  // For "##^aMadrid^bMadrid^c2001" with code b, the mark is at 10, the value spans 12 to 18, and
  // only that first "Madrid" after ^b is replaced.
  const size_t from = at + 2;
  const size_t to = std::min(occurrence.find(kMark, from), occurrence.size());
  std::string out(occurrence);
  out.replace(from, to - from, value);
  return out;
}

// `text` at the start of the value of the first "^a"; unchanged without one.
std::string PrependToSubfieldA(std::string_view occurrence, std::string_view text) {
  const size_t at = occurrence.find("^a");
  if (at == std::string_view::npos) return std::string(occurrence);
  std::string out(occurrence);
  out.insert(at + 2, text);
  return out;
}

// Every old text in the values of every occurrence replaced by `replacement`.
std::vector<std::string> ReplaceText(const GlobalChange& c, std::vector<std::string> occurrences,
                                     std::string_view replacement) {
  // Compares with old_stored because the occurrences hold stored (OEM) text.
  for (std::string& line : occurrences) line = ReplaceInValues(line, c.old_stored, replacement);
  return occurrences;
}

std::vector<std::string> ReplaceOccurrence(const GlobalChange& c,
                                           std::vector<std::string> occurrences) {
  // Without an occurrence number the operation works as a text replacement over every occurrence:
  // "Historia argentina" becomes "Historia de Argentina", and occurrences without the old text
  // stay as they are.
  if (c.occurrence < 1) return ReplaceText(c, std::move(occurrences), c.new_stored);
  if (c.occurrence <= static_cast<int>(occurrences.size())) {
    std::string& line = occurrences[c.occurrence - 1];
    // subfield is not empty here, since ReadSetUp gives operation 1 "a" when none is typed.
    line = ReplaceSubfield(line, c.subfield[0], c.new_stored);
  }
  return occurrences;
}

std::vector<std::string> DeleteOccurrence(const GlobalChange& c,
                                          std::vector<std::string> occurrences) {
  // A numbered deletion removes only that occurrence; a number beyond the count leaves the list
  // unchanged.
  if (c.occurrence >= 1) {
    if (c.occurrence <= static_cast<int>(occurrences.size()))
      occurrences.erase(occurrences.begin() + (c.occurrence - 1));
    return occurrences;
  }
  // Matching is on the whole line, so "#4^aTres^xDos" goes when the old text is "Dos".
  std::erase_if(occurrences, [&](const std::string& line) { return Contains(line, c.old_stored); });
  return occurrences;
}

std::vector<std::string> AddText(const GlobalChange& c, std::vector<std::string> occurrences) {
  for (std::string& line : occurrences) {
    // Occurrences without "^a" are left unchanged; appending puts the text at the end of the last
    // value, or of a control field's text.
    if (c.before)
      line = PrependToSubfieldA(line, c.new_stored);
    else
      line += c.new_stored;
  }
  return occurrences;
}

}  // namespace

// For example " -12x" gives -12, "02" gives 2, and "abc" or "" gives 0.
int NumericValue(std::string_view text) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return 0;
  bool negative = false;
  if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
  long value = 0;
  for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
    value = value * 10 + (text[pos] - '0');
    // Reading stops once the value passes one billion, so the accumulator stays bounded for long
    // digit runs.
    if (value > 1'000'000'000) break;  // far beyond any tag or occurrence
  }
  return static_cast<int>(negative ? -value : value);
}

GlobalChange ReadSetUp(const SetUpTexts& t) {
  GlobalChange c;
  c.tag = NumericValue(t.tag);
  c.occurrence = NumericValue(t.occurrence);
  // An option index outside 0..5 is clamped, so the cast always yields a declared Operation.
  c.operation = static_cast<Operation>(std::clamp(t.operation, 0, 5));
  // Only the first character of the trimmed box counts as the subfield code.
  c.subfield = Trimmed(t.subfield).substr(0, 1);
  if (c.subfield.empty() &&
      (c.operation == Operation::kAddOccurrence || c.operation == Operation::kReplaceOccurrence))
    c.subfield = "a";
  c.old_text = t.old_text;
  c.new_text = t.new_text;
  c.old_stored = AnsiToOem(t.old_text);
  c.new_stored = AnsiToOem(t.new_text);
  c.before = t.before;
  c.limited = t.limited;
  return c;
}

std::string DefaultIndicators(int tag) {
  // A result of 0 is taken as no definition of the tag.
  const int field = worksheet::LastFieldWithTag(tag);
  if (field == 0) return "##";
  const worksheet::FieldDefinition& def = worksheet::FieldDefinitions[field];
  auto first_char = [](const std::vector<std::string>& values) {
    // For "# Sin informaci\xF3n" the indicator is its first character; an empty list or an empty
    // first value gives '#'.
    return values.empty() || values[0].empty() ? '#' : values[0][0];
  };
  return {first_char(def.firstIndicators), first_char(def.secondIndicators)};
}

std::string SetUpProblem(const GlobalChange& c) {
  // The tag is checked first, so a bad tag is reported even when the texts are missing too.
  if (c.tag < 1 || c.tag > 999) return kBadTagMessage;
  const bool has_old = !c.old_text.empty();
  const bool has_new = !c.new_text.empty();
  switch (c.operation) {
    case Operation::kAddOccurrence:
    case Operation::kAddText:
      return has_new ? "" : kNeedsNewTextMessage;
    case Operation::kReplaceOccurrence:
    case Operation::kDeleteOccurrence:
      // A numbered occurrence or an old text is enough; neither one is required on its own.
      return c.occurrence >= 1 || has_old ? "" : kNeedsOccurrenceOrOldTextMessage;
    case Operation::kReplaceText:
    case Operation::kDeleteText:
      return has_old ? "" : kNeedsOldTextMessage;
  }
  return "";
}

std::string AddedOccurrence(const GlobalChange& c) {
  // Built from the typed (ANSI) text; EditOccurrences converts it before storing.
  return c.indicators + "^" + c.subfield + c.new_text;
}

std::string TaskLine(const GlobalChange& c) {
  const std::string t = std::to_string(c.tag);
  const std::string o = std::to_string(c.occurrence);
  switch (c.operation) {
    case Operation::kAddOccurrence:
      return "Agregar una ocurrencia del campo " + t + ", subcampo ^" + c.subfield +
             " con el texto " + c.new_text;
    case Operation::kReplaceOccurrence:
      if (c.occurrence >= 1)
        return "Reemplazar el subcampo ^" + c.subfield + " de la " + o +
               "\xAA ocurrencia del campo " + t + " con el texto " + c.new_text;
      return "Reemplazar la ocurrencia del campo " + t + " que contenga el texto " + c.old_text +
             " con el texto " + c.new_text;
    case Operation::kDeleteOccurrence:
      if (c.occurrence >= 1) return "Borrar la " + o + "\xAA ocurrencia del campo " + t;
      return "Borrar la ocurrencia del campo " + t + " que contenga el texto '" + c.old_text + "'";
    case Operation::kReplaceText:
      return "Reemplazar en el campo " + t + " el texto '" + c.old_text + "' por '" + c.new_text +
             "'";
    case Operation::kAddText:
      return "Agregar en la ocurrencia del campo " + t + " que contenga '" + c.old_text +
             "', el texto '" + c.new_text +
             (c.before ? "' antes del texto original" : "' despu\xE9s del texto original");
    case Operation::kDeleteText:
      return "Borrar en el campo " + t + "  el texto " + c.old_text;
  }
  return "";
}

std::vector<std::string> EditOccurrences(const GlobalChange& c,
                                         const std::vector<std::string>& occurrences) {
  switch (c.operation) {
    case Operation::kAddOccurrence: {
      std::vector<std::string> out = occurrences;
      // Capitals are folded and the text converted before the new occurrence goes after the
      // existing ones.
      out.push_back(AnsiToOem(FoldCapitals(AddedOccurrence(c))));
      return out;
    }
    case Operation::kReplaceOccurrence:
      return ReplaceOccurrence(c, occurrences);
    case Operation::kDeleteOccurrence:
      return DeleteOccurrence(c, occurrences);
    case Operation::kReplaceText:
      return ReplaceText(c, occurrences, c.new_stored);
    case Operation::kAddText:
      return AddText(c, occurrences);
    case Operation::kDeleteText:
      // Deleting text is replacing it with the empty string in every value.
      return ReplaceText(c, occurrences, "");
  }
  return occurrences;
}

}  // namespace quillor::globalchanges
