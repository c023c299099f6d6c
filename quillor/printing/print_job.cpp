#include "quillor/printing/print_job.h"

#include "common/ascii.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/display/record_display.h"

namespace quillor::printing {

namespace {

using engine::BibArea;

constexpr const char* kPlainFormat = "isbd";
constexpr const char* kBlankLines = " \\par \\par ";
constexpr const char* kParagraphStart = "pard";

// Whether the character at `pos` follows an odd number of backslashes (an escaped "{", "}"
// or "\").
bool Escaped(std::string_view rtf, size_t pos) {
  size_t backslashes = 0;
  while (pos > backslashes && rtf[pos - backslashes - 1] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

// The position of the first control word `word` (without its backslash) in `rtf`; npos when
// there is none. Escaped backslashes and record data are skipped as text.
size_t FindControlWord(std::string_view rtf, std::string_view word) {
  for (size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] != '\\') continue;
    size_t end = i + 1;
    while (end < rtf.size() && IsAsciiAlpha(rtf[end])) ++end;
    if (end == i + 1) {
      ++i;  // a control symbol such as "\\" or "\{": its character is text
      continue;
    }
    if (rtf.substr(i + 1, end - i - 1) == word) return i;
    i = end - 1;
  }
  return std::string_view::npos;
}

// `rtf` with the braces that close groups opened before it dropped; `open` receives the
// number of groups it leaves open.
std::string DropSurplusClosers(std::string_view rtf, int& open) {
  std::string out;
  out.reserve(rtf.size() + 8);
  open = 0;
  for (size_t i = 0; i < rtf.size(); ++i) {
    const char c = rtf[i];
    if (c == '\\' && i + 1 < rtf.size()) {
      out += c;
      out += rtf[++i];
      continue;
    }
    if (c == '{') ++open;
    if (c == '}') {
      if (open == 0) continue;
      --open;
    }
    out += c;
  }
  return out;
}

// The part of a record's text that follows the document's header: from the first "\pard".
std::string_view Body(std::string_view rtf) {
  const size_t start = FindControlWord(rtf, kParagraphStart);
  return start == std::string_view::npos ? rtf : rtf.substr(start);
}

std::string_view WithoutTrailingLineEnds(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' '))
    text.remove_suffix(1);
  return text;
}

// The record text without the closing braces at its end ("\}" is text and stays).
std::string_view WithoutClosingBraces(std::string_view rtf) {
  while (!rtf.empty() && rtf.back() == '}' && !Escaped(rtf, rtf.size() - 1)) rtf.remove_suffix(1);
  return rtf;
}

// `rtf` with the braces that close groups opened before it dropped and the groups it leaves
// open closed at its end.
std::string BalancedGroups(std::string_view rtf) {
  int open = 0;
  std::string out = DropSurplusClosers(rtf, open);
  return out.append(static_cast<size_t>(open), '}');
}

}  // namespace

platform::Margins JobMargins(PrintScope scope, const std::string& format) {
  if (scope == PrintScope::kShownRecord && format == kPlainFormat) return {1800, 1000, 6000, 1000};
  return {1000, 1000, 1000, 1000};
}

void JobDocument::Add(std::string_view record_text) {
  if (rich_) {
    AddRich(record_text);
    return;
  }
  const std::string_view text = WithoutTrailingLineEnds(record_text);
  if (text.empty()) return;
  if (!text_.empty()) text_ += "\r\n\r\n";
  text_ += text;
}

void JobDocument::AddRich(std::string_view record_text) {
  if (record_text.empty()) return;
  if (!text_.empty()) {
    text_ += BalancedGroups(WithoutClosingBraces(Body(record_text)));
    return;
  }
  // The first record: its header opens the document's group, left open for the records.
  const size_t start = FindControlWord(record_text, kParagraphStart);
  const std::string_view header = start == std::string_view::npos
                                      ? WithoutClosingBraces(record_text)
                                      : record_text.substr(0, start);
  text_ = DropSurplusClosers(header, open_groups_);
  if (start != std::string_view::npos)
    text_ += BalancedGroups(WithoutClosingBraces(record_text.substr(start)));
  if (whole_database_) text_ += kBlankLines;
}

JobText JobDocument::Finish() {
  JobText job{rich_, std::move(text_)};
  text_.clear();
  if (job.text.empty()) return job;
  if (rich_)
    job.text.append(static_cast<size_t>(open_groups_), '}');
  else
    job.text += "\r\n";
  return job;
}

std::vector<int32_t> ActiveRecords() {
  std::vector<int32_t> mfns;
  engine::ScanRecords(BibArea, engine::LastMfn(BibArea), [&](const engine::ScannedRecord& r) {
    if (!r.deleted()) mfns.push_back(r.mfn());
  });
  return mfns;
}

std::optional<JobText> GatherRecords(const std::vector<int32_t>& mfns, const std::string& format,
                                     bool whole_database, const GatherProgress& progress) {
  const bool rich = format != kPlainFormat;
  display::RecordFormatter formatter(BibArea, "@" + BibArea.folder + format, rich);
  JobDocument document(rich, whole_database);
  const int total = static_cast<int>(mfns.size());
  int done = 0;
  for (const int32_t mfn : mfns) {
    engine::ReadRecord(BibArea, mfn);
    if (engine::LastRc == 0) document.Add(formatter.Format());
    if (progress && !progress(++done, total)) return std::nullopt;
  }
  return document.Finish();
}

BufferedRecord::BufferedRecord() : mfn_(engine::RecordMfn(BibArea)) {}

BufferedRecord::~BufferedRecord() {
  if (mfn_ > 0) engine::ReadRecord(BibArea, mfn_);
}

}  // namespace quillor::printing
