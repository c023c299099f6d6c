// Reading and writing records in a work area's one record buffer, fields and
// subfields, dumps and formatted records. Every operation sets LastRc to the
// result of its last engine call (or of the first one that failed, where
// said). "Converted": OEM (CP850) to ANSI (CP1252) on the way out; "raw": the
// stored bytes unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/work_area.h"

namespace isis {
struct RecordView;
}

namespace engine {

// Fixed buffers: longer output is cut at them.
inline constexpr int kDumpBufferSize = 32000;  // dumps and formatted output
inline constexpr int kFieldBufferSize = 8000;  // one occurrence or subfield

// Reads `mfn` into the buffer and its leader into area.leader. LastRc is the
// read's error when it fails (the buffer is then empty, the leader all 0),
// else the leader call's result.
void ReadRecord(WorkArea& area, int32_t mfn);

// Loads `mfn` to change it: takes the record's lock, held across processes
// until WriteRecord or LeaveRecord, then reads it as ReadRecord. True when
// the record is locked and read. False when another desk holds it (the
// message kRecordInUseMessage, LastRc ISIS_ERR_REC_LOCKED, the buffer as it
// was: nothing is to be written) or when the read fails (the lock released,
// LastRc the read's error).
bool ReadRecordToChange(WorkArea& area, int32_t mfn);

// Leaves a record loaded with ReadRecordToChange without writing it: its
// lock goes.
void LeaveRecord(WorkArea& area, int32_t mfn);

// MFN of the record in the buffer.
int32_t RecordMfn(WorkArea& area);

// The next MFN to be assigned minus 1: 0 for an empty database (or an error).
int32_t LastMfn(WorkArea& area);

// True when the leader of the record last read has status 1.
bool IsDeleted(const WorkArea& area);

// An empty record in the buffer that takes the next MFN at once: right after
// it LastMfn and RecordMfn both give that MFN.
void NewRecord(WorkArea& area);

// Puts back into the buffer the record `mfn` that NewRecord reserved in this
// area and that was not written since, with the fields of `dump` (the dump
// form, converted): true, or false when `mfn` is not such a record (LastRc
// the engine's code, the buffer as it was) or the dump is refused. Reading a
// reserved record fails, so this is how a new record survives other reads.
bool RestoreNewRecord(WorkArea& area, int32_t mfn, const std::string& dump);

// Deletes every field of the buffer.
void ClearRecord(WorkArea& area);

// Adds one occurrence of `tag` with `value` (capitals folded, converted to
// OEM): 0, or the engine's code after a message "Error <code> al grabar un
// campo. " CR LF tag "Þ" value "Þ en el registro" CurrentMfn " de la base "
// name. An empty value writes nothing and gives 0. The command is sent with
// the delimiter "Þ", or "·" when the value holds "Þ", or another byte the
// value does not hold; a delimiter never occurs in the value it encloses.
int32_t AddField(WorkArea& area, const std::string& tag, const std::string& value);

// Adds one occurrence per line of `text` (CR LF lines; empty lines and
// trailing line ends add nothing), in one command: 0, -1 for an empty text,
// or the engine's code after the message "Error <code> al grabar un campo. "
// CR LF tag "Þ" lines "Þ". Delimiters as AddField, starting with "&".
int32_t AddFieldLines(WorkArea& area, const std::string& tag, const std::string& text);

// Loads `mfn` to change it (ReadRecordToChange), marks it logically deleted
// and writes it. Nothing is written when another desk holds it or the read
// fails (LastRc holds the error).
void DeleteRecord(WorkArea& area, int32_t mfn);

// Marks the buffer active; the caller writes it.
void UndeleteRecord(WorkArea& area);

// Writes the buffer; CurrentMfn becomes its MFN; the area's record locks are
// released; unless Options().index_on_write is off (the QRB mode), the
// inverted file is brought up to date for it, the record being marked
// pending in between so that a crash or a failed update leaves it to be
// indexed at the next opening. LastRc: the write's error when it fails (the
// index is then left alone), else the index update's result; a damaged
// inverted file shows its message (ReportIndexResult).
void WriteRecord(WorkArea& area);

// Occurrence `occ` of `tag`, blanks trimmed, converted; "" when absent.
std::string GetField(WorkArea& area, int tag, int occ);
// Subfield `code` of that occurrence, blanks trimmed, converted; "" when absent.
std::string GetSubfield(WorkArea& area, int tag, int occ, char code);
// Every non-empty occurrence of `tag` as GetField gives it, joined by CR LF.
std::string GetFieldOccurrences(WorkArea& area, int tag);

// The buffer in the engine's dump form (isis/api/dump_form.h), at most 32000
// characters: converted, or raw (for IsisRecUpdate).
std::string DumpRecord(WorkArea& area);
std::string DumpRecordRaw(WorkArea& area);
// The buffer in the dump form, raw and whole whatever its size: for a record
// handed on to another database, where a cut dump would lose fields.
std::string DumpRecordWholeRaw(WorkArea& area);

// The buffer formatted with the area's display format, at most 32000
// characters: converted, or raw. "" when the engine gives nothing; when the
// format fails, "" and (unless Options().format_messages is off) the message
// "Hubo un error en el formato".
std::string FormatRecord(WorkArea& area);
std::string FormatRecordRaw(WorkArea& area);

// A record met by ScanRecords, valid only while it is being visited.
class ScannedRecord {
 public:
  explicit ScannedRecord(const isis::RecordView& record) : record_(record) {}
  int32_t mfn() const;
  // Logically deleted, as IsDeleted says after ReadRecord.
  bool deleted() const;
  // Occurrence `occ` of `tag` as GetField gives it from the buffer.
  std::string Field(int tag, int occ = 1) const;

 private:
  const isis::RecordView& record_;
};

// Visits the readable records (active or deleted) of the area's database
// with MFNs 1 to `last`, in MFN order, reading its files ahead in large
// blocks: a pass over a whole database costs a fraction of ReadRecord on
// every MFN. Absent MFNs and records that cannot be read are skipped, as
// ReadRecord fails on them. The record buffer and LastRc are left alone.
// False when the master file cannot be opened.
bool ScanRecords(WorkArea& area, int32_t last,
                 const std::function<void(const ScannedRecord&)>& visit);

}  // namespace engine
