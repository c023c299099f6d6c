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
    case StatusCode::kNoSpace:
      return "no space left on device";
    case StatusCode::kLocked:
      return "locked";
    case StatusCode::kIndexError:
      return "inverted file error";
    case StatusCode::kFstError:
      return "FST error";
    case StatusCode::kFormatError:
      return "format error";
    case StatusCode::kSearchSyntax:
      return "search syntax error";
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
