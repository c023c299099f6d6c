// Result of an engine operation: a code, a readable message naming the file,
// record or format concerned, and for parsers the byte position of the fault.
// One type across isis/ (master file, index, formats, ISO); the handle layer
// (isis32.h) turns it into the integer result codes. No exception leaves the
// engine's public classes; every operation that can fail returns a Status.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace isis {

enum class StatusCode : int {
  kOk = 0,
  kNoRecord,         // MFN never written, reserved but unwritten, beyond the last, or purged
  kNoDatabase,       // the database's files do not exist
  kInvalidArgument,  // MFN below 1, tag out of range, bad path, read-only handle
  kTooLarge,         // record longer than the master file allows
  kFull,             // the master file reached the largest size its pointers address
  kCorrupt,          // the files do not have the structure they should
  kIoError,          // the system refused a read, write, lock or open
  kNoSpace,          // the disk is full (ENOSPC); nothing acknowledged was lost
  kLocked,           // another process holds the database or the record
  kIndexError,       // the inverted file cannot be opened, read or written, or is damaged
  kFstError,         // the field selection table is missing, unreadable or malformed
  kFormatError,      // a format does not compile or failed while running
  kSearchSyntax,     // a search expression is malformed
};

class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  Status(StatusCode code, std::string message, size_t position = 0)
      : code_(code), message_(std::move(message)), position_(position) {}

  static Status Ok() { return Status(); }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  const std::string& message() const { return message_; }
  // Byte offset in the parsed text (format, FST line, search expression) where
  // a syntax error was found; 0 for errors that have no place.
  size_t position() const { return position_; }
  // "OK", or the code's name followed by the message.
  std::string ToString() const;
  // Marks a status as deliberately ignored (best-effort clean-up paths).
  void IgnoreError() const {}

 private:
  StatusCode code_ = StatusCode::kOk;
  std::string message_;
  size_t position_ = 0;
};

// Name of a code, for messages ("no record", "corrupt", ...).
const char* StatusCodeName(StatusCode code);

}  // namespace isis
