#include "isis/index/lmdb_status.h"

#include <lmdb.h>

#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>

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

Status LmdbWriteStatus(int rc, const std::string& what, const std::string& path) {
  // Room below which a failed write is put down to a full disk: less than a
  // few of LMDB's write batches.
  constexpr unsigned long long kNearlyFull = 1ull << 20;
  struct statvfs fs;
  if (rc == EIO && statvfs(path.c_str(), &fs) == 0 &&
      static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kNearlyFull) {
    return Status(StatusCode::kNoSpace, what + ": " + std::strerror(ENOSPC));
  }
  return LmdbStatus(rc, what);
}

Status Damaged(const std::string& folder, const std::string& fault) {
  return Status(StatusCode::kIndexError, "the inverted file " + folder + " is damaged: " + fault);
}

}  // namespace isis::index::detail
