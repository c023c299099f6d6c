// Result of an engine operation: a code and, on failure, a readable message
// naming the file or record concerned. No exception leaves the engine's public
// classes; every operation that can fail returns a Status.
#pragma once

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
};

class Status {
 public:
  Status() = default;  // success
  Status(StatusCode code, std::string message) : code_(code), message_(std::move(message)) {}

  static Status Ok() { return Status(); }

  bool ok() const { return code_ == StatusCode::kOk; }
  StatusCode code() const { return code_; }
  const std::string& message() const { return message_; }
  // "OK", or the code's name followed by the message.
  std::string ToString() const;

 private:
  StatusCode code_ = StatusCode::kOk;
  std::string message_;
};

// Name of a code, for messages ("no record", "corrupt", ...).
const char* StatusCodeName(StatusCode code);

}  // namespace isis
