/*
 * Builds the RTF for a bibliographic record display. Named display formats run through
 * RecordFormatter on an engine space of its own, with data escaped for RTF and the result
 * converted from OEM to ANSI. FormateaRegistro loads the format file onto BibArea and formats the
 * record already read there. For "etiq" it appends ArmaExistencias, which writes one line per 859
 * occurrence with the loan status read through LoansArea, and runs of closing braces end the text.
 * LinkAt takes the underlined word at the caret, WebAddress keeps only web addresses, and
 * OpenLinkAt hands those to the shell.
 */
#include "quillor/display/record_display.h"

#include <vector>

#include "common/codepage.h"
#include "common/ascii.h"
#include "common/text.h"
#include "engine/messages.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "isis/isis32.h"
#include "platform/shell_open.h"
#include "quillor/circulation/loans.h"

namespace quillor::display {

namespace {

using engine::BibArea;

constexpr const char* kFormatError = "Hubo un error en el formato";

std::string Braces(int n) { return std::string(static_cast<size_t>(n), '}'); }

// "yyyymmdd" as dd/mm/yyyy.
std::string ShownDate(const std::string& date) {
  // Shorter strings come back unchanged. For example, "20040420" becomes "20/04/2004".
  if (date.size() < 8) return date;
  return date.substr(6, 2) + "/" + date.substr(4, 2) + "/" + date.substr(0, 4);
}

// "Prestado hasta" and the due date of the open loan of `inventory`, or "".
std::string LoanStatus(const std::string& inventory) {
  if (inventory.empty()) return "";
  // A result of 0 means there is no open loan. Otherwise the due date is read from field 50 of
  // LoansArea's record, so this relies on FindOpenLoan having read the loan there.
  if (circulation::FindOpenLoan(inventory) == 0) return "";
  const std::string due = engine::GetField(engine::LoansArea, 50, 1);
  return "\\tab{\\cf3 Prestado hasta " + ShownDate(due) + "}";
}

// Occurrence `occ` of field 859 as one "ACCESO:" line.
std::string CopyLine(int occ) {
  // sub escapes each subfield for RTF. The inventory is kept raw because it is also the loan
  // lookup key, and it is escaped once when written.
  auto sub = [occ](char code) { return EscapeRtf(engine::GetSubfield(BibArea, 859, occ, code)); };
  const std::string inventory = engine::GetSubfield(BibArea, 859, occ, 'a');
  const std::string availability = engine::GetSubfield(BibArea, 859, occ, 'd');
  // Only an availability starting with 'd' or 'p' (such as "domicilio" or "prestamo") counts as
  // lendable. Anything else, an empty value included, shows the inventory in colour 3.
  const bool lendable = !availability.empty() && (availability[0] == 'd' || availability[0] == 'p');
  std::string line = "\\par ACCESO: \\tab {\\b ";
  line += lendable ? " " : " \\cf3 ";
  line += EscapeRtf(inventory) + "}";
  // $b always follows a dash even when empty, as in "000902}-\tab". $c and $h get a dash only when
  // present.
  line += "-" + sub('b');
  for (char code : {'c', 'h'})
    if (const std::string s = sub(code); !s.empty()) line += "-" + s;
  const std::string location = sub('l'), number = sub('m'), mark = sub('n');
  // Location and number are joined by a space only when both are present, and the mark follows
  // after a space. For example, R, 82 and GAR give "R 82 GAR".
  line += "\\tab " + location;
  if (!location.empty() && !number.empty()) line += " ";
  line += number;
  if (!mark.empty()) line += " " + mark;
  return line + LoanStatus(inventory);
}

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(std::string_view(text).substr(0, prefix.size()), prefix);
}

}  // namespace

std::string NextFormat(const std::string& name) {
  if (name == "etiq") return "marc21";
  if (name == "marc21") return "isbd";
  // "isbd" and any unknown name wrap round to "etiq".
  return "etiq";
}

std::string EscapeRtf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Each backslash or brace gets a backslash before it, so "{1}\" becomes "\{1\}\\". Every other
    // byte passes through unchanged.
    if (c == '\\' || c == '{' || c == '}') out += '\\';
    out += c;
  }
  return out;
}

RecordFormatter::RecordFormatter(engine::WorkArea& area, const std::string& format,
                                 bool escape_data)
    : area_(area), escape_data_(escape_data), buffer_(engine::kDumpBufferSize + 1, '\0') {
  // loaded_ is true only when both the database and the format load on the new space. Otherwise
  // every call returns "" and shows no message.
  own_.space = IsisSpaNew(engine::EngineApp);
  loaded_ = IsisSpaMf(own_.space, area.path().c_str()) == 0 &&
            IsisSpaPft(own_.space, format.c_str()) == 0;
}

RecordFormatter::~RecordFormatter() { IsisSpaDelete(own_.space); }

// The area's buffer is copied into the formatter's space through its dump (escaped when
// asked); reading the record there first gives the format the record's MFN.
std::string RecordFormatter::Format() {
  if (!loaded_) return "";
  const std::string raw = engine::DumpRecordRaw(area_);
  const int32_t mfn = engine::RecordMfn(area_);
  // With no positive MFN the read is skipped, and only the dump is put in place.
  if (mfn > 0) IsisRecRead(own_.space, 0, mfn);
  return FormatDump(raw);
}

std::string RecordFormatter::FormatRecord(int32_t mfn) {
  // A record that cannot be read gives "" without the error message.
  if (!loaded_ || IsisRecRead(own_.space, 0, mfn) != 0) return "";
  return FormatDump(engine::DumpRecordRaw(own_));
}

std::string RecordFormatter::FormatDump(const std::string& raw) {
  const std::string dump = escape_data_ ? EscapeRtf(raw) : raw;
  // The dump replaces the record in slot 0 of the formatter's space. Any non-negative result from
  // the format counts as success, and the OEM output is converted to ANSI for display.
  if (IsisRecUpdate(own_.space, 0, dump.c_str()) == 0 &&
      IsisRecFormat(own_.space, 0, buffer_.data(), static_cast<int32_t>(buffer_.size())) >= 0)
    return OemToAnsi(buffer_.data());
  // error_shown_ lasts as long as the formatter, so later failures stay silent.
  if (!error_shown_) engine::ShowMessage(kFormatError);
  error_shown_ = true;
  return "";
}

std::string FormateaRegistro(const std::string& name, const std::string& current_format,
                             bool uses_cdu) {
  const std::string file = BibArea.folder + name;
  // The file stays loaded on BibArea even for an unknown name, which then gives "".
  engine::LoadDisplayFormat(BibArea, file);
  if (name == "etiq") {
    std::string text = RecordFormatter(BibArea, "@" + file, true).Format() +
                       ArmaExistencias(current_format) + Braces(7);
    // The replacement runs over the whole text, copy lines included.
    if (!uses_cdu) ReplaceAll(text, "CDU:", "CDD:");
    return text;
  }
  if (name == "marc21") return RecordFormatter(BibArea, "@" + file, true).Format() + Braces(7);
  // "isbd" formats with BibArea's own engine call, unescaped and without braces. Its copy lines
  // are empty whenever current_format is "isbd".
  if (name == "isbd") return engine::FormatRecord(BibArea) + ArmaExistencias(current_format);
  return "";
}

std::string ArmaExistencias(const std::string& current_format) {
  // current_format must be a non-empty substring of "etiq-marc21". "etiq" and "marc21" pass, while
  // "isbd" and "" give nothing.
  if (current_format.empty() ||
      std::string_view("etiq-marc21").find(current_format) == std::string_view::npos)
    return "";
  std::string lines;
  // Occurrences are numbered from 1. A record with no copies still gets the six braces.
  const int copies = IsisRecFieldOcc(BibArea.space, 0, 859);
  for (int occ = 1; occ <= copies; ++occ) lines += CopyLine(occ);
  return lines + Braces(6);
}

std::string LinkAt(const ui::RichText& text, int caret) {
  const std::string& s = text.text();
  if (s.empty() || !text.CaretFormat(caret).underline) return "";
  // The scan starts at the character before the caret, clamped to the last character, and walks
  // left until the previous character is a separator.
  int start = caret > 0 ? std::min(caret - 1, text.length() - 1) : 0;
  while (start > 0 && !IsSeparator(s[static_cast<size_t>(start) - 1])) --start;
  // If the walk stopped on a separator, the word begins one character later.
  if (IsSeparator(s[static_cast<size_t>(start)])) ++start;
  size_t end = static_cast<size_t>(start);
  while (end < s.size() && !IsSeparator(s[end])) ++end;
  return s.substr(static_cast<size_t>(start), end - static_cast<size_t>(start));
}

std::string WebAddress(const std::string& word) {
  for (std::string_view scheme : {"http://", "https://", "ftp://", "mailto:"})
    if (StartsWith(word, scheme) && word.size() > scheme.size()) return word;
  if (StartsWith(word, "www")) return "http://" + word;
  return "";
}

void OpenLinkAt(const ui::RichText& text, int caret) {
  const std::string address = WebAddress(LinkAt(text, caret));
  // An empty address opens nothing, so files and programs never reach the shell.
  if (!address.empty()) platform::AbreConShell(address);
}

}  // namespace quillor::display
