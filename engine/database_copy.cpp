#include "engine/database_copy.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <thread>
#include <unordered_set>

#include "common/find_file.h"
#include "engine/database_hold.h"
#include "isis/masterfile/mst_codec.h"
#include "isis/masterfile/verify.h"

namespace engine {

namespace {

// A batch costs about as much as a single write.
constexpr size_t kBatchRecords = 1000;
constexpr size_t kBatchBytes = 4 << 20;

isis::Status WithContext(const isis::Status& st, const std::string& what) {
  if (st.ok()) return st;
  return isis::Status(st.code(), what + ": " + st.message());
}

size_t StoredSize(const isis::Record& record) {
  size_t bytes = 64;
  for (const isis::Field& f : record.fields) bytes += f.value.size() + 8;
  return bytes;
}

// Whether `a` and `b` name the same database (its .mst is one file, whatever the case of the
// extensions).
bool SameDatabase(const std::string& a, const std::string& b) {
  for (const char* ext : {".mst", ".MST"}) {
    for (const char* other : {".mst", ".MST"}) {
      std::error_code ec;
      if (std::filesystem::equivalent(a + ext, b + other, ec) && !ec) return true;
    }
  }
  return false;
}

// Writes `stamp` into the control record of the master file `mst` (only its bytes, so that
// other ISIS software still reads the file) and flushes it.
isis::Status WriteStampInto(isis::FileSystem& files, const std::string& mst, uint64_t stamp) {
  std::unique_ptr<isis::File> file;
  isis::Status st = files.Open(mst, true, &file);
  unsigned char bytes[isis::kControlBytes];
  if (st.ok()) st = file->ReadExactly(0, bytes, sizeof bytes);
  if (!st.ok()) return st;
  isis::ControlRecord control;
  isis::DecodeControl(bytes, &control);
  control.stamp = stamp;
  isis::EncodeControl(control, bytes);
  st = file->WriteAt(isis::kCtlStamp, bytes + isis::kCtlStamp, 8);
  if (st.ok()) st = file->Sync();
  return st;
}

// Copies the file `from` into `to` (made or emptied) and flushes it.
isis::Status CopyFileBytes(isis::FileSystem& files, const std::string& from,
                           const std::string& to) {
  std::unique_ptr<isis::File> in, out;
  isis::Status st = files.Open(from, false, &in);
  if (st.ok()) st = files.OpenOrCreate(to, &out);
  if (st.ok()) st = out->Truncate(0);
  std::vector<char> buffer(1 << 20);
  for (int64_t offset = 0; st.ok();) {
    size_t got = 0;
    st = in->ReadAt(offset, buffer.data(), buffer.size(), &got);
    if (!st.ok() || got == 0) break;
    st = out->WriteAt(offset, buffer.data(), got);
    offset += static_cast<int64_t>(got);
  }
  if (st.ok()) st = out->Sync();
  return st;
}

bool SameRecord(const isis::Record& a, const isis::Record& b) {
  return a.status == b.status &&
         std::equal(a.fields.begin(), a.fields.end(), b.fields.begin(), b.fields.end(),
                    [](const isis::Field& x, const isis::Field& y) {
                      return x.tag == y.tag && x.value == y.value;
                    });
}

}  // namespace

DatabaseCopy::DatabaseCopy(std::string dest, const CopyOptions& options)
    : dest_(std::move(dest)), temp_(isis::TemporaryCopyPath(dest_)), options_(options) {}

isis::FileSystem& DatabaseCopy::files() const {
  return options_.files ? *options_.files : isis::SystemFileSystem();
}

isis::Status DatabaseCopy::Begin(const std::string& dest, const CopyOptions& options,
                                 std::unique_ptr<DatabaseCopy>* out,
                                 std::unique_ptr<isis::WritersLock> held) {
  auto copy = std::unique_ptr<DatabaseCopy>(new DatabaseCopy(dest, options));
  // A replacement of `dest` interrupted earlier may still need the temporary files: it is
  // completed before they are reused; then what a killed copy left is removed.
  isis::Status st = isis::MasterFile::CompleteReplacement(dest, copy->files());
  if (st.ok()) {
    if (held) {
      copy->lock_ = std::move(held);
    } else {
      st = isis::WritersLock::Take(dest, &copy->lock_, copy->files());
    }
  }
  if (st.ok()) st = copy->RemoveTemporaryPair();
  if (st.ok()) {
    isis::MasterFileOptions mf_options;
    mf_options.files = options.files;
    st = isis::MasterFile::Create(copy->temp_, &copy->db_, options.layout, mf_options);
    if (!st.ok()) copy->RemoveTemporaryPair().IgnoreError();  // what Create made of them
  }
  if (!st.ok()) return WithContext(st, dest);
  copy->owns_files_ = true;
  *out = std::move(copy);
  return isis::Status::Ok();
}

DatabaseCopy::~DatabaseCopy() {
  if (owns_files_) {  // not finished: drop the partial copy
    db_.reset();
    RemoveTemporaryPair().IgnoreError();
  }
}

isis::Status DatabaseCopy::RemoveTemporaryPair() {
  for (const char* ext : {".mst", ".xrf"}) {
    isis::Status st = files().Remove(temp_ + ext);
    if (!st.ok()) return st;
  }
  return isis::Status::Ok();
}

isis::Status DatabaseCopy::Put(const isis::Record& record, bool pending) {
  if (!db_) return isis::Status(isis::StatusCode::kInvalidArgument, dest_ + ": copy finished");
  if (pending != pending_marked_) {
    if (isis::Status st = WritePending(); !st.ok()) return st;
    pending_marked_ = pending;
  }
  pending_.push_back(record);
  pending_bytes_ += StoredSize(record);
  if (pending_.size() < kBatchRecords && pending_bytes_ < kBatchBytes) return isis::Status::Ok();
  return WritePending();
}

isis::Status DatabaseCopy::WritePending() {
  if (pending_.empty()) return isis::Status::Ok();
  db_->SetMarksPending(pending_marked_);
  isis::Status st = db_->WriteAt(std::span<const isis::Record>(pending_));
  if (!st.ok()) {
    return WithContext(st, dest_ + ", mfns from " + std::to_string(pending_.front().mfn));
  }
  pending_.clear();
  pending_bytes_ = 0;
  return isis::Status::Ok();
}

isis::Status DatabaseCopy::CopyFilesOf(const std::string& source) {
  if (!db_ || !pending_.empty() || db_->NextMfn() > 1) {
    return isis::Status(isis::StatusCode::kInvalidArgument, dest_ + ": records already put");
  }
  db_.reset();  // the empty pair Begin made is overwritten
  for (const char* ext : {".mst", ".xrf"}) {
    const std::optional<std::string> from = FindFileAnyCase(source + ext);
    if (!from) return isis::Status(isis::StatusCode::kNoDatabase, source + ext);
    if (isis::Status st = CopyFileBytes(files(), *from, temp_ + ext); !st.ok()) {
      return WithContext(st, dest_);
    }
  }
  return isis::Status::Ok();
}

isis::Status DatabaseCopy::ReserveUpTo(int64_t next_mfn) {
  if (isis::Status st = WritePending(); !st.ok()) return st;
  while (db_->NextMfn() < next_mfn) {
    int64_t reserved = 0;
    if (isis::Status st = db_->Reserve(&reserved); !st.ok()) return WithContext(st, dest_);
  }
  return isis::Status::Ok();
}

isis::Status DatabaseCopy::Check(const CopyExpectation& expected) const {
  isis::VerifyReport report;
  isis::Status st = isis::VerifyMasterFile(temp_, &report, 5);
  if (!st.ok()) return st;
  if (!report.sound()) {
    return isis::Status(isis::StatusCode::kCorrupt, "the copy is damaged: " + report.problems[0]);
  }
  if (report.next_mfn != expected.next_mfn || report.active != expected.active ||
      report.deleted != expected.deleted) {
    return isis::Status(isis::StatusCode::kCorrupt,
                        "the copy holds other records than its source (next mfn " +
                            std::to_string(report.next_mfn) + ", " + std::to_string(report.active) +
                            " active, " + std::to_string(report.deleted) + " deleted)");
  }
  return isis::Status::Ok();
}

// Both read in MFN order, side by side: the same records must come out of each.
isis::Status DatabaseCopy::Compare(const isis::MasterFile& source) const {
  std::unique_ptr<isis::MasterFile> copy;
  isis::MasterFileOptions mf_options;
  mf_options.files = options_.files;
  isis::Status st = isis::MasterFile::Open(temp_, isis::OpenMode::kReadOnly, &copy, mf_options);
  if (!st.ok()) return st;
  isis::RecordScanner mine(*copy), theirs(source);
  isis::Record a, b;
  for (;;) {
    const bool more = mine.Next(a);
    if (more != theirs.Next(b) || (more && (a.mfn != b.mfn || !SameRecord(a, b)))) {
      return isis::Status(isis::StatusCode::kCorrupt,
                          "the copy differs from its source at mfn " + std::to_string(a.mfn));
    }
    if (!more) break;
  }
  return mine.status().ok() ? theirs.status() : mine.status();
}

isis::Status DatabaseCopy::Seal(const CopyExpectation* expected,
                                const isis::MasterFile* compare_with) {
  if (!owns_files_ || sealed_) {
    return isis::Status(isis::StatusCode::kInvalidArgument, dest_ + ": copy finished");
  }
  isis::Status st;
  if (db_) {
    st = WritePending();
    if (st.ok()) st = WithContext(db_->Flush(), dest_);
    db_.reset();
  }
  if (st.ok()) {
    // The stamp goes into the finished copy's control record, which nothing else has open.
    if (stamp_) st = WriteStampInto(files(), temp_ + ".mst", *stamp_);
    if (st.ok() && expected) st = Check(*expected);
    if (st.ok() && compare_with) st = Compare(*compare_with);
    st = WithContext(st, dest_);
  }
  if (!st.ok()) {
    RemoveTemporaryPair().IgnoreError();
    owns_files_ = false;
    return st;
  }
  sealed_ = true;
  return st;
}

isis::Status DatabaseCopy::PutInPlace() {
  if (!sealed_ || !owns_files_) {
    return isis::Status(isis::StatusCode::kInvalidArgument, dest_ + ": no sealed copy");
  }
  // Renamed over dest's pair through a manifest, so that a kill at any moment leaves dest's
  // old pair or the new one, whole.
  owns_files_ = false;
  const isis::Status st = isis::MasterFile::Replace(temp_, *lock_, files());
  if (st.ok()) return st;
  // A failure after the manifest was written decided the replacement: it is completed here,
  // or else by the next opening, which needs the copy's files. Before it, the copy goes.
  if (!isis::MasterFile::CompleteReplacement(dest_, files()).ok()) return WithContext(st, dest_);
  if (!FindFileAnyCase(temp_ + ".mst")) return isis::Status::Ok();
  RemoveTemporaryPair().IgnoreError();
  return WithContext(st, dest_);
}

isis::Status DatabaseCopy::Finish(const CopyExpectation* expected,
                                  const isis::MasterFile* compare_with) {
  isis::Status st = Seal(expected, compare_with);
  return st.ok() ? PutInPlace() : st;
}

isis::Status DatabaseCopy::StampDestination(uint64_t stamp) {
  const std::optional<std::string> mst = FindFileAnyCase(dest_ + ".mst");
  if (!mst) return isis::Status(isis::StatusCode::kNoDatabase, dest_ + ".mst");
  return WithContext(WriteStampInto(files(), *mst, stamp), dest_);
}

namespace {

// A database being copied: its writers' lock, held for the whole copy so that the copy is a
// snapshot (writers elsewhere wait), the database open for reading, and what the copy must
// hold.
struct Snapshot {
  std::unique_ptr<isis::WritersLock> lock;
  std::unique_ptr<isis::MasterFile> mf;
  isis::ControlRecord control;
  isis::RecordCounts counts;
  std::vector<int64_t> pending;

  CopyExpectation expected() const { return {control.next_mfn, counts.active, counts.deleted}; }
  CopyResult result() const { return {control.next_mfn, counts.active, counts.deleted}; }
};

// Takes the snapshot of `source` and begins its copy into `dest` (in the source's layout).
isis::Status BeginCopy(const std::string& source, const std::string& dest,
                       const CopyOptions& options, Snapshot* snap,
                       std::unique_ptr<DatabaseCopy>* copy) {
  isis::Status st = isis::WritersLock::Take(source, &snap->lock);
  if (st.ok()) st = isis::MasterFile::Open(source, isis::OpenMode::kReadOnly, &snap->mf);
  if (st.ok()) st = snap->mf->Control(&snap->control);
  if (st.ok()) st = snap->mf->Count(&snap->counts);
  if (st.ok()) st = snap->mf->PendingMfns(&snap->pending);
  if (!st.ok()) return WithContext(st, source);
  CopyOptions copy_options = options;
  copy_options.layout = snap->mf->layout();
  std::unique_ptr<isis::WritersLock> dest_lock;
  if (SameDatabase(source, dest)) dest_lock = std::move(snap->lock);
  return DatabaseCopy::Begin(dest, copy_options, copy, std::move(dest_lock));
}

// Puts every record of the snapshot into `copy`, with its index-pending mark when
// `keep_marks`, and reserves the MFNs the source reserved.
isis::Status CopyRecords(const std::string& source, const Snapshot& snap, bool keep_marks,
                         DatabaseCopy& copy) {
  const std::unordered_set<int64_t> pending(snap.pending.begin(), snap.pending.end());
  isis::RecordScanner scanner(*snap.mf);
  isis::Record record;
  while (scanner.Next(record)) {
    isis::Status st = copy.Put(record, keep_marks && pending.count(record.mfn) > 0);
    if (!st.ok()) return st;
  }
  if (!scanner.status().ok()) return WithContext(scanner.status(), source);
  return copy.ReserveUpTo(snap.control.next_mfn);
}

// Copies the backup at `source` beside the database `hold` holds, stamped as the index built
// through the hold is and checked, ready to take the database's place. The backup was checked
// sound and its writers' lock is held: its files are copied as they are, which costs little
// processor time beside the indexing.
isis::Status CopyBackup(const std::string& source, const DatabaseHold& hold,
                        const CopyOptions& options, Snapshot* snap,
                        std::unique_ptr<DatabaseCopy>* copy) {
  isis::Status st = BeginCopy(source, hold.path(), options, snap, copy);
  if (!st.ok()) return st;
  (*copy)->KeepStamp(hold.stamp());
  st = (*copy)->CopyFilesOf(source);
  const CopyExpectation expected = snap->expected();
  return st.ok() ? (*copy)->Seal(&expected) : st;
}

// After a failure that may have left the new index beside the old records, or the old index
// beside a replacement left to complete: the hold is given up and the index made again from
// the records in place.
isis::Status RebuiltAfter(const isis::Status& failure, DatabaseHold& hold, RestoreResult* r) {
  hold.Release();
  r->index_sound = RebuildIndex(hold.path()).ok();
  return failure;
}

// Puts the sealed copy in place and lets go of it, and of the writers' lock it holds.
isis::Status PlaceAndRelease(std::unique_ptr<DatabaseCopy> copy) { return copy->PutInPlace(); }

// The restore of a database whose master file has a stamp, which the new index carries. The
// index goes in first: while it stands beside the old records, they carry a stamp of their
// own, which no index has; the copy then brings the index's stamp with it. A failure of the
// index load gives the old records their stamp back, beside their own index.
isis::Status SwapStamped(DatabaseHold& hold, std::unique_ptr<DatabaseCopy> copy, RestoreResult* r) {
  isis::Status st = copy->StampDestination(isis::NewDatabaseStamp());
  if (st.ok()) st = hold.LoadIndex(&r->keys);
  if (!st.ok()) {
    if (!copy->StampDestination(hold.stamp()).ok()) return RebuiltAfter(st, hold, r);
    return st;
  }
  st = PlaceAndRelease(std::move(copy));
  return st.ok() ? st : RebuiltAfter(st, hold, r);
}

// The restore of a database whose master file has no stamp (made by other software) or does
// not exist: the copy has none either and goes in first; the index load gives it a stamp,
// under the writers' lock, which the copy no longer holds then.
isis::Status SwapUnstamped(DatabaseHold& hold, std::unique_ptr<DatabaseCopy> copy,
                           RestoreResult* r) {
  isis::Status st = PlaceAndRelease(std::move(copy));
  if (!st.ok()) return RebuiltAfter(st, hold, r);
  r->replaced = true;
  st = hold.LoadIndex(&r->keys);
  if (!st.ok()) {
    // A stamp-less master file accepts any index, the old one too: it gets a stamp no index has.
    isis::MasterFile::AdoptStamp(hold.path(), isis::NewDatabaseStamp()).IgnoreError();
    r->index_sound = false;
  }
  return st;
}

}  // namespace

isis::Status CopyDatabase(const std::string& source, const std::string& dest,
                          const CopyOptions& options, CopyResult* result) {
  Snapshot snap;
  std::unique_ptr<DatabaseCopy> copy;
  isis::Status st = BeginCopy(source, dest, options, &snap, &copy);
  if (st.ok()) st = CopyRecords(source, snap, /*keep_marks=*/true, *copy);
  if (!st.ok()) return st;
  if (options.keep_stamp) copy->KeepStamp(snap.control.stamp);
  const CopyExpectation expected = snap.expected();
  st = copy->Finish(&expected, options.compare_records ? snap.mf.get() : nullptr);
  if (st.ok() && result) *result = snap.result();
  return st;
}

isis::Status RestoreDatabase(const std::string& source, DatabaseHold& hold,
                             const CopyOptions& options, RestoreResult* result) {
  RestoreResult local;
  RestoreResult& r = result ? *result : local;
  r = {};
  Snapshot snap;
  std::unique_ptr<DatabaseCopy> copy;
  isis::Status copied, indexed;
  {
    std::jthread copier([&] { copied = CopyBackup(source, hold, options, &snap, &copy); });
    // Meanwhile the keys are extracted here, through a handle of the backup's own.
    std::unique_ptr<isis::MasterFile> keys_source;
    indexed = isis::MasterFile::Open(source, isis::OpenMode::kReadOnly, &keys_source);
    if (indexed.ok()) indexed = hold.IndexRecords(*keys_source);
  }
  if (!copied.ok()) return copied;
  if (!indexed.ok()) return indexed;
  r.copied = snap.result();
  return hold.stamp() != 0 ? SwapStamped(hold, std::move(copy), &r)
                           : SwapUnstamped(hold, std::move(copy), &r);
}

}  // namespace engine
