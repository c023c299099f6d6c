#include "isis/masterfile/verify.h"

namespace isis {

Status VerifyMasterFile(const std::string&, VerifyReport*, size_t) {
  return Status(StatusCode::kIoError, "verify not implemented yet");
}

}  // namespace isis
