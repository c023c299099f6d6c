#include "isis/status.h"

namespace isis {

const char* StatusCodeName(StatusCode code) {
  switch (code) {
    case StatusCode::kOk:
      return "OK";
    case StatusCode::kNoRecord:
      return "no record";
    case StatusCode::kNoDatabase:
      return "no database";
    case StatusCode::kInvalidArgument:
      return "invalid argument";
    case StatusCode::kTooLarge:
      return "record too large";
    case StatusCode::kFull:
      return "master file full";
    case StatusCode::kCorrupt:
      return "damaged file";
    case StatusCode::kIoError:
      return "I/O error";
  }
  return "unknown error";
}

std::string Status::ToString() const {
  if (ok()) return "OK";
  std::string text = StatusCodeName(code_);
  if (!message_.empty()) text += ": " + message_;
  return text;
}

}  // namespace isis
