// Copying a database's master file: the one copier behind the quick backups,
// the reorganisation of a database in place, mx's create= and the restores
// (RestoreDatabase, which builds the new inverted file meanwhile).
//
// A copy is built under temporary names beside its destination ("NAME-mxtmp",
// see isis::TemporaryCopyPath) and renamed over the destination's .mst and
// .xrf through the master file's replacement manifest only when complete and,
// for CopyDatabase, checked; so a copy that fails or is killed at any moment
// leaves the destination as it was (or absent) and never half a copy. The
// destination's writers' lock is held from the start of the copy until it is
// replaced, so that no record written there meanwhile is lost with the old
// pair.
//
//   engine::CopyResult result;
//   isis::Status st = engine::CopyDatabase(home + "/marc/marc", day + "/marc", {}, &result);
//
// Every function returns an isis::Status and throws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "isis/masterfile/master_file.h"

namespace engine {

class DatabaseHold;

struct CopyOptions {
  // The files underneath (the system's when null); tests pass one that injects faults. Must
  // outlive the copy.
  isis::FileSystem* files = nullptr;
  // The copy keeps the source's stamp, so that the source's inverted file, whose postings
  // name the same MFNs, stays valid for it: for a reorganisation in place. Otherwise the copy
  // is a new database with a stamp of its own.
  bool keep_stamp = false;
  // Layout of the copy's records; CopyDatabase uses the source's.
  isis::MstLayout layout = isis::MstLayout::Standard();
  // CopyDatabase reads the finished copy back and compares every record with its source
  // before the copy takes its name (a verified backup).
  bool compare_records = false;
};

// What a copy must hold before it replaces its destination.
struct CopyExpectation {
  int64_t next_mfn = 0;
  int64_t active = 0;
  int64_t deleted = 0;
};

// A copy in progress, fed record by record (mx feeds it from any of its sources).
class DatabaseCopy {
 public:
  // Starts a copy that is to become the database at `dest` (no extension): completes a
  // replacement of `dest` a crash interrupted, takes its writers' lock (or adopts `held`, a
  // lock of `dest` the caller took), removes what an earlier unfinished copy left and creates
  // the temporary database.
  static isis::Status Begin(const std::string& dest, const CopyOptions& options,
                            std::unique_ptr<DatabaseCopy>* out,
                            std::unique_ptr<isis::WritersLock> held = nullptr);
  // An unfinished copy is dropped: its temporary files are removed.
  ~DatabaseCopy();
  DatabaseCopy(const DatabaseCopy&) = delete;
  DatabaseCopy& operator=(const DatabaseCopy&) = delete;

  // Writes `record` (active or deleted) at its own MFN; `pending` keeps the mark of a record
  // whose index update had not committed in the source. Written in batches.
  isis::Status Put(const isis::Record& record, bool pending = false);
  // Makes the copy the two files of the database at `source`, byte for byte (records, old
  // versions, index-pending marks and layout as they are there), instead of records put one
  // by one: for a source known sound (a checked backup) whose writers' lock the caller holds.
  // Only before any Put.
  isis::Status CopyFilesOf(const std::string& source);
  // MFNs reserved in the source and never written stay reserved: the copy's next MFN becomes
  // at least `next_mfn`.
  isis::Status ReserveUpTo(int64_t next_mfn);
  // The copy's control record gets `stamp` (0 too: a stamp-less database) when it is sealed;
  // without it the copy keeps the fresh stamp of a new database.
  void KeepStamp(uint64_t stamp) { stamp_ = stamp; }
  // Writes what is pending and flushes; with `expected`, checks the copy (sound by
  // isis::VerifyMasterFile, the same next MFN and counts: kCorrupt otherwise); with
  // `compare_with`, reads every record of the copy back and compares it with that database's
  // (kCorrupt at the first that differs). A copy that fails is dropped.
  isis::Status Seal(const CopyExpectation* expected = nullptr,
                    const isis::MasterFile* compare_with = nullptr);
  // Puts the sealed copy in place of `dest`.
  isis::Status PutInPlace();
  // Seal, then PutInPlace.
  isis::Status Finish(const CopyExpectation* expected = nullptr,
                      const isis::MasterFile* compare_with = nullptr);
  // Writes `stamp` into the control record of the database the copy is to replace, under the
  // writers' lock the copy holds: its inverted file, built for its old stamp, is refused from
  // then on. kNoDatabase when `dest` does not exist.
  isis::Status StampDestination(uint64_t stamp);

  const std::string& dest() const { return dest_; }

 private:
  DatabaseCopy(std::string dest, const CopyOptions& options);
  isis::FileSystem& files() const;
  isis::Status RemoveTemporaryPair();
  isis::Status WritePending();
  isis::Status Check(const CopyExpectation& expected) const;
  isis::Status Compare(const isis::MasterFile& source) const;

  std::string dest_, temp_;
  CopyOptions options_;
  std::unique_ptr<isis::WritersLock> lock_;
  std::unique_ptr<isis::MasterFile> db_;
  std::vector<isis::Record> pending_;
  bool pending_marked_ = false;  // the batch in pending_ carries the index-pending mark
  size_t pending_bytes_ = 0;
  std::optional<uint64_t> stamp_;
  bool owns_files_ = false;  // the temporary pair is the copy's, to remove if not finished
  bool sealed_ = false;      // written, checked and closed: ready to take dest's place
};

struct CopyResult {
  int64_t next_mfn = 0;
  int64_t active = 0;
  int64_t deleted = 0;
};

// Copies the whole database at `source` into `dest` (both without extension; they may be the
// same database: a reorganisation, which drops every old version of its records): every
// readable record, active or logically deleted, at its own MFN, with its index-pending mark,
// and the next MFN. The source's writers' lock is held for the whole copy, so the copy is a
// snapshot: writers elsewhere wait. The copy is checked before it replaces `dest`.
// kNoDatabase when the source does not exist; the master file's error when a record cannot
// be read or written; kCorrupt when the check fails.
isis::Status CopyDatabase(const std::string& source, const std::string& dest,
                          const CopyOptions& options = {}, CopyResult* result = nullptr);

struct RestoreResult {
  CopyResult copied;
  int64_t keys = 0;  // distinct keys of the new inverted file
  // After a failure: whether the backup's records replaced the database's all the same (its
  // inverted file was not put in place), and whether the database's inverted file belongs to
  // its master file (when not, it must be regenerated).
  bool replaced = false;
  bool index_sound = true;
};

// Replaces the database that `hold` holds by a copy of the database at `source` (a restore:
// a backup already checked sound, whose files are copied as they are, under its writers'
// lock) with an inverted file made from `source`'s records by the database's FST: the keys
// are extracted on this thread while another copies the files, and the copy, checked as
// CopyDatabase checks it, and the new inverted file are put in place once both are complete.
// The hold ends with it. A failure of either before then leaves the database and its inverted
// file as they were. The new index carries the database's stamp (DatabaseHold::stamp), and so
// does the copy; while the index is in place and the copy not yet, the old master file carries
// a stamp of its own, so that a crash between never lets an index answer for records it was
// not made from (it is refused until regenerated).
isis::Status RestoreDatabase(const std::string& source, DatabaseHold& hold,
                             const CopyOptions& options = {}, RestoreResult* result = nullptr);

}  // namespace engine
