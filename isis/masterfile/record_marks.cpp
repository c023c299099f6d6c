// What the .xrf keeps beside each record's pointer: the update-pending flag
// and the record locks.
#include "isis/masterfile/master_file.h"

namespace isis {

// Whole blocks at a time: 4 bytes per MFN, so even large files read fast.
Status MasterFile::ScanPointers(
    const std::function<void(int64_t, const XrfPointer&)>& visit) const {
  ControlRecord control;
  Status st = ReadControlRecord(&control);
  if (!st.ok()) return st;
  constexpr int64_t kBlocks = 64;
  std::string bytes(static_cast<size_t>(kBlocks * kMstBlockSize), '\0');
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  int64_t mfn = 1;
  while (mfn < control.next_mfn) {
    size_t got = 0;
    st = xrf_->ReadAt((mfn - 1) / kXrfPointersPerBlock * kMstBlockSize, bytes.data(), bytes.size(),
                      &got);
    if (!st.ok()) return st;
    const int64_t whole_blocks = static_cast<int64_t>(got) / kMstBlockSize;
    if (whole_blocks == 0) break;  // the .xrf ends: the rest hold no record
    for (int64_t i = 0; i < whole_blocks * kXrfPointersPerBlock && mfn < control.next_mfn;
         ++i, ++mfn) {
      const int64_t at =
          (i / kXrfPointersPerBlock) * kMstBlockSize + 4 + (i % kXrfPointersPerBlock) * 4;
      visit(mfn, UnpackPointer(layout_, LoadLe(data + at, 4)));
    }
  }
  for (; mfn < control.next_mfn; ++mfn) visit(mfn, XrfPointer());
  return Status::Ok();
}

Status MasterFile::PendingVersions(std::vector<Version>* versions) const {
  versions->clear();
  return ScanPointers([versions](int64_t mfn, const XrfPointer& p) {
    const bool stored =
        p.state == XrfPointer::State::kActive || p.state == XrfPointer::State::kDeleted;
    if (stored && p.pending) versions->emplace_back(mfn, p.position);
  });
}

Status MasterFile::PendingMfns(std::vector<int64_t>* mfns) const {
  std::vector<Version> versions;
  Status st = PendingVersions(&versions);
  mfns->clear();
  for (const auto& [mfn, position] : versions) mfns->push_back(mfn);
  return st;
}

Status MasterFile::ClearPending(int64_t mfn, int64_t position) {
  const Version version{mfn, position};
  return ClearPending(std::span<const Version>(&version, 1));
}

// Under the writers' lock, so that the pointer compared is the one replaced:
// a writer that moved the pointer meanwhile left its own version pending.
Status MasterFile::ClearPending(std::span<const Version> versions) {
  Status st = RequireWritable();
  if (!st.ok()) return st;
  FileLock lock(*mst_);
  if (!lock.status().ok()) return lock.status();
  for (const auto& [mfn, position] : versions) {
    XrfPointer now;
    st = Locate(mfn, &now);
    if (!st.ok()) return st;
    if (!now.pending || now.position != position) continue;
    unsigned char pointer[4];
    StoreLe(pointer, 4,
            PackPointer(layout_, position, now.state == XrfPointer::State::kDeleted, false));
    st = xrf_->WriteAt(XrfPointerOffset(mfn), pointer, sizeof pointer);
    if (!st.ok()) return st;
  }
  return Status::Ok();
}

Status MasterFile::LockRecord(int64_t mfn) {
  if (mfn < 1) return Status(StatusCode::kInvalidArgument, "mfn " + std::to_string(mfn));
  Status st = RequireWritable();
  if (st.ok()) st = xrf_->TryLockRange(XrfPointerOffset(mfn), 4);
  if (st.code() == StatusCode::kLocked) {
    return Status(StatusCode::kLocked,
                  path_ + ": mfn " + std::to_string(mfn) + " is held by another process");
  }
  return st;
}

void MasterFile::UnlockRecord(int64_t mfn) {
  if (mfn >= 1) xrf_->UnlockRange(XrfPointerOffset(mfn), 4);
}

}  // namespace isis
