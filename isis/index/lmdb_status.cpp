#include "isis/index/lmdb_status.h"

#include <lmdb.h>

#include <cerrno>

namespace isis::index::detail {
namespace {

StatusCode CodeOf(int rc) {
  switch (rc) {
    case ENOSPC:
    case MDB_MAP_FULL:
      return StatusCode::kNoSpace;
    case MDB_READERS_FULL:
    case MDB_TLS_FULL:
    case MDB_TXN_FULL:
    case MDB_CURSOR_FULL:
    case MDB_DBS_FULL:
    case MDB_MAP_RESIZED:
      return StatusCode::kIoError;
    default:
      break;
  }
  // LMDB's own codes lie below 0; system codes (errno) above.
  return rc < 0 ? StatusCode::kIndexError : StatusCode::kIoError;
}

}  // namespace

Status LmdbStatus(int rc, const std::string& what) {
  return Status(CodeOf(rc), what + ": " + mdb_strerror(rc));
}

Status Damaged(const std::string& folder, const std::string& fault) {
  return Status(StatusCode::kIndexError, "the inverted file " + folder + " is damaged: " + fault);
}

}  // namespace isis::index::detail
