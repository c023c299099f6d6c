// The CDS/ISIS master file: the record store of a database, a pair of files
// NAME.mst (the records, one version after another, in 512-byte blocks) and
// NAME.xrf (the cross-reference file: for each MFN a pointer to the record's
// current version). The byte layout is described in mst_format.h.
//
// Contracts shared by every function below:
// - A database is named by its path without extension; the files are found
//   whatever the case of their names ("CDS.MST" or "cds.mst"). New files get
//   lower-case extensions.
// - Results are Status values; nothing throws (short of running out of
//   memory). A failed write leaves every record as it was, except that when
//   the system fails part way through a batch each of its records holds its
//   old version or its new one. kNoSpace reports a full disk ("No space left
//   on device"), kIoError any other refusal of the system; the files are
//   left sound either way and take later writes.
// - Text is stored bytes, passed through unchanged.
// - Records are addressed by MFN from 1. Reading an MFN that was never written
//   (including one reserved by Reserve() and not yet written) or that lies
//   beyond the last gives kNoRecord, never another record.
// - Logically deleted records keep their MFN and fields and read back with
//   status Deleted; a write with status Active undeletes.
// - One MasterFile object is used by one thread at a time. Several objects,
//   in one or several processes, may read and write one database at once:
//   each write holds an exclusive lock on the .mst for its duration and
//   re-reads the control record under it; reads take no lock.
// - Crash safety: a process killed at any point leaves files that open, pass
//   VerifyMasterFile() and hold every record whose write had returned Ok (the
//   order of writes is documented in master_file.cpp). Surviving a power loss
//   as well needs MasterFileOptions::sync.
// - Limits (MstLayout): a stored record (leader, directory, data) holds at
//   most 32,766 bytes in the standard and extended-leader layouts, whose
//   record length is a signed 16-bit integer, and 1 MB in the FFI layout
//   (kTooLarge beyond); tags run from 1 to 65535; the .mst grows to 512 MB
//   in the standard layouts and 4 GB in FFI, the most a cross-reference
//   pointer addresses (kFull beyond); MFNs run up to 2^31 - 2.
// - Replacing the pair: the .mst and .xrf cannot be renamed together, so a
//   replacement (Replace, and Create over an existing database) first writes
//   a manifest, "NAME.swap", that says what is being done, and only then
//   renames or rewrites the two files; the manifest goes once both are done.
//   Open completes a replacement whose manifest it finds before it reads
//   anything, and takes the two files only when, both open, no manifest
//   exists and their names still reach them. So a process killed at any
//   moment leaves the old pair (killed before the manifest was written) or
//   the new pair, and an opener gets one of them, never a new .xrf with an
//   old .mst. A replacement holds the writers' lock (the .mst's lock) of the
//   target from before the manifest until it is done, and a copy that is to
//   replace a database should hold it (WritersLock) from before it reads the
//   first record, so that no write slips in between. A writer that finds,
//   under the lock, that the path no longer names the files it holds open
//   refuses that write (kLocked: nothing is written) and reopens the
//   database, so that its next write goes to the new pair.
// - Stamp: every master file made here (Create, and so the new pair of a
//   replacement, and an emptied database) gets a fresh random 8-byte stamp
//   in its control record (bytes 32-39, which other ISIS software leaves
//   zero and does not read). A full inversion copies it into the inverted
//   file, and an index whose stamp differs is refused, so that a replaced or
//   emptied database never answers from its predecessor's index. 0 (a file
//   made elsewhere, or before stamps) means unknown.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "isis/masterfile/file_io.h"
#include "isis/masterfile/mst_codec.h"
#include "isis/masterfile/mst_format.h"
#include "isis/record.h"
#include "isis/status.h"

namespace isis {

enum class OpenMode { kReadOnly, kReadWrite };

// The steps of a write, in their order on disk (see master_file.cpp).
enum class WriteStep { kXrfExtended, kControlWritten, kVersionWritten, kPointerWritten };

struct MasterFileOptions {
  // fdatasync the record before its pointer moves, and the pointer before the
  // write returns: survives power loss, costs two disk flushes per write.
  bool sync = false;
  // For crash tests: called after each step of every write, under the lock.
  std::function<void(WriteStep)> after_step;
  // The files underneath (the system's when null); tests pass one that
  // injects faults. Must outlive the master file.
  FileSystem* files = nullptr;
};

// Records in use, from a scan of the cross-reference file.
struct RecordCounts {
  int64_t active = 0;   // readable, status Active
  int64_t deleted = 0;  // readable, logically deleted
  int64_t absent = 0;   // MFNs below the next MFN that hold no record
};

// The writers' lock of a database, held for the object's life: writes of
// every MasterFile object, in any process, wait until it is released.
class WritersLock {
 public:
  // Locks the database at `path` (no extension); holds nothing when the
  // database does not exist.
  static Status Take(const std::string& path, std::unique_ptr<WritersLock>* out,
                     FileSystem& files = SystemFileSystem());
  ~WritersLock();
  WritersLock(const WritersLock&) = delete;
  WritersLock& operator=(const WritersLock&) = delete;

  const std::string& path() const { return path_; }

 private:
  WritersLock() = default;
  std::string path_;
  std::unique_ptr<File> mst_;  // locked; null when there was no database
};

// Where a copy that is to replace the database at `path` is built ("NAME-mxtmp"
// beside it): a failed or killed copy leaves its files there until the next
// copy removes them, and verify names them.
std::string TemporaryCopyPath(const std::string& path);

class MasterFile {
 public:
  // Opens the database at `path` (no extension). kNoDatabase when the .mst or
  // .xrf is missing, kCorrupt when the control record or the first record
  // cannot be made sense of in any known layout. Opening reads the control
  // record and one record; the files stay open until the object is destroyed.
  static Status Open(const std::string& path, OpenMode mode, std::unique_ptr<MasterFile>* out,
                     MasterFileOptions options = {});

  // Creates an empty database at `path` (no extension), or empties the one
  // there in place (its master and cross-reference files; other files are
  // left alone), under the writers' lock and through the manifest described
  // above: handles open elsewhere see the empty database. When it fails after
  // the manifest was written, the next Open finishes the emptying. Records
  // written through the result use `layout`; as the layout is recognised
  // from the records, an empty database reopens as a standard one. The
  // result is open for reading and writing.
  static Status Create(const std::string& path, std::unique_ptr<MasterFile>* out,
                       const MstLayout& layout = MstLayout::Standard(),
                       MasterFileOptions options = {});

  // Replaces the pair of the database at `target` by the pair at `source`
  // (both without extension, in the same folder; the source is a complete
  // database, closed, whose files are flushed here), through the manifest
  // described above: the source's files are renamed over the target's (an
  // existing target file keeps its name's case). kInvalidArgument when the
  // source lies in another folder. A failure before the manifest is written
  // leaves the target as it was and the source in place; after it, the
  // replacement is decided and the next Open of the target completes it.
  // The target's writers' lock is taken for the replacement, or `held`, the
  // caller's lock of the target, is relied on.
  static Status Replace(const std::string& source, const std::string& target,
                        FileSystem& files = SystemFileSystem());
  static Status Replace(const std::string& source, const WritersLock& held,
                        FileSystem& files = SystemFileSystem());
  // Completes a replacement or emptying of the database at `path` that a
  // crash or failure interrupted after its manifest was written; Ok when
  // none is pending. Open does this first; call it before reusing the names
  // of an earlier replacement's source.
  static Status CompleteReplacement(const std::string& path,
                                    FileSystem& files = SystemFileSystem());

  // The stamp of the database at `path` (no extension): 0 when unknown, or
  // when its master file cannot be read.
  static uint64_t StampOf(const std::string& path);
  // Gives the database at `path` the stamp `stamp` when it has none (0), under
  // the writers' lock: only bytes 32-39 of the control record change, so a
  // master file made by other software stays readable by it. A stamp already
  // there is kept (Ok). The errors of Open, or of the write.
  static Status AdoptStamp(const std::string& path, uint64_t stamp);

  ~MasterFile();
  MasterFile(const MasterFile&) = delete;
  MasterFile& operator=(const MasterFile&) = delete;

  // Reads the current version of `mfn` into `record` (mfn, status, fields);
  // `leader`, when given, receives its leader. On failure `record` is cleared
  // apart from its mfn. kNoRecord as described above, kInvalidArgument for an
  // MFN below 1, kCorrupt when the pointer or the stored record is damaged.
  Status Read(int64_t mfn, Record& record, RecordLeader* leader = nullptr) const;

  // Several records in one write, far cheaper per record than one write each
  // (one lock and a few system calls for the whole batch); the rules of
  // Write or WriteAt apply to each record in order (an MFN given twice ends
  // with the later record). Every record is checked before anything is
  // written: one refused record refuses the batch and nothing is written.
  Status Write(std::span<Record> records);
  Status WriteAt(std::span<const Record> records);

  // Where the current version of `mfn` lies, from its cross-reference pointer
  // (state kAbsent beyond the .xrf). kInvalidArgument for an MFN below 1.
  Status Locate(int64_t mfn, XrfPointer* where) const;

  // Writes `record`. An MFN from 1 to below the next MFN updates that record
  // (a reserved MFN gets its first version); an MFN of 0 or from the next MFN
  // on creates a new record, whose MFN is stored in record.mfn. The status
  // (active or deleted) is written with it. kTooLarge when the stored form
  // would exceed MaxRecordLength(), kInvalidArgument for a tag outside
  // 1..65535 or a read-only handle, kFull when the .mst would outgrow what
  // its pointers can address, kCorrupt when the quick checks made before
  // every write find the pair damaged (the control record behind the .mst or
  // the .xrf, the slot of a new MFN taken, a cut .xrf block holding
  // pointers: the message says to run verify), kLocked when the database was
  // replaced since it was opened here (the next write goes to the new pair).
  // Nothing is written on failure.
  Status Write(Record& record);

  // Writes `record` at exactly record.mfn (at least 1), as when copying a
  // database: beyond the next MFN, the MFNs in between stay absent and the
  // next MFN becomes record.mfn + 1. Same errors as Write.
  Status WriteAt(const Record& record);

  // Reserves the next MFN at once (the control record moves on), without
  // writing a record: Read gives kNoRecord for it until it is written.
  Status Reserve(int64_t* mfn);

  // The control record, read afresh from the file.
  Status Control(ControlRecord* control) const;
  // The next MFN, read afresh (0 when the control record cannot be read).
  int64_t NextMfn() const;
  // Scans the cross-reference file.
  Status Count(RecordCounts* counts) const;

  // fdatasync both files.
  Status Flush();

  // Index updates pending. While `marks` is set (off when opened), every
  // version written carries the .xrf's update-pending flag: the record is
  // stored but its inverted file may not reflect it yet. ClearPending takes
  // the flag off once the index update of the version at `position` (from
  // Locate) committed; a later version written meanwhile keeps its own flag.
  // PendingMfns lists the MFNs whose current version carries the flag, and
  // PendingVersions those versions as (MFN, position), in MFN order; a full
  // inversion takes them before it reads the records and clears them, all
  // under one hold of the writers' lock, once its index is in place.
  using Version = std::pair<int64_t, int64_t>;  // (MFN, position)
  void SetMarksPending(bool marks) { marks_pending_ = marks; }
  Status ClearPending(int64_t mfn, int64_t position);
  Status ClearPending(std::span<const Version> versions);
  Status PendingMfns(std::vector<int64_t>* mfns) const;
  Status PendingVersions(std::vector<Version>* versions) const;

  // Record locks, held by this object across processes (a byte-range lock on
  // the record's .xrf entry) until UnlockRecord or the object goes: kLocked
  // when another MasterFile, in this process or another, holds `mfn`. Writes
  // do not look at them: whoever loads a record to change it takes its lock.
  Status LockRecord(int64_t mfn);
  void UnlockRecord(int64_t mfn);

  const std::string& path() const { return path_; }
  const std::string& mst_path() const { return mst_path_; }
  const std::string& xrf_path() const { return xrf_path_; }
  const MstLayout& layout() const { return layout_; }
  bool writable() const { return mode_ == OpenMode::kReadWrite; }
  // Longest stored record (leader, directory and data) this file accepts.
  int32_t MaxRecordLength() const { return layout_.max_record_length; }

 private:
  friend class RecordScanner;
  MasterFile() = default;

  // Finds and opens the .mst and .xrf as one pair (see master_file.cpp).
  Status OpenPair();
  // Before a write: opens the pair again when it was found replaced; the
  // layout is recognised anew.
  Status ReopenIfReplaced();
  // Under the lock: kLocked, and the pair marked for reopening, when the
  // path no longer names the pair open here or a replacement is pending.
  Status RequireCurrentPair();
  // Under the lock, before a write takes MFNs from `control`: the quick
  // checks that refuse a write on a damaged pair (kCorrupt, pointing to
  // verify) instead of making the damage permanent.
  Status CheckBeforeWrite(const ControlRecord& control, int64_t first_new, int64_t last_new) const;
  Status DetectLayout(const ControlRecord& control);
  Status ReadPointer(int64_t mfn, int32_t* raw) const;
  // Reads and checks the version of `mfn` at `position`.
  Status ReadVersion(int64_t mfn, int64_t position, bool deleted_pointer, Record& record,
                     RecordLeader* leader) const;
  Status ReadControlRecord(ControlRecord* control) const;
  Status WriteControlRecord(const ControlRecord& control);
  // Writes new versions of `records` under the lock; `exact` keeps their
  // MFNs (WriteAt), otherwise new records take the next MFNs. The MFNs used
  // go to `assigned`.
  Status WriteVersions(std::span<const Record> records, bool exact, int64_t* assigned);
  Status WritePointers(std::span<const Record> records, const int64_t* assigned);
  // Makes the .xrf long enough to hold the pointer of `mfn`; kCorrupt when
  // `mfn_from_control` and that takes an implausible jump.
  Status EnsureXrfHolds(int64_t mfn, bool mfn_from_control);
  // kCorrupt when a torn last .xrf block of a file of `xrf_size` bytes holds
  // pointers (it is rewritten only when it holds none).
  Status RequireEmptyTornBlock(int64_t xrf_size) const;
  Status RequireWritable() const;
  // Calls `visit` with each MFN below the next MFN, in order, and its
  // pointer (absent beyond the end of the .xrf).
  Status ScanPointers(const std::function<void(int64_t, const XrfPointer&)>& visit) const;
  void Reached(WriteStep step) const {
    if (options_.after_step) options_.after_step(step);
  }

  std::string path_, mst_path_, xrf_path_;
  MstLayout layout_;
  OpenMode mode_ = OpenMode::kReadOnly;
  MasterFileOptions options_;
  bool marks_pending_ = false;
  std::unique_ptr<File> mst_, xrf_;
  bool replaced_ = false;        // the pair open here is no longer the database's
  mutable std::string scratch_;  // read buffer, reused between reads
  // Write buffers, reused between writes.
  std::string encoded_, one_, image_;
  std::vector<int64_t> lengths_, positions_, assigned_;
};

// Reads the readable records (active or deleted) of a master file with MFNs
// in [from, to] (to = 0: up to the last), in MFN order, skipping absent MFNs.
// Reads the cross-reference and master files ahead in large blocks, so a full
// scan costs little more than reading the files. A damaged record ends the
// scan with its error in status(). The master file must outlive the scanner.
class RecordScanner {
 public:
  RecordScanner(const MasterFile& file, int64_t from = 1, int64_t to = 0);
  ~RecordScanner();
  RecordScanner(const RecordScanner&) = delete;
  RecordScanner& operator=(const RecordScanner&) = delete;

  // Fills `record` with the next record and returns true; false at the end or
  // on error.
  bool Next(Record& record);
  // The same without copying the field values: for full scans that only look
  // at each record once (indexing, exports), about twice as fast.
  bool Next(RecordView& record);
  const Status& status() const { return status_; }

  // The MFN of the record last returned or, after a failure, of the one that
  // failed; the position and leader of the version last returned.
  int64_t mfn() const { return next_mfn_ - 1; }
  int64_t position() const { return position_; }
  const RecordLeader& leader() const { return leader_; }

 private:
  class Buffers;
  // Positions the buffer on the next record and checks its leader; false at
  // the end or on error.
  bool Advance(const unsigned char** bytes, bool* deleted);
  // Locates status_'s message at `mfn`; returns false.
  bool Fail(int64_t mfn);

  const MasterFile& file_;
  int64_t next_mfn_, last_mfn_;
  int64_t position_ = 0;  // of the record last reached
  RecordLeader leader_;
  Status status_;
  std::unique_ptr<Buffers> buffers_;
};

}  // namespace isis
