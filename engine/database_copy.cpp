#include "engine/database_copy.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <unordered_set>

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
  }
  if (!st.ok()) return WithContext(st, dest);
  *out = std::move(copy);
  return isis::Status::Ok();
}

DatabaseCopy::~DatabaseCopy() {
  if (db_) {  // not finished: drop the partial copy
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

isis::Status DatabaseCopy::ReserveUpTo(int64_t next_mfn) {
  if (isis::Status st = WritePending(); !st.ok()) return st;
  while (db_->NextMfn() < next_mfn) {
    int64_t reserved = 0;
    if (isis::Status st = db_->Reserve(&reserved); !st.ok()) return WithContext(st, dest_);
  }
  return isis::Status::Ok();
}

// The stamp goes into the finished copy's control record, which nothing else has open.
isis::Status DatabaseCopy::WriteStamp() {
  if (stamp_ == 0) return isis::Status::Ok();
  std::unique_ptr<isis::File> mst;
  isis::Status st = files().Open(temp_ + ".mst", true, &mst);
  unsigned char bytes[isis::kControlBytes];
  if (st.ok()) st = mst->ReadExactly(0, bytes, sizeof bytes);
  if (!st.ok()) return st;
  isis::ControlRecord control;
  isis::DecodeControl(bytes, &control);
  control.stamp = stamp_;
  isis::EncodeControl(control, bytes);
  st = mst->WriteAt(0, bytes, sizeof bytes);
  if (st.ok()) st = mst->Sync();
  return st;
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

isis::Status DatabaseCopy::Finish(const CopyExpectation* expected,
                                  const isis::MasterFile* compare_with) {
  if (!db_) return isis::Status(isis::StatusCode::kInvalidArgument, dest_ + ": copy finished");
  isis::Status st = WritePending();
  if (!st.ok()) return st;
  st = db_->Flush();
  if (!st.ok()) return WithContext(st, dest_);
  db_.reset();
  st = WriteStamp();
  if (st.ok() && expected) st = Check(*expected);
  if (st.ok() && compare_with) st = Compare(*compare_with);
  if (!st.ok()) {
    RemoveTemporaryPair().IgnoreError();
    return WithContext(st, dest_);
  }
  // Renamed over dest's pair through a manifest, so that a kill at any moment leaves dest's
  // old pair or the new one, whole.
  st = isis::MasterFile::Replace(temp_, *lock_, files());
  return WithContext(st, dest_);
}

isis::Status CopyDatabase(const std::string& source, const std::string& dest,
                          const CopyOptions& options, CopyResult* result) {
  std::unique_ptr<isis::WritersLock> source_lock;
  isis::Status st = isis::WritersLock::Take(source, &source_lock);
  std::unique_ptr<isis::MasterFile> src;
  if (st.ok()) st = isis::MasterFile::Open(source, isis::OpenMode::kReadOnly, &src);
  isis::ControlRecord control;
  isis::RecordCounts counts;
  std::vector<int64_t> pending_list;
  if (st.ok()) st = src->Control(&control);
  if (st.ok()) st = src->Count(&counts);
  if (st.ok()) st = src->PendingMfns(&pending_list);
  if (!st.ok()) return WithContext(st, source);

  CopyOptions copy_options = options;
  copy_options.layout = src->layout();
  std::unique_ptr<isis::WritersLock> dest_lock;
  if (SameDatabase(source, dest)) dest_lock = std::move(source_lock);
  std::unique_ptr<DatabaseCopy> copy;
  st = DatabaseCopy::Begin(dest, copy_options, &copy, std::move(dest_lock));
  if (!st.ok()) return st;

  const std::unordered_set<int64_t> pending(pending_list.begin(), pending_list.end());
  isis::RecordScanner scanner(*src);
  isis::Record record;
  while (scanner.Next(record)) {
    st = copy->Put(record, pending.count(record.mfn) > 0);
    if (!st.ok()) return st;
  }
  if (!scanner.status().ok()) return WithContext(scanner.status(), source);
  st = copy->ReserveUpTo(control.next_mfn);
  if (!st.ok()) return st;
  if (options.keep_stamp) copy->KeepStamp(control.stamp);
  const CopyExpectation expected{control.next_mfn, counts.active, counts.deleted};
  st = copy->Finish(&expected, options.compare_records ? src.get() : nullptr);
  if (st.ok() && result) *result = {control.next_mfn, counts.active, counts.deleted};
  return st;
}

}  // namespace engine
