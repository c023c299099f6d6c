// Internal: the LMDB environment of one inverted file, shared by every user in
// the process (LMDB forbids opening one environment twice in a process), and
// the holder lock that lets a rebuild know whether another process uses it.
//
// Files, in the folder "<database>.ifl" beside the master file (the folder is
// found whatever the case of its name):
//   data.mdb        the LMDB environment (MDB_NOSUBDIR): tables "terms" and
//                   "records", and "stamp" (key "stamp": the 8-byte stamp of
//                   the master file it was built for; see master_file.h),
//                   which files made before stamps lack
//   data.mdb-lock   LMDB's reader table
//   hold            the holder lock (below)
//   rebuild.mdb     a full rebuild in progress; absent otherwise
//   previous.mdb    the replaced file while a rebuild is swapped in
//
// Lock protocol. Every process that has the inverted file open holds a shared
// open-file-description lock (F_OFD_SETLK, F_RDLCK) on byte 0 of "hold"; the
// lock goes with the process, so a crash never leaves it behind. A rebuild
// converts that lock to an exclusive one without waiting (the conversion is
// atomic for record locks); when another process holds the shared lock the
// rebuild is refused with kLocked. The rebuild writes "rebuild.mdb", syncs it,
// closes the environment, renames "rebuild.mdb" over "data.mdb" and reopens,
// then converts the lock back to shared. A process opening the inverted file
// waits for the shared lock, so it never opens a file that is being replaced.
// A crash at any point leaves either the old "data.mdb" or the new one.
//
// On read-only media (a reference database on disc: opening gives EROFS and
// the file system is mounted read-only, so no process can be writing) the
// environment opens read-only without LMDB's lock file; updates fail and
// rebuilds are refused. A folder that is merely not writable for this user
// (EACCES) is an error: its index may be written by others, and reading
// without the lock file could see their commits half-made.
//
// Damage. LMDB checks neither its pages nor the file's length, so data.mdb
// is checked before LMDB maps it (env_file_check.h): its length against the
// last page when it is reopened after a swap, and the structure of every page
// of its trees when a process first opens it (about half a second for the
// index of a million records). A damaged file is reported as kIndexError and
// never read; a full rebuild never opens it and replaces it whole.
//
// Durability. Like the master file, commits are not flushed to disk unless
// asked for (Acquire's `sync`): a killed process loses nothing (the data is
// in the system's cache), a power loss may lose the latest updates or, rarely,
// damage the file, and a rebuild from the master file repairs both. A rebuild
// is always flushed before it is swapped in.
#pragma once

#include <lmdb.h>

#include <cerrno>
#include <memory>
#include <shared_mutex>
#include <string>

#include "isis/index/env_file_check.h"
#include "isis/status.h"

namespace isis::index::detail {

// The handle of an absent stamp table (a file on read-only media made before
// stamps); LMDB never gives 0 to a named table.
inline constexpr MDB_dbi kNoStampTable = 0;

class Env {
 public:
  ~Env();
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;

  // The environment of the inverted file in `folder`, opened (and created when
  // absent) once per process. `sync` flushes every commit (once any user of
  // the environment asks for it). Null with `status` set on failure:
  // kIndexError when data.mdb is not an inverted file (not LMDB's, or without
  // its tables, or failing the page checks of env_file_check.h), kIoError
  // when the system refuses it. With `allow_damaged` (for a full rebuild),
  // when the folder is not open in this process yet, data.mdb is not opened
  // at all, damaged or not: the environment has no LMDB (env() null,
  // damage() kIndexError), only a rebuild can use it, and SwapIn opens the new
  // file. Until then other Acquires of the folder fail with damage().
  static std::shared_ptr<Env> Acquire(const std::string& folder, bool sync, Status* status,
                                      bool allow_damaged = false);

  MDB_env* env() const { return env_; }
  MDB_dbi terms() const { return terms_; }
  MDB_dbi records() const { return records_; }
  MDB_dbi stamp() const { return stamp_; }
  // The stamp of the master file the index was built for: 0 when unknown.
  Status ReadStamp(uint64_t* out) const;
  Status WriteStamp(uint64_t stamp);
  const std::string& folder() const { return folder_; }
  bool read_only() const { return read_only_; }
  // Why env() is null: the damaged data file's error (see Acquire); else ok.
  const Status& damage() const { return damage_; }
  std::string rebuild_path() const { return folder_ + "/rebuild.mdb"; }

  // Held shared by every operation, exclusively while the file is swapped.
  std::shared_mutex& mutex() { return mutex_; }

  // Converts the holder lock to exclusive; false when another process holds it.
  bool TryExclusive();
  // Converts it back to shared.
  void ReleaseExclusive();

  // Replaces data.mdb by the rebuilt file at rebuild_path() and reopens.
  // Caller holds the exclusive holder lock. On failure the old file is open
  // again, or, when even that fails, env() is null and damage() holds the
  // error, which every later operation reports until a rebuild succeeds.
  Status SwapIn();

 private:
  explicit Env(std::string folder) : folder_(std::move(folder)) {}
  Status Open();
  // Opens "hold" and takes the shared holder lock.
  Status TakeHold();
  Status Reopen(const std::string& data, EnvFileCheck check);
  std::string previous_path() const;
  unsigned Flags() const;
  void Close();

  std::string folder_;
  MDB_env* env_ = nullptr;
  MDB_dbi terms_ = 0;
  MDB_dbi records_ = 0;
  MDB_dbi stamp_ = kNoStampTable;
  int hold_fd_ = -1;
  bool sync_ = false;
  bool read_only_ = false;  // on read-only media: searched, never written
  Status damage_;           // data.mdb is damaged; kept for a rebuild
  std::shared_mutex mutex_;
};

// Opens an environment file at `path` with the inverted file's tables.
// `flags` are added to MDB_NOSUBDIR. The tables are created only in a new,
// empty environment: a file that has other tables, or lacks ours, is not an
// inverted file and gives MDB_NOTFOUND. The stamp table is created when
// missing unless `flags` has MDB_RDONLY; then `stamp` is kNoStampTable.
// Returns an LMDB code.
int OpenEnvFile(const std::string& path, unsigned flags, MDB_env** env, MDB_dbi* terms,
                MDB_dbi* records, MDB_dbi* stamp);

// Reads or writes the stamp in `table` (see above) within `txn`.
int GetStamp(MDB_txn* txn, MDB_dbi table, uint64_t* stamp);
int PutStamp(MDB_txn* txn, MDB_dbi table, uint64_t stamp);

// A transaction aborted unless committed.
class Txn {
 public:
  // A null environment (one that could not be reopened) gives a failed
  // transaction.
  Txn(MDB_env* env, bool write) {
    rc_ = env ? mdb_txn_begin(env, nullptr, write ? 0 : MDB_RDONLY, &txn_) : MDB_PANIC;
  }
  ~Txn() {
    if (txn_) mdb_txn_abort(txn_);
  }
  Txn(const Txn&) = delete;
  Txn& operator=(const Txn&) = delete;
  int rc() const { return rc_; }
  MDB_txn* get() const { return txn_; }
  int Commit() {
    int rc = mdb_txn_commit(txn_);
    txn_ = nullptr;
    return rc;
  }

 private:
  MDB_txn* txn_ = nullptr;
  int rc_ = 0;
};

// A cursor closed at the end of its scope (before its transaction ends).
class Cursor {
 public:
  // A null transaction (one that failed to begin) gives a failed cursor.
  Cursor(MDB_txn* txn, MDB_dbi dbi) { rc_ = txn ? mdb_cursor_open(txn, dbi, &cur_) : EINVAL; }
  ~Cursor() {
    if (cur_) mdb_cursor_close(cur_);
  }
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  int rc() const { return rc_; }
  MDB_cursor* get() const { return cur_; }

 private:
  MDB_cursor* cur_ = nullptr;
  int rc_ = 0;
};

}  // namespace isis::index::detail
