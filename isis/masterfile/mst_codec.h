// Conversions between the stored bytes of mst_format.h and the engine's
// values: control record, cross-reference pointers, record versions. Pure
// functions on buffers; every decoder checks bounds and never reads outside
// the bytes it is given, whatever they hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "isis/masterfile/mst_format.h"
#include "isis/record.h"
#include "isis/status.h"

namespace isis {

inline constexpr int kControlBytes = 40;  // the stored fields; the rest of the 64 is zero

void DecodeControl(const unsigned char* bytes, ControlRecord* control);
void EncodeControl(const ControlRecord& control, unsigned char* bytes);
// A fresh random stamp for a new master file, never 0.
uint64_t NewDatabaseStamp();
// kCorrupt when the control record cannot be a master file's (`file` names
// it in the message).
Status CheckControl(const ControlRecord& control, const std::string& file);
// Byte offset in the .mst of the next free position the control record gives.
int64_t NextFreePosition(const ControlRecord& control);
// Sets the next free position to `position`.
void SetNextFreePosition(int64_t position, ControlRecord* control);

// A cross-reference pointer, unpacked.
struct XrfPointer {
  enum class State { kAbsent, kActive, kDeleted, kPurged };
  State state = State::kAbsent;
  int64_t position = 0;  // byte offset of the version in the .mst (kActive, kDeleted)
  bool pending = false;  // the version's inverted-file update has not committed yet
};

XrfPointer UnpackPointer(const MstLayout& layout, int32_t raw);
// The pointer to a version at `position` (which must be addressable and a
// multiple of the layout's offset unit), with the update-pending flag when
// `pending` and the new-record flag clear.
int32_t PackPointer(const MstLayout& layout, int64_t position, bool deleted, bool pending = false);
// Byte offset in the .xrf of the pointer of `mfn`.
inline int64_t XrfPointerOffset(int64_t mfn) {
  int64_t index = mfn - 1;
  return (index / kXrfPointersPerBlock) * kMstBlockSize + 4 + (index % kXrfPointersPerBlock) * 4;
}

// The stored form of `record` (leader with back pointers 0, directory, data,
// a blank to make the length even). kInvalidArgument for a tag outside
// 1..65535, kTooLarge beyond layout.max_record_length.
Status EncodeRecord(const MstLayout& layout, const Record& record, std::string* out);

// Decodes a leader from layout.leader_size bytes. The length is taken as an
// absolute value (other ISIS software negates it while a record is locked).
void DecodeLeader(const MstLayout& layout, const unsigned char* bytes, RecordLeader* leader);

// kCorrupt unless the leader can be that of `mfn` in this layout: the MFN
// matches, the length lies between the leader's size and the maximum, and the
// base equals the leader and directory's size within the length. Messages
// say what is wrong, not where (callers prefix the location).
Status CheckLeader(const MstLayout& layout, const RecordLeader& leader, int64_t mfn);

// Decodes a whole version (`size` >= leader.length bytes, leader checked)
// into `record`, reusing its storage. kCorrupt when a field lies outside the
// record.
Status DecodeFields(const MstLayout& layout, const RecordLeader& leader, const unsigned char* bytes,
                    Record* record);

// The same as views into `bytes`, which must outlive `view`'s use.
Status DecodeFieldViews(const MstLayout& layout, const RecordLeader& leader,
                        const unsigned char* bytes, RecordView* view);

// `status` with its message prefixed by `where`.
Status AtPlace(const Status& status, const std::string& where);

}  // namespace isis
