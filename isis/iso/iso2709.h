// ISO 2709 exchange files: reading and writing records.
//
// Two layouts are read and written:
//  - MARC: field terminator 1E, record terminator 1D, subfield delimiter 1F,
//    records one after another (line breaks between records are ignored).
//  - ISIS: the same structure with "#" as both terminators and "^" as the
//    subfield delimiter, the record's bytes broken into lines of 80
//    characters (CR LF), each record starting on a new line.
// The reader tells the layouts apart by record; the writer uses the one asked.
//
// Record text: a field's text is stored exactly as it follows the directory,
// the subfield delimiter 1F shown as "^" and the field terminator removed. In
// a MARC data field the two indicator characters therefore stay at the start
// of the text ("10^aTitle"), as the bibliographic record layout keeps them.
// Tags are the directory's three digits as a number (1..999).
//
// Characters: the text is converted between the file's character set and the
// database's code page (CP850 unless told). With IsoCharset::kByLeader a MARC
// record's leader position 09 decides: "a" is UTF-8, a blank MARC-8, anything
// else (and every ISIS-layout record) the database's own code page (no
// conversion). UTF-8 is written decomposed (letter, then combining marks), as
// MARC 21 records carry it. Characters the target cannot hold are replaced as
// common/codepage.h documents; MARC-8's non-Latin sets (Cyrillic, Greek,
// Hebrew, Arabic, CJK) are read as "?".
//
// Limits: ISO 2709 gives a record at most 99999 bytes and a field at most
// 9999 (with the usual "4500" entry map); longer records are refused by the
// writer, never cut.
//
// Errors: functions return isis::Status (nothing throws). A malformed record
// is skipped by the reader with a message naming its number (from 1, counting
// every record met, good or bad) and the fault; reading goes on with the next.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "common/codepage.h"
#include "isis/record.h"
#include "isis/status.h"

namespace isis {

enum class IsoLayout {
  kMarc,  // 1E / 1D / 1F, no line breaks
  kIsis,  // "#" terminators, 80-character lines
};

enum class IsoCharset {
  kByLeader,  // MARC layout: leader 09 "a" UTF-8, blank MARC-8, else as stored
  kAsStored,  // the database's code page: bytes pass unchanged
  kUtf8,
  kMarc8,
  kLatin1,
};

struct IsoOptions {
  CodePage database_page = CodePage::Cp850;  // code page of the records' text
  IsoCharset charset = IsoCharset::kByLeader;
  IsoLayout layout = IsoLayout::kMarc;  // writing only; the reader detects it
};

// The 24 characters of the record label (leader).
inline constexpr size_t kIsoLeaderLength = 24;

enum class IsoReadResult {
  kRecord,   // a record was read
  kSkipped,  // a malformed record was passed over; IsoReader::message() says why
  kEnded,    // no more records
  kError,    // the file could not be read (an I/O error); reading stops
};

// Decodes one record from `bytes` (exactly one record: leader to record
// terminator, no line breaks). On success fills `record` (mfn 0, active,
// fields in directory order) and `leader`; otherwise returns kCorrupt with
// the fault in the message and leaves `record` cleared.
Status DecodeIsoRecord(std::string_view bytes, const IsoOptions& options, Record& record,
                       std::string& leader);

// Encodes `record` as one ISO 2709 record (without the line breaks of the
// ISIS layout). `leader`, when given (24 characters), supplies the positions
// that describe the record (05-09, 17-19); lengths, addresses and the entry
// map are always computed, and position 09 is set to the character set
// written. kInvalidArgument for a tag outside 1..999, kTooLarge beyond the
// limits above; `out` is then left empty.
Status EncodeIsoRecord(const Record& record, std::string_view leader, const IsoOptions& options,
                       std::string& out);

// Reads the records of an ISO file one after another. One reader is used by
// one thread at a time; the file is read in large blocks and never mapped.
class IsoReader {
 public:
  IsoReader();
  ~IsoReader();
  IsoReader(const IsoReader&) = delete;
  IsoReader& operator=(const IsoReader&) = delete;

  // Opens `path` for reading (a previous file is closed). kNoDatabase when the
  // file does not exist, kIoError when it cannot be opened.
  Status Open(const std::string& path, const IsoOptions& options = {});
  // Reads the records held in `bytes` instead of a file.
  void OpenBytes(std::string bytes, const IsoOptions& options = {});
  void Close();
  bool is_open() const;

  // Reads the next record into `record` (see IsoReadResult); `record` is
  // reused, its storage kept from call to call. After kSkipped and kError,
  // message() holds a text such as "record 3: base address 99937 is outside
  // the record"; it is empty after kRecord and kEnded. A record is malformed
  // when its structure is: a length or base address that is not a number or
  // does not fit, a directory that is not whole entries, a tag that is not a
  // number from 1 to 999, a field outside the record or not ending with a
  // field terminator, no fields at all. After kError the input is closed.
  IsoReadResult Next(Record& record);

  // The leader of the record last read (24 characters).
  const std::string& leader() const { return leader_; }
  const std::string& message() const { return message_; }
  // Records met so far, good or bad (the number of the last one).
  int64_t records_met() const { return records_met_; }

 private:
  struct Input;
  std::unique_ptr<Input> input_;
  IsoOptions options_;
  std::string leader_;
  std::string message_;
  int64_t records_met_ = 0;
};

// Writes records to an ISO file. Output is buffered; Close() (or the
// destructor) flushes it.
class IsoWriter {
 public:
  IsoWriter() = default;
  ~IsoWriter();
  IsoWriter(const IsoWriter&) = delete;
  IsoWriter& operator=(const IsoWriter&) = delete;

  // Creates `path` empty (replacing a file there), or opens it to append.
  // kIoError when the file cannot be created or opened.
  Status Create(const std::string& path, const IsoOptions& options = {});
  Status OpenAppend(const std::string& path, const IsoOptions& options = {});
  // Writes a new file that replaces `path` only when Close() succeeds: until
  // then the records go to a temporary file beside it, which is removed
  // when the writer is dropped without Close or Close fails, leaving a file
  // at `path` as it was.
  Status CreateReplacing(const std::string& path, const IsoOptions& options = {});

  // Appends `record` (see EncodeIsoRecord); nothing is written when it fails.
  Status Write(const Record& record, std::string_view leader = {});

  // Flushes and closes (and puts a replacing file in place); kIoError when
  // the data could not be written, kNoSpace on a full disk.
  Status Close();
  bool is_open() const { return file_ != nullptr; }

 private:
  Status OpenWith(const std::string& path, const char* mode, const IsoOptions& options);
  // Closes a replacing writer's temporary file and removes it.
  void Discard();

  std::FILE* file_ = nullptr;
  IsoOptions options_;
  std::string encoded_;
  std::string path_;      // the file written
  std::string replaces_;  // for a replacing writer, the file it replaces on Close
};

}  // namespace isis
