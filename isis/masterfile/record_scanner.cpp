// Sequential reading of a master file. Versions written in MFN order lie one
// after another in the .mst, so reading both files ahead in large windows
// turns a full scan into a few large reads instead of two per record.
#include <algorithm>

#include "isis/masterfile/master_file.h"

namespace isis {

namespace {

constexpr int64_t kXrfWindowBlocks = 64;        // 8128 pointers, 32 KB
constexpr int64_t kMstWindowBytes = 128 << 10;  // small enough to stay in the L2 cache

// A window of a file held in memory, read at the position asked for.
// (Reading beats mapping the file here: on virtual machines the page faults
// of a fresh mapping cost more than the kernel's copy.)
class Window {
 public:
  // Makes [offset, offset + size) available; *short_read when the file ends
  // before it.
  Status Cover(const File& file, int64_t offset, int64_t size, int64_t min_read, bool* short_read) {
    *short_read = false;
    if (offset >= start_ && offset + size <= start_ + length_) return Status::Ok();
    start_ = offset / kMstBlockSize * kMstBlockSize;
    const int64_t want = std::max(min_read, offset + size - start_);
    if (static_cast<int64_t>(bytes_.size()) < want) bytes_.resize(static_cast<size_t>(want));
    size_t got = 0;
    Status st = file.ReadAt(start_, bytes_.data(), static_cast<size_t>(want), &got);
    length_ = st.ok() ? static_cast<int64_t>(got) : 0;
    if (!st.ok()) return st;
    *short_read = offset + size > start_ + length_;
    return Status::Ok();
  }
  // Valid after a successful Cover of `offset`.
  const unsigned char* At(int64_t offset) const {
    return reinterpret_cast<const unsigned char*>(bytes_.data()) + (offset - start_);
  }

 private:
  std::string bytes_;
  int64_t start_ = 0;
  int64_t length_ = 0;
};

}  // namespace

class RecordScanner::Buffers {
 public:
  Window xrf, mst;
};

RecordScanner::RecordScanner(const MasterFile& file, int64_t from, int64_t to)
    : file_(file), next_mfn_(std::max<int64_t>(from, 1)), buffers_(new Buffers) {
  ControlRecord control;
  status_ = file_.Control(&control);
  last_mfn_ = status_.ok() ? control.next_mfn - 1 : 0;
  if (to > 0) last_mfn_ = std::min(last_mfn_, to);
}

RecordScanner::~RecordScanner() = default;

bool RecordScanner::Advance(const unsigned char** bytes, bool* deleted) {
  RecordLeader* leader = &leader_;
  const MstLayout& layout = file_.layout();
  while (status_.ok() && next_mfn_ <= last_mfn_) {
    const int64_t mfn = next_mfn_++;
    bool short_read = false;
    const int64_t at = XrfPointerOffset(mfn);
    status_ =
        buffers_->xrf.Cover(*file_.xrf_, at, 4, kXrfWindowBlocks * kMstBlockSize, &short_read);
    if (!status_.ok()) return false;
    if (short_read) {
      next_mfn_ = last_mfn_ + 1;  // the .xrf ends: no further MFN holds a record
      return false;
    }
    XrfPointer p = UnpackPointer(layout, LoadLe(buffers_->xrf.At(at), 4));
    if (p.state != XrfPointer::State::kActive && p.state != XrfPointer::State::kDeleted) continue;

    // Built only for a message: a scan should not pay for it per record.
    auto where = [&] {
      return file_.mst_path() + ": mfn " + std::to_string(mfn) + " at byte " +
             std::to_string(p.position);
    };
    if (p.position < kMstControlSize) {
      status_ = Status(StatusCode::kCorrupt, where() + ": pointer into the control record");
      return false;
    }
    status_ = buffers_->mst.Cover(*file_.mst_, p.position, layout.leader_size, kMstWindowBytes,
                                  &short_read);
    if (status_.ok() && short_read) {
      status_ = Status(StatusCode::kCorrupt, where() + ": beyond the end of the file");
    }
    if (!status_.ok()) return false;
    DecodeLeader(layout, buffers_->mst.At(p.position), leader);
    status_ = CheckLeader(layout, *leader, mfn);
    if (!status_.ok()) status_ = AtPlace(status_, where());
    if (!status_.ok()) return false;
    status_ =
        buffers_->mst.Cover(*file_.mst_, p.position, leader->length, kMstWindowBytes, &short_read);
    if (status_.ok() && short_read) {
      status_ = Status(StatusCode::kCorrupt, where() + ": cut off by the end of the file");
    }
    if (!status_.ok()) return false;
    *bytes = buffers_->mst.At(p.position);
    *deleted = p.state == XrfPointer::State::kDeleted;
    position_ = p.position;
    return true;
  }
  return false;
}

bool RecordScanner::Next(Record& record) {
  const unsigned char* bytes = nullptr;
  bool deleted = false;
  if (!Advance(&bytes, &deleted)) return false;
  status_ = DecodeFields(file_.layout(), leader_, bytes, &record);
  if (!status_.ok()) return Fail(leader_.mfn);
  if (deleted) record.status = RecordStatus::Deleted;
  return true;
}

bool RecordScanner::Next(RecordView& record) {
  const unsigned char* bytes = nullptr;
  bool deleted = false;
  if (!Advance(&bytes, &deleted)) return false;
  status_ = DecodeFieldViews(file_.layout(), leader_, bytes, &record);
  if (!status_.ok()) return Fail(leader_.mfn);
  if (deleted) record.status = RecordStatus::Deleted;
  return true;
}

bool RecordScanner::Fail(int64_t mfn) {
  status_ = AtPlace(status_, file_.mst_path() + ": mfn " + std::to_string(mfn) + " at byte " +
                                 std::to_string(position_));
  return false;
}

}  // namespace isis
