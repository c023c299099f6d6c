// Internal: LMDB result codes as engine statuses.
#pragma once

#include <string>

#include "isis/status.h"

namespace isis::index::detail {

// `rc` (an LMDB or errno code, not 0) as a Status whose message is `what`, a
// colon and LMDB's text. LMDB's own codes (a corrupted page, an incompatible
// or missing table, a value of the wrong size, a file that is not LMDB's)
// mean a damaged inverted file: kIndexError. A full disk or map is kNoSpace;
// any other refusal of the system (EIO, EACCES, EROFS, ENOMEM, a full
// reader table) is kIoError.
Status LmdbStatus(int rc, const std::string& what);

// As LmdbStatus, for a failed write of the file at `path`. LMDB reports a
// short write as EIO, and a short write is how a full disk first shows: when
// the file system holding `path` has (almost) no room left, the status is
// kNoSpace with the system's "No space left on device".
Status LmdbWriteStatus(int rc, const std::string& what, const std::string& path);

// A damaged inverted file: kIndexError naming `folder` and the fault.
Status Damaged(const std::string& folder, const std::string& fault);

}  // namespace isis::index::detail
