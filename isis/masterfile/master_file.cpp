#include "isis/masterfile/master_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>

#include "common/find_file.h"
#include "isis/masterfile/mst_codec.h"
#include "isis/masterfile/pair_replacement.h"

namespace isis {

namespace {

// First read of a version: most records fit, so one read usually suffices.
constexpr size_t kFirstRead = 2048;
// The most MFNs a write takes from the control record may add to the .xrf.
constexpr int64_t kMaxXrfJump = 1000000;
// How many pointers layout detection looks at for a first record.
constexpr int64_t kDetectionPointers = 4 * kXrfPointersPerBlock;

std::string MfnText(int64_t mfn) { return "mfn " + std::to_string(mfn); }

std::string VersionWhere(const std::string& file, int64_t mfn, int64_t position) {
  return file + ": " + MfnText(mfn) + " at byte " + std::to_string(position);
}

// A write refused because the files look damaged.
Status WriteRefused(const std::string& what, const std::string& database) {
  return Status(StatusCode::kCorrupt, what + "; nothing was written: check the database with "
                                             "verify (mx " +
                                             database + " verify)");
}

FileSystem& FilesOf(const MasterFileOptions& options) {
  return options.files ? *options.files : SystemFileSystem();
}

}  // namespace

MasterFile::~MasterFile() = default;

Status MasterFile::Open(const std::string& path, OpenMode mode, std::unique_ptr<MasterFile>* out,
                        MasterFileOptions options) {
  if (path.empty()) return Status(StatusCode::kInvalidArgument, "empty database path");
  std::unique_ptr<MasterFile> mf(new MasterFile());
  mf->path_ = path;
  mf->mode_ = mode;
  mf->options_ = options;
  Status st = mf->OpenPair();
  if (!st.ok()) return st;
  ControlRecord control;
  st = mf->ReadControlRecord(&control);
  if (st.ok()) st = mf->DetectLayout(control);
  if (!st.ok()) return st;
  *out = std::move(mf);
  return Status::Ok();
}

// The two files are opened one after the other, so a replacement may rename
// them in between; the pair is taken only when, once both are open, no
// replacement is pending and the names still reach the files opened.
// Otherwise the replacement is completed and the files opened again.
Status MasterFile::OpenPair() {
  constexpr int kAttempts = 20;
  FileSystem& files = FilesOf(options_);
  const bool writable = mode_ == OpenMode::kReadWrite;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    Status st = detail::CompletePendingReplacement(path_, files);
    if (!st.ok()) return st;
    std::optional<std::string> mst = FindFileAnyCase(path_ + ".mst");
    std::optional<std::string> xrf = FindFileAnyCase(path_ + ".xrf");
    if (!mst || !xrf) {
      return Status(StatusCode::kNoDatabase, path_ + ": no " + (mst ? ".xrf" : ".mst") + " file");
    }
    mst_path_ = *mst;
    xrf_path_ = *xrf;
    st = files.Open(mst_path_, writable, &mst_);
    if (st.ok()) st = files.Open(xrf_path_, writable, &xrf_);
    if (!st.ok()) return st;
    if (!detail::ReplacementPending(path_) && mst_->IsNamed(mst_path_) &&
        xrf_->IsNamed(xrf_path_)) {
      return Status::Ok();
    }
  }
  return Status(StatusCode::kLocked, path_ + ": replaced again and again while being opened");
}

Status MasterFile::Create(const std::string& path, std::unique_ptr<MasterFile>* out,
                          const MstLayout& layout, MasterFileOptions options) {
  if (path.empty()) return Status(StatusCode::kInvalidArgument, "empty database path");
  Status st = detail::EmptyPair(path, FilesOf(options));
  if (!st.ok()) return st;
  st = Open(path, OpenMode::kReadWrite, out, options);
  if (st.ok()) (*out)->layout_ = layout;
  return st;
}

Status MasterFile::Replace(const std::string& source, const std::string& target,
                           FileSystem& files) {
  std::unique_ptr<WritersLock> lock;
  Status st = WritersLock::Take(target, &lock, files);
  if (!st.ok()) return st;
  return Replace(source, *lock, files);
}

Status MasterFile::Replace(const std::string& source, const WritersLock& held,
                           FileSystem& files) {
  return detail::ReplacePair(source, held.path(), files);
}

uint64_t MasterFile::StampOf(const std::string& path) {
  std::ifstream in(detail::ResolveFile(path, ".mst"), std::ios::binary);
  unsigned char bytes[kControlBytes];
  if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes)) return 0;
  ControlRecord control;
  DecodeControl(bytes, &control);
  return control.stamp;
}

Status MasterFile::AdoptStamp(const std::string& path, uint64_t stamp) {
  std::unique_ptr<MasterFile> mf;
  Status st = Open(path, OpenMode::kReadWrite, &mf);
  if (!st.ok()) return st;
  FileLock lock(*mf->mst_);
  if (!lock.status().ok()) return lock.status();
  if (st = mf->RequireCurrentPair(); !st.ok()) return st;
  ControlRecord control;
  st = mf->ReadControlRecord(&control);
  if (!st.ok() || control.stamp != 0) return st;
  control.stamp = stamp;
  unsigned char bytes[kControlBytes];
  EncodeControl(control, bytes);
  return mf->mst_->WriteAt(kCtlStamp, bytes + kCtlStamp, 8);
}

Status MasterFile::ReopenIfReplaced() {
  if (!replaced_) return Status::Ok();
  Status st = OpenPair();
  ControlRecord control;
  if (st.ok()) st = ReadControlRecord(&control);
  if (st.ok()) st = DetectLayout(control);
  if (st.ok()) replaced_ = false;
  return st;
}

Status MasterFile::RequireCurrentPair() {
  if (mst_->IsNamed(mst_path_) && xrf_->IsNamed(xrf_path_) &&
      !detail::ReplacementPending(path_)) {
    return Status::Ok();
  }
  replaced_ = true;
  return Status(StatusCode::kLocked, path_ +
                                         ": the database was replaced by another process while "
                                         "open; nothing was written: read the record again");
}

Status MasterFile::CompleteReplacement(const std::string& path, FileSystem& files) {
  return detail::CompletePendingReplacement(path, files);
}

Status MasterFile::ReadControlRecord(ControlRecord* control) const {
  unsigned char bytes[kControlBytes];
  Status st = mst_->ReadExactly(0, bytes, sizeof bytes);
  if (!st.ok()) {
    return st.code() == StatusCode::kCorrupt
               ? Status(StatusCode::kCorrupt, mst_path_ + ": too short for a control record")
               : st;
  }
  DecodeControl(bytes, control);
  return CheckControl(*control, mst_path_);
}

Status MasterFile::WriteControlRecord(const ControlRecord& control) {
  unsigned char bytes[kControlBytes];
  EncodeControl(control, bytes);
  return mst_->WriteAt(0, bytes, sizeof bytes);
}

// The layout is recognised from the first records the .xrf points to: the
// one layout whose pointer coding reaches a leader that holds that record's
// MFN and a consistent length, base and field count. A damaged record is
// passed over (reading it will report the damage) as long as a later one
// decides; a database without records gets the standard layout.
Status MasterFile::DetectLayout(const ControlRecord& control) {
  const MstLayout candidates[] = {MstLayout::Standard(), MstLayout::ExtendedLeader(),
                                  MstLayout::Ffi()};
  const int64_t last = std::min(control.next_mfn - 1, kDetectionPointers);
  int64_t first_undecided = 0;
  for (int64_t mfn = 1; mfn <= last; ++mfn) {
    int32_t raw = 0;
    Status st = ReadPointer(mfn, &raw);
    if (!st.ok()) return st;
    if (raw == 0) continue;
    for (const MstLayout& layout : candidates) {
      XrfPointer p = UnpackPointer(layout, raw);
      if (p.state != XrfPointer::State::kActive && p.state != XrfPointer::State::kDeleted) continue;
      if (p.position < kMstControlSize) continue;
      unsigned char bytes[32];
      size_t got = 0;
      st = mst_->ReadAt(p.position, bytes, static_cast<size_t>(layout.leader_size), &got);
      if (!st.ok()) return st;
      if (got != static_cast<size_t>(layout.leader_size)) continue;
      RecordLeader leader;
      DecodeLeader(layout, bytes, &leader);
      if (CheckLeader(layout, leader, mfn).ok()) {
        layout_ = layout;
        return Status::Ok();
      }
    }
    if (first_undecided == 0) first_undecided = mfn;
  }
  if (first_undecided != 0) {
    return Status(StatusCode::kCorrupt, mst_path_ + ": no known master file layout fits the " +
                                            "records (the first is " + MfnText(first_undecided) +
                                            ")");
  }
  layout_ = MstLayout::Standard();
  return Status::Ok();
}

Status MasterFile::ReadPointer(int64_t mfn, int32_t* raw) const {
  unsigned char bytes[4];
  size_t got = 0;
  Status st = xrf_->ReadAt(XrfPointerOffset(mfn), bytes, sizeof bytes, &got);
  if (!st.ok()) return st;
  *raw = got == sizeof bytes ? LoadLe(bytes, 4) : 0;  // beyond the .xrf: no record
  return Status::Ok();
}

Status MasterFile::Locate(int64_t mfn, XrfPointer* where) const {
  if (mfn < 1) return Status(StatusCode::kInvalidArgument, MfnText(mfn) + ": below 1");
  int32_t raw = 0;
  Status st = ReadPointer(mfn, &raw);
  if (st.ok()) *where = UnpackPointer(layout_, raw);
  return st;
}

Status MasterFile::Read(int64_t mfn, Record& record, RecordLeader* leader) const {
  record.mfn = mfn;
  record.fields.clear();
  if (mfn < 1) return Status(StatusCode::kInvalidArgument, MfnText(mfn) + ": below 1");
  int32_t raw = 0;
  Status st = ReadPointer(mfn, &raw);
  if (!st.ok()) return st;
  XrfPointer p = UnpackPointer(layout_, raw);
  if (p.state == XrfPointer::State::kAbsent || p.state == XrfPointer::State::kPurged) {
    return Status(StatusCode::kNoRecord, path_ + ": " + MfnText(mfn) + ": no record");
  }
  return ReadVersion(mfn, p.position, p.state == XrfPointer::State::kDeleted, record, leader);
}

Status MasterFile::ReadVersion(int64_t mfn, int64_t position, bool deleted_pointer, Record& record,
                               RecordLeader* leader_out) const {
  auto where = [&] { return VersionWhere(mst_path_, mfn, position); };
  if (position < kMstControlSize) {
    return Status(StatusCode::kCorrupt, where() + ": pointer into the control record");
  }
  scratch_.resize(std::max<size_t>(kFirstRead, scratch_.size()));
  size_t got = 0;
  Status st = mst_->ReadAt(position, scratch_.data(), kFirstRead, &got);
  if (!st.ok()) return st;
  if (got < static_cast<size_t>(layout_.leader_size)) {
    return Status(StatusCode::kCorrupt, where() + ": beyond the end of the file");
  }
  auto* bytes = reinterpret_cast<unsigned char*>(scratch_.data());
  RecordLeader leader;
  DecodeLeader(layout_, bytes, &leader);
  st = CheckLeader(layout_, leader, mfn);
  if (!st.ok()) return AtPlace(st, where());
  const auto length = static_cast<size_t>(leader.length);
  if (length > got) {
    if (scratch_.size() < length) scratch_.resize(length);
    size_t rest = 0;
    st = mst_->ReadAt(position + static_cast<int64_t>(got), scratch_.data() + got, length - got,
                      &rest);
    if (!st.ok()) return st;
    if (got + rest != length) {
      return Status(StatusCode::kCorrupt, where() + ": cut off by the end of the file");
    }
    bytes = reinterpret_cast<unsigned char*>(scratch_.data());
  }
  st = DecodeFields(layout_, leader, bytes, &record);
  if (!st.ok()) return AtPlace(st, where());
  if (deleted_pointer) record.status = RecordStatus::Deleted;
  if (leader_out) *leader_out = leader;
  return Status::Ok();
}

Status MasterFile::RequireWritable() const {
  if (mode_ == OpenMode::kReadWrite) return Status::Ok();
  return Status(StatusCode::kInvalidArgument, path_ + ": opened read-only");
}

Status MasterFile::Write(Record& record) { return Write(std::span<Record>(&record, 1)); }

Status MasterFile::WriteAt(const Record& record) {
  return WriteAt(std::span<const Record>(&record, 1));
}

Status MasterFile::Write(std::span<Record> records) {
  assigned_.resize(records.size());
  Status st = WriteVersions(records, false, assigned_.data());
  if (!st.ok()) return st;
  for (size_t i = 0; i < records.size(); ++i) records[i].mfn = assigned_[i];
  return Status::Ok();
}

Status MasterFile::WriteAt(std::span<const Record> records) {
  for (const Record& r : records) {
    if (r.mfn < 1) return Status(StatusCode::kInvalidArgument, MfnText(r.mfn) + ": below 1");
  }
  assigned_.resize(records.size());
  return WriteVersions(records, true, assigned_.data());
}

Status MasterFile::Reserve(int64_t* mfn) {
  Status st = RequireWritable();
  if (st.ok()) st = ReopenIfReplaced();
  if (!st.ok()) return st;
  FileLock lock(*mst_);
  if (!lock.status().ok()) return lock.status();
  ControlRecord control;
  st = RequireCurrentPair();
  if (st.ok()) st = ReadControlRecord(&control);
  if (st.ok()) st = CheckBeforeWrite(control, control.next_mfn, control.next_mfn);
  if (!st.ok()) return st;
  const int64_t reserved = control.next_mfn;
  st = EnsureXrfHolds(reserved, true);  // every MFN below the next one has a pointer slot
  if (!st.ok()) return st;
  ++control.next_mfn;
  st = WriteControlRecord(control);
  if (st.ok()) *mfn = reserved;
  return st;
}

// A write, in this order, under the .mst's lock:
//   1. re-read the control record (another process may have written);
//   2. extend the .xrf when an MFN's pointer lies beyond it (zero pointers:
//      nothing changes for readers);
//   3. write the control record with the next free position moved past the
//      new versions (and the next MFN moved on for new records): the space
//      and the MFNs are now taken, whatever happens next;
//   4. write the new versions at the old free position, one after another;
//   5. write the MFNs' .xrf pointers: readers now see the new versions.
// Old versions are never overwritten, so a crash before 5 leaves each record
// as it was (a new MFN reads as absent) and a crash after 5 leaves it written;
// the bytes of a version that lost its pointer are dead space. Readers take no
// lock: a pointer they read always reaches a complete version. With
// options_.sync the versions are flushed before their pointers are written
// and the pointers before the write returns, so that the same holds after
// power loss. A batch of records costs the same few system calls as one.
Status MasterFile::WriteVersions(std::span<const Record> records, bool exact, int64_t* assigned) {
  Status st = RequireWritable();
  if (st.ok()) st = ReopenIfReplaced();
  if (!st.ok() || records.empty()) return st;
  // Every record is encoded before the lock is taken: one refused record
  // refuses the batch with nothing written.
  encoded_.clear();
  lengths_.clear();
  for (const Record& r : records) {
    st = EncodeRecord(layout_, r, &one_);
    if (!st.ok()) return st;
    encoded_ += one_;
    lengths_.push_back(static_cast<int64_t>(one_.size()));
  }

  FileLock lock(*mst_);
  if (!lock.status().ok()) return lock.status();
  st = RequireCurrentPair();
  if (!st.ok()) return st;
  ControlRecord control;
  st = ReadControlRecord(&control);  // 1
  if (!st.ok()) return st;

  // MFNs: kept (exact), updated in place, or taken from the next MFN on.
  int64_t next_mfn = control.next_mfn;
  int64_t highest = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    const int64_t mfn = records[i].mfn;
    assigned[i] = (exact || (mfn >= 1 && mfn < next_mfn)) ? mfn : next_mfn++;
    highest = std::max(highest, assigned[i]);
  }
  if (highest >= (int64_t{1} << 31) - 1) return Status(StatusCode::kFull, path_ + ": no MFN left");
  st = CheckBeforeWrite(control, control.next_mfn, next_mfn - 1);
  if (!st.ok()) return st;

  // Positions: each version starts aligned at the free position, or in the
  // next block when its leader would cross a block boundary.
  const int64_t align = layout_.record_alignment;
  positions_.clear();
  int64_t end = NextFreePosition(control);
  for (int64_t length : lengths_) {
    int64_t position = (end + align - 1) / align * align;
    if (position % kMstBlockSize + layout_.leader_size > kMstBlockSize) {
      position = (position / kMstBlockSize + 1) * kMstBlockSize;
    }
    positions_.push_back(position);
    end = position + length;
  }
  if ((end - 1) / kMstBlockSize + 1 > layout_.MaxBlocks()) {
    return Status(StatusCode::kFull, path_ + ": the master file reached " +
                                         std::to_string(layout_.MaxBlocks() * kMstBlockSize) +
                                         " bytes, the most its pointers address");
  }

  // The versions as they lie on disk, padded with zeros to the end of the
  // last block so that the .mst stays a whole number of blocks (other ISIS
  // software reads it block by block). Everything from the free position on
  // is unused, so neither the gaps nor the padding cover a record.
  const int64_t first = positions_.front();
  const int64_t padded = (end + kMstBlockSize - 1) / kMstBlockSize * kMstBlockSize;
  image_.assign(static_cast<size_t>(padded - first), '\0');
  auto* image = reinterpret_cast<unsigned char*>(image_.data());
  int64_t from = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    unsigned char* at = image + (positions_[i] - first);
    std::memcpy(at, encoded_.data() + from, static_cast<size_t>(lengths_[i]));
    StoreLe(at + layout_.mfn.offset, layout_.mfn.width, assigned[i]);
    from += lengths_[i];
  }

  st = EnsureXrfHolds(highest, !exact);  // 2
  if (!st.ok()) return st;
  Reached(WriteStep::kXrfExtended);

  SetNextFreePosition(end, &control);  // 3
  control.next_mfn = std::max(next_mfn, highest + 1);
  st = WriteControlRecord(control);
  if (!st.ok()) return st;
  Reached(WriteStep::kControlWritten);

  st = mst_->WriteAt(first, image_.data(), image_.size());  // 4
  if (!st.ok()) return st;
  if (options_.sync) st = mst_->Sync();
  if (!st.ok()) return st;
  Reached(WriteStep::kVersionWritten);

  st = WritePointers(records, assigned);  // 5
  if (st.ok() && options_.sync) st = xrf_->Sync();
  if (!st.ok()) return st;
  Reached(WriteStep::kPointerWritten);
  return Status::Ok();
}

// The quick checks, all under the lock and from the files' sizes and the
// few pointers involved (the sizes are read afresh: another process may have
// emptied the database):
// - the .mst never extends past the block of the next free position; when it
//   does, the control record lags behind the data and writing at its
//   position would overwrite records;
// - every MFN below the next one has a whole pointer slot (the .xrf is
//   extended before an MFN is taken); when not, the .xrf lost pointers and
//   extending it would make their records unreachable for good;
// - the slots of the MFNs a write takes (first_new..last_new, none when
//   last_new < first_new) are empty; when not, the next MFN is too low and
//   the write would take the MFNs of existing records.
Status MasterFile::CheckBeforeWrite(const ControlRecord& control, int64_t first_new,
                                    int64_t last_new) const {
  auto refuse = [this](const std::string& what) { return WriteRefused(what, path_); };
  int64_t mst_size = 0, xrf_size = 0;
  Status st = mst_->Size(&mst_size);
  if (st.ok()) st = xrf_->Size(&xrf_size);
  if (!st.ok()) return st;
  if (mst_size > static_cast<int64_t>(control.next_block) * kMstBlockSize) {
    return refuse(mst_path_ + ": control record: next position " +
                  std::to_string(NextFreePosition(control)) + " lies inside the file's " +
                  std::to_string(mst_size) + " bytes");
  }
  const int64_t slots = xrf_size / kMstBlockSize * kXrfPointersPerBlock;
  if (slots < control.next_mfn - 1) {
    return refuse(xrf_path_ + ": holds pointers up to mfn " + std::to_string(slots) +
                  " but the next MFN is " + std::to_string(control.next_mfn));
  }
  for (int64_t mfn = first_new; mfn <= last_new && mfn <= slots; ++mfn) {
    int32_t raw = 0;
    st = ReadPointer(mfn, &raw);
    if (!st.ok()) return st;
    if (raw != 0) {
      return refuse(xrf_path_ + ": " + MfnText(mfn) + " holds a record but the next MFN is " +
                    std::to_string(control.next_mfn));
    }
  }
  return Status::Ok();
}

// Pointers of consecutive MFNs go out in one write; an MFN written twice in a
// batch gets the later version, as its pointer is written later.
Status MasterFile::WritePointers(std::span<const Record> records, const int64_t* assigned) {
  std::string run;
  int64_t run_start = 0;
  for (size_t i = 0; i <= records.size(); ++i) {
    const int64_t offset = i < records.size() ? XrfPointerOffset(assigned[i]) : -1;
    if (!run.empty() && offset != run_start + static_cast<int64_t>(run.size())) {
      Status st = xrf_->WriteAt(run_start, run.data(), run.size());
      if (!st.ok()) return st;
      run.clear();
    }
    if (i == records.size()) break;
    if (run.empty()) run_start = offset;
    unsigned char pointer[4];
    StoreLe(pointer, 4, PackPointer(layout_, positions_[i], records[i].deleted(), marks_pending_));
    run.append(reinterpret_cast<const char*>(pointer), 4);
  }
  return Status::Ok();
}

// New .xrf blocks are appended after the previous last block's header is
// made positive, so that at most one block, the last, is ever marked last. A
// crash in between leaves no block so marked, which readers (going by the
// file's length) do not need; the next extension writes the mark.
Status MasterFile::EnsureXrfHolds(int64_t mfn, bool mfn_from_control) {
  const int64_t needed = (mfn - 1) / kXrfPointersPerBlock + 1;
  int64_t size = 0;  // read afresh: another process may have emptied the database
  Status st = xrf_->Size(&size);
  if (!st.ok()) return st;
  int64_t have = size / kMstBlockSize;  // a torn last block is rewritten...
  if (needed <= have) return Status::Ok();
  st = RequireEmptyTornBlock(size);  // ...when it points to nothing
  if (!st.ok()) return st;
  // The next MFN normally has its slot already or needs one more block; a
  // control record that asks for megabytes of empty pointers is damaged.
  if (mfn_from_control && (needed - have) * kXrfPointersPerBlock > kMaxXrfJump) {
    return Status(StatusCode::kCorrupt, mst_path_ + ": control record: next MFN " +
                                            std::to_string(mfn) + " lies far beyond the " +
                                            std::to_string(have * kXrfPointersPerBlock) +
                                            " MFNs of the .xrf");
  }
  if (have > 0) {
    unsigned char header[4];
    StoreLe(header, 4, have);
    st = xrf_->WriteAt((have - 1) * kMstBlockSize, header, sizeof header);
    if (!st.ok()) return st;
  }
  // Appended in slices, so a far MFN (a copy that keeps a high MFN) needs
  // little memory.
  constexpr int64_t kSliceBlocks = 2048;
  std::string slice;
  for (int64_t first = have; first < needed; first += kSliceBlocks) {
    const int64_t count = std::min(kSliceBlocks, needed - first);
    slice.assign(static_cast<size_t>(count * kMstBlockSize), '\0');
    for (int64_t b = first; b < first + count; ++b) {
      StoreLe(reinterpret_cast<unsigned char*>(slice.data()) + (b - first) * kMstBlockSize, 4,
              b + 1 == needed ? -(b + 1) : b + 1);
    }
    st = xrf_->WriteAt(first * kMstBlockSize, slice.data(), slice.size());
    if (!st.ok()) return st;
  }
  return Status::Ok();
}

// A crash while the .xrf grows can leave its last block cut short; as the
// file grew past the next MFN's slot, it holds no pointer yet. One that
// holds pointers was cut off by damage, and rewriting it would lose them.
Status MasterFile::RequireEmptyTornBlock(int64_t xrf_size) const {
  const int64_t torn = xrf_size % kMstBlockSize;
  if (torn <= 4) return Status::Ok();  // nothing beyond the block's number
  std::string tail(static_cast<size_t>(torn - 4), '\0');
  Status st = xrf_->ReadExactly(xrf_size - torn + 4, tail.data(), tail.size());
  if (!st.ok()) return st;
  if (tail.find_first_not_of('\0') == std::string::npos) return Status::Ok();
  return WriteRefused(xrf_path_ + ": the last block is cut short and holds pointers", path_);
}

Status MasterFile::Control(ControlRecord* control) const { return ReadControlRecord(control); }

int64_t MasterFile::NextMfn() const {
  ControlRecord control;
  return ReadControlRecord(&control).ok() ? control.next_mfn : 0;
}

Status MasterFile::Count(RecordCounts* counts) const {
  *counts = RecordCounts();
  return ScanPointers([counts](int64_t, const XrfPointer& p) {
    switch (p.state) {
      case XrfPointer::State::kActive:
        ++counts->active;
        break;
      case XrfPointer::State::kDeleted:
        ++counts->deleted;
        break;
      default:
        ++counts->absent;
    }
  });
}

Status MasterFile::Flush() {
  if (mode_ != OpenMode::kReadWrite) return Status::Ok();
  Status st = mst_->Sync();
  if (st.ok()) st = xrf_->Sync();
  return st;
}

}  // namespace isis
