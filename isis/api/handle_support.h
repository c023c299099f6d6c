// Helpers shared by the files that implement isis32.h: handle look-up,
// exception barrier, Status to result code, copying text out.
#pragma once

#include <cstdint>
#include <string_view>

#include "isis/api/space.h"
#include "isis/isis32.h"
#include "isis/status.h"

namespace isis::api {

// Runs `body` and turns any exception into ISIS_ERR_IO, so none leaves the
// public functions.
template <class F>
int32_t Guard(F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return ISIS_ERR_IO;
  }
}

// Runs body(Space&) for a known space handle.
template <class F>
int32_t WithSpace(int32_t handle, F&& body) noexcept {
  return Guard([&]() -> int32_t {
    Space* space = Registry::Get().space(handle);
    if (space == nullptr) return ISIS_ERR_HANDLE;
    return body(*space);
  });
}

// The same for calls that name record buffer `rec` (only 0 exists).
template <class F>
int32_t WithBuffer(int32_t handle, int32_t rec, F&& body) noexcept {
  if (rec != 0) return ISIS_ERR_ARGUMENT;
  return WithSpace(handle, body);
}

// The same for calls that need the space's master file.
template <class F>
int32_t WithMaster(int32_t handle, F&& body) noexcept {
  return WithSpace(handle, [&](Space& space) -> int32_t {
    if (!space.mf) return ISIS_ERR_NO_DB;
    return body(space);
  });
}

// The same for calls that need the space's inverted file.
template <class F>
int32_t WithIndex(int32_t handle, F&& body) noexcept {
  return WithSpace(handle, [&](Space& space) -> int32_t {
    if (!space.inv) return ISIS_ERR_NO_IF;
    return body(space);
  });
}

int32_t ResultCode(const Status& status);
// `count` when `status` is ok (cut at INT32_MAX), else its result code.
int32_t CountOrCode(const Status& status, int64_t count);

// Copies `text` into `buffer` cut to size - 1 bytes, NUL-terminated: the
// bytes written, or ISIS_ERR_ARGUMENT for a null buffer or a size below 1.
int32_t CopyOut(std::string_view text, char* buffer, int32_t size);

// Once per opened master file, as soon as the space has its master file
// (open for writing), inverted file and FST and its writes update the index:
// indexes
// the records whose update-pending flag is set, as IsisRecIfUpdate does. A
// failure leaves the rest pending for a later open.
void BringPendingUpToDate(Space& space);

}  // namespace isis::api
