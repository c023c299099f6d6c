#include "engine/records.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "common/codepage.h"
#include "common/kill_point.h"
#include "common/text.h"
#include "engine/messages.h"
#include "isis/masterfile/master_file.h"
#include "isis/record.h"

namespace engine {
namespace {

constexpr char kThorn = '\xDE';   // "Þ" in CP1252
constexpr char kMiddot = '\xB7';  // "·" in CP1252
constexpr const char* kCrLf = "\r\n";

std::string TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The delimiters to try for a command around `text`: the preferred ones it
// does not hold, or, when it holds them all, another byte it does not hold.
// A delimiter never occurs inside the text it encloses, where the engine
// would either reject the command or run the rest of the text as commands.
std::vector<char> Delimiters(std::initializer_list<char> preferred, std::string_view text) {
  std::vector<char> out;
  for (char d : preferred) {
    if (text.find(d) == std::string_view::npos) out.push_back(d);
  }
  for (int b = '!'; out.empty() && b <= 0xFF; ++b) {
    const char d = static_cast<char>(b);
    if (!IsDigit(d) && text.find(d) == std::string_view::npos) out.push_back(d);
  }
  return out;
}

// Sends build(d) for each delimiter d in turn while the engine rejects the
// command text (-503). `sent` receives the last text built. The final result;
// -503 when no delimiter could be used.
int32_t SendFieldUpdate(WorkArea& area, const std::vector<char>& delimiters,
                        const std::function<std::string(char)>& build, std::string& sent) {
  int32_t rc = ISIS_ERR_UPDATE;
  for (char d : delimiters) {
    sent = build(d);
    rc = IsisRecFieldUpdate(area.space, 0, sent.c_str());
    LastRc = rc;
    if (rc != ISIS_ERR_UPDATE) break;
  }
  return rc;
}

// A stored occurrence as the field buffer gives it back: cut to the buffer
// and at a NUL byte, blanks trimmed, converted.
std::string StoredFieldText(std::string_view stored) {
  stored = stored.substr(0, kFieldBufferSize - 1);
  stored = stored.substr(0, stored.find('\0'));
  return TrimBlanks(OemToAnsi(TrimBlanks(stored)));
}

std::string FieldText(WorkArea& area, int tag, int occ) {
  std::string buffer(kFieldBufferSize, ' ');
  LastRc = IsisRecField(area.space, 0, tag, occ, buffer.data(), kFieldBufferSize);
  if (LastRc < 1) return {};
  return StoredFieldText(std::string_view(buffer.data(), static_cast<size_t>(LastRc)));
}

std::string DumpText(WorkArea& area) {
  std::string buffer(kDumpBufferSize, '\0');
  LastRc = IsisRecDump(area.space, 0, buffer.data(), kDumpBufferSize);
  buffer.resize(LastRc > 0 ? static_cast<size_t>(LastRc) : 0);
  return buffer;
}

std::string FormatText(WorkArea& area) {
  std::string buffer(kDumpBufferSize, '\0');
  LastRc = IsisRecFormat(area.space, 0, buffer.data(), kDumpBufferSize);
  if (LastRc == ISIS_ERR_FORMAT && Options().format_messages) {
    ShowMessage("Hubo un error en el formato");
  }
  if (LastRc < 1) return {};
  buffer.resize(static_cast<size_t>(LastRc));
  return buffer;
}

}  // namespace

void ReadRecord(WorkArea& area, int32_t mfn) {
  const int32_t rc = IsisRecRead(area.space, 0, mfn);
  LastRc = IsisRecLeaderMap(area.space, 0, &area.leader);
  if (rc != 0) LastRc = rc;
}

bool ReadRecordToChange(WorkArea& area, int32_t mfn) {
  const int32_t locked = IsisRecLock(area.space, mfn);
  if (locked != 0) {
    LastRc = locked;
    if (locked == ISIS_ERR_REC_LOCKED) ShowMessage(kRecordInUseMessage);
    return false;
  }
  ReadRecord(area, mfn);
  if (LastRc == 0) return true;
  const int32_t read_error = LastRc;
  LeaveRecord(area, mfn);
  LastRc = read_error;
  return false;
}

void LeaveRecord(WorkArea& area, int32_t mfn) { LastRc = IsisRecUnlock(area.space, mfn); }

int32_t RecordMfn(WorkArea& area) {
  LastRc = IsisRecMfn(area.space, 0);
  return LastRc;
}

int32_t LastMfn(WorkArea& area) {
  IsisRecControl control{};
  LastRc = IsisRecControlMap(area.space, &control);
  return LastRc < 0 ? 0 : control.nxtmfn - 1;
}

bool IsDeleted(const WorkArea& area) { return area.leader.status == 1; }

void NewRecord(WorkArea& area) { LastRc = IsisRecNew(area.space, 0); }

bool RestoreNewRecord(WorkArea& area, int32_t mfn, const std::string& dump) {
  LastRc = IsisRecReserved(area.space, 0, mfn);
  if (LastRc != 0) return false;
  LastRc = IsisRecLeaderMap(area.space, 0, &area.leader);
  if (dump.empty()) return true;
  LastRc = IsisRecUpdate(area.space, 0, AnsiToOem(dump).c_str());
  return LastRc == 0;
}

void ClearRecord(WorkArea& area) { LastRc = IsisRecFieldUpdate(area.space, 0, "d*"); }

int32_t AddField(WorkArea& area, const std::string& tag_text, const std::string& value) {
  const std::string tag = TrimBlanks(tag_text);
  if (value.empty()) return 0;
  const std::string sent_value = AnsiToOem(FoldCapitals(value));
  std::string command;
  const int32_t rc = SendFieldUpdate(
      area, Delimiters({kThorn, kMiddot}, sent_value),
      [&](char d) { return "a" + tag + d + sent_value + d; }, command);
  if (rc != 0) {
    std::string message = "Error " + std::to_string(rc) + " al grabar un campo. " + kCrLf + tag +
                          kThorn + sent_value + kThorn + " en el registro" +
                          std::to_string(CurrentMfn) + " de la base ";
    if (Options().name_in_messages) message += area.name;
    ShowMessage(message);
  }
  return rc;
}

int32_t AddFieldLines(WorkArea& area, const std::string& tag_text, const std::string& text) {
  const std::string tag = TrimBlanks(tag_text);
  if (text.empty()) return -1;
  std::string lines = text;
  while (lines.size() >= 2 && lines.compare(lines.size() - 2, 2, kCrLf) == 0) {
    lines.resize(lines.size() - 2);
  }
  lines = AnsiToOem(FoldCapitals(lines));
  std::string built;
  // Each line end starts a new "add" command; an empty line leaves an add of
  // nothing, which is removed so that no empty occurrence is added.
  auto build = [&](char d) {
    built = lines;
    const std::string add = "a" + tag + d;
    ReplaceAll(built, kCrLf, std::string(1, d) + add);
    ReplaceAll(built, add + d, "");
    return add + built + d;
  };
  std::string command;
  const int32_t rc = SendFieldUpdate(area, Delimiters({'&', kMiddot}, lines), build, command);
  if (rc != 0) {
    ShowMessage("Error " + std::to_string(rc) + " al grabar un campo. " + kCrLf + tag + kThorn +
                built + kThorn);
  }
  return rc;
}

void DeleteRecord(WorkArea& area, int32_t mfn) {
  // A record that cannot be read is not written: writing the empty buffer
  // would add a new, empty record.
  if (!ReadRecordToChange(area, mfn)) return;
  LastRc = IsisRecFieldUpdate(area.space, 0, "d.");
  WriteRecord(area);
}

void UndeleteRecord(WorkArea& area) { LastRc = IsisRecUndelete(area.space, 0); }

void WriteRecord(WorkArea& area) {
  IsisSpaIfOnWrite(area.space, Options().index_on_write ? 1 : 0);
  int32_t rc = IsisRecWrite(area.space, 0);
  KillPoint("write-record:stored");
  CurrentMfn = IsisRecMfn(area.space, 0);
  IsisSpaMfUnlockForce(area.space);
  const int32_t unlock = IsisRecUnlock(area.space, CurrentMfn);
  if (rc == 0) {
    rc = Options().index_on_write ? ReportIndexResult(area, IsisRecIfUpdate(area.space, CurrentMfn))
                                  : unlock;
  }
  LastRc = rc;
}

std::string GetField(WorkArea& area, int tag, int occ) { return FieldText(area, tag, occ); }

std::string GetSubfield(WorkArea& area, int tag, int occ, char code) {
  std::string buffer(kFieldBufferSize, '\0');
  LastRc = IsisRecSubField(area.space, 0, tag, occ, code, buffer.data(), kFieldBufferSize);
  if (LastRc < 1) return {};
  buffer.resize(static_cast<size_t>(LastRc));
  return TrimBlanks(OemToAnsi(buffer));
}

std::string GetFieldOccurrences(WorkArea& area, int tag) {
  const int32_t count = IsisRecFieldOcc(area.space, 0, tag);
  LastRc = count;
  std::string joined;
  for (int occ = 1; occ <= count; ++occ) {
    const std::string value = FieldText(area, tag, occ);
    if (value.empty()) continue;
    if (!joined.empty()) joined += kCrLf;
    joined += value;
  }
  return TrimBlanks(joined);
}

std::string DumpRecordWholeRaw(WorkArea& area) {
  IsisRecLeader leader{};
  LastRc = IsisRecLeaderMap(area.space, 0, &leader);
  if (LastRc != 0) return {};
  // Every data byte takes at most five in the dump ("&amp;"), every field
  // at most 16 more for its tags and line feed.
  const int64_t bound = 5 * int64_t{leader.length} + 16 * int64_t{leader.fields} + 1;
  const int32_t size = static_cast<int32_t>(std::min<int64_t>(bound, INT32_MAX));
  std::string buffer(static_cast<size_t>(size), '\0');
  LastRc = IsisRecDump(area.space, 0, buffer.data(), size);
  buffer.resize(LastRc > 0 ? static_cast<size_t>(LastRc) : 0);
  return buffer;
}

std::string DumpRecord(WorkArea& area) { return OemToAnsi(DumpText(area)); }
std::string DumpRecordRaw(WorkArea& area) { return DumpText(area); }

std::string FormatRecord(WorkArea& area) { return OemToAnsi(FormatText(area)); }
std::string FormatRecordRaw(WorkArea& area) { return FormatText(area); }

int32_t ScannedRecord::mfn() const { return static_cast<int32_t>(record_.mfn); }

bool ScannedRecord::deleted() const { return record_.deleted(); }

std::string ScannedRecord::Field(int tag, int occ) const {
  int seen = 0;
  for (const isis::FieldView& field : record_.fields) {
    if (field.tag == tag && ++seen == occ) return StoredFieldText(field.value);
  }
  return {};
}

bool ScanRecords(WorkArea& area, int32_t last,
                 const std::function<void(const ScannedRecord&)>& visit) {
  std::string path = DatabasePath(area);
  std::replace(path.begin(), path.end(), '\\', '/');
  std::unique_ptr<isis::MasterFile> file;
  if (!isis::MasterFile::Open(path, isis::OpenMode::kReadOnly, &file).ok()) return false;
  isis::RecordView record;
  for (int64_t from = 1; from <= last;) {
    isis::RecordScanner scanner(*file, from, last);
    while (scanner.Next(record)) visit(ScannedRecord(record));
    // A scan ends at a damaged record: go on after it.
    const int64_t failed = scanner.mfn();
    if (scanner.status().ok() || failed < from) break;
    from = failed + 1;
  }
  return true;
}

}  // namespace engine
