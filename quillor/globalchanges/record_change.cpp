/*
 * Reads a field's stored occurrences from the record in a work area's buffer and compares them
 * with what EditOccurrences makes of them. When they differ, the buffer's field is rewritten by
 * one field update command, or through engine::AddField when an occurrence is added.
 * RecordsToChange uses the same comparison to pick the records a walk offers.
 */
#include "quillor/globalchanges/record_change.h"

#include <string_view>

#include "engine/records.h"
#include "isis/isis32.h"

namespace quillor::globalchanges {

namespace {

constexpr int kFirstBufferSize = 8000;

bool HoldsNone(const std::vector<std::string>& texts, char c) {
  for (const std::string& t : texts)
    if (t.find(c) != std::string::npos) return false;
  return true;
}

// A delimiter for field update texts: "@" first, then any printable byte other than a digit
// that none of the texts holds; '\0' when there is none.
char DelimiterFor(const std::vector<std::string>& texts) {
  if (HoldsNone(texts, '@')) return '@';
  // Digits are passed over, as the delimiter comes right after the tag digits in each "a" command.
  for (int b = '!'; b <= 0xFF; ++b) {
    const char c = static_cast<char>(b);
    if ((c < '0' || c > '9') && HoldsNone(texts, c)) return c;
  }
  return '\0';
}

std::string StoredOccurrence(engine::WorkArea& area, int tag, int occ) {
  std::string buffer(kFirstBufferSize, '\0');
  int32_t length = IsisRecField(area.space, 0, tag, occ, buffer.data(), kFirstBufferSize);
  // A returned length at or above the buffer size is taken as the full length of a cut occurrence;
  // the second read asks for that length plus one.
  if (length >= kFirstBufferSize) {  // cut: read it again whole
    buffer.assign(static_cast<size_t>(length) + 1, '\0');
    length = IsisRecField(area.space, 0, tag, occ, buffer.data(), length + 1);
  }
  // A negative length from the read gives an empty occurrence.
  buffer.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return buffer;
}

}  // namespace

std::vector<std::string> StoredOccurrences(engine::WorkArea& area, int tag) {
  std::vector<std::string> out;
  const int32_t count = IsisRecFieldOcc(area.space, 0, tag);
  for (int occ = 1; occ <= count; ++occ) out.push_back(StoredOccurrence(area, tag, occ));
  return out;
}

std::string RebuildFieldCommand(int tag, const std::vector<std::string>& occurrences) {
  const char d = DelimiterFor(occurrences);
  if (d == '\0') return "";
  const std::string t = std::to_string(tag);
  // E.g. tag 650 with {"#4^aX", ""} gives "d650a650@#4^aX@": every occurrence is deleted, then
  // only the non-empty ones are added back, so an occurrence edited to empty disappears.
  std::string command = "d" + t;
  for (const std::string& occ : occurrences) {
    if (!occ.empty()) command += "a" + t + d + occ + d;
  }
  return command;
}

bool Alters(engine::WorkArea& area, const GlobalChange& change) {
  const std::vector<std::string> stored = StoredOccurrences(area, change.tag);
  return EditOccurrences(change, stored) != stored;
}

bool ApplyChange(engine::WorkArea& area, const GlobalChange& change) {
  const std::vector<std::string> stored = StoredOccurrences(area, change.tag);
  const std::vector<std::string> edited = EditOccurrences(change, stored);
  // An unaltered record gets no update, so its buffer keeps its stored bytes.
  if (edited == stored) return false;
  if (change.operation == Operation::kAddOccurrence) {
    // As a save adds a field: its message when the engine refuses it.
    return engine::AddField(area, std::to_string(change.tag), AddedOccurrence(change)) == 0;
  }
  const std::string command = RebuildFieldCommand(change.tag, edited);
  // With no usable delimiter the field stays as stored and false is returned.
  if (command.empty()) return false;
  engine::LastRc = IsisRecFieldUpdate(area.space, 0, command.c_str());
  return engine::LastRc == 0;
}

std::vector<int32_t> RecordsToChange(engine::WorkArea& area, const GlobalChange& change,
                                     const std::vector<int32_t>& search_hits) {
  std::vector<int32_t> out;
  auto consider = [&](int32_t mfn, bool skip_deleted) {
    engine::ReadRecord(area, mfn);
    // A record that fails to read is left out; deleted ones are skipped only in the scan of every
    // MFN. The buffer is left holding the last record considered.
    if (engine::LastRc != 0 || (skip_deleted && engine::IsDeleted(area))) return;
    if (Alters(area, change)) out.push_back(mfn);
  };
  if (change.limited) {
    for (int32_t mfn : search_hits) consider(mfn, false);
  } else {
    const int32_t last = engine::LastMfn(area);
    for (int32_t mfn = 1; mfn <= last; ++mfn) consider(mfn, true);
  }
  return out;
}

}  // namespace quillor::globalchanges
