#include "isis/index/lmdb_env.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "common/kill_point.h"
#include "isis/index/env_file_check.h"
#include "isis/index/lmdb_status.h"
#include "isis/masterfile/file_io.h"

namespace isis::index::detail {
namespace {

// Virtual size reserved for the map; the file itself grows only as needed.
constexpr size_t kMapSize = size_t{64} << 30;

std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, std::weak_ptr<Env>>& Registry() {
  static std::map<std::string, std::weak_ptr<Env>> r;
  return r;
}

bool SetHoldLock(int fd, short type, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  int rc;
  do {
    rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void SyncFolder(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
}

// MDB_CREATE when the environment holds no table yet (a new file), else 0.
int CreateFlagFor(MDB_txn* txn, unsigned* create) {
  MDB_dbi main = 0;
  MDB_stat stat{};
  int rc = mdb_dbi_open(txn, nullptr, 0, &main);
  if (rc == 0) rc = mdb_stat(txn, main, &stat);
  *create = rc == 0 && stat.ms_entries == 0 ? MDB_CREATE : 0;
  return rc;
}

// Whether `folder` lies on a file system mounted read-only: then no process
// can write there, which is what makes opening without LMDB's lock file safe.
bool OnReadOnlyMedia(const std::string& folder) {
  struct statvfs vfs {};
  return statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0;
}

int OpenStampTable(MDB_txn* txn, unsigned flags, MDB_dbi* stamp) {
  const bool read_only = flags & MDB_RDONLY;
  int rc = mdb_dbi_open(txn, "stamp", read_only ? 0 : MDB_CREATE, stamp);
  if (rc == MDB_NOTFOUND && read_only) {
    *stamp = kNoStampTable;
    return 0;
  }
  return rc;
}

MDB_val StampKey() { return MDB_val{5, const_cast<char*>("stamp")}; }

}  // namespace

int GetStamp(MDB_txn* txn, MDB_dbi table, uint64_t* stamp) {
  *stamp = 0;
  if (table == kNoStampTable) return 0;
  MDB_val k = StampKey(), v;
  int rc = mdb_get(txn, table, &k, &v);
  if (rc == MDB_NOTFOUND) return 0;
  if (rc != 0) return rc;
  if (v.mv_size != sizeof *stamp) return MDB_CORRUPTED;
  std::memcpy(stamp, v.mv_data, sizeof *stamp);
  return 0;
}

int PutStamp(MDB_txn* txn, MDB_dbi table, uint64_t stamp) {
  if (table == kNoStampTable) return EACCES;
  MDB_val k = StampKey(), v{sizeof stamp, &stamp};
  return mdb_put(txn, table, &k, &v, 0);
}

int OpenEnvFile(const std::string& path, unsigned flags, MDB_env** env, MDB_dbi* terms,
                MDB_dbi* records, MDB_dbi* stamp) {
  *env = nullptr;
  MDB_env* e = nullptr;
  int rc = mdb_env_create(&e);
  if (rc == 0) rc = mdb_env_set_mapsize(e, kMapSize);
  if (rc == 0) rc = mdb_env_set_maxdbs(e, 4);
  if (rc == 0) rc = mdb_env_open(e, path.c_str(), MDB_NOSUBDIR | flags, 0644);
  MDB_txn* txn = nullptr;
  if (rc == 0) rc = mdb_txn_begin(e, nullptr, flags & MDB_RDONLY, &txn);
  unsigned create = 0;
  if (rc == 0 && !(flags & MDB_RDONLY)) rc = CreateFlagFor(txn, &create);
  if (rc == 0) rc = mdb_dbi_open(txn, "terms", create | MDB_DUPSORT | MDB_DUPFIXED, terms);
  if (rc == 0) rc = mdb_dbi_open(txn, "records", create | MDB_INTEGERKEY, records);
  if (rc == 0) rc = OpenStampTable(txn, flags, stamp);
  if (rc == 0) {
    rc = mdb_txn_commit(txn);
  } else if (txn) {
    mdb_txn_abort(txn);
  }
  if (rc != 0) {
    if (e) mdb_env_close(e);
    return rc;
  }
  *env = e;
  return 0;
}

Env::~Env() {
  Close();
  if (hold_fd_ >= 0) close(hold_fd_);  // releases the holder lock
}

std::shared_ptr<Env> Env::Acquire(const std::string& folder, bool sync, Status* status,
                                  bool allow_damaged) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string canonical = std::filesystem::weakly_canonical(folder, ec).string();
  if (ec) canonical = folder;
  std::lock_guard lock(RegistryMutex());
  auto& slot = Registry()[canonical];
  if (auto existing = slot.lock()) {
    if (!allow_damaged) {
      std::shared_lock check(existing->mutex_);
      if (!existing->damage_.ok()) {
        if (status) *status = existing->damage_;
        return nullptr;
      }
    }
    if (sync && !existing->sync_) {
      std::unique_lock swap_lock(existing->mutex_);
      existing->sync_ = true;
      if (existing->env_) mdb_env_set_flags(existing->env_, MDB_NOSYNC, 0);
    }
    return existing;
  }
  std::shared_ptr<Env> env(new Env(canonical));
  env->sync_ = sync;
  if (allow_damaged) {
    // A full inversion writes a new file and never reads the old one, which
    // may be damaged in ways that LMDB cannot survive: it stays closed.
    if (Status st = env->TakeHold(); !st.ok()) {
      if (status) *status = std::move(st);
      return nullptr;
    }
    env->damage_ = Damaged(canonical, "not read until a full inversion replaces it");
    slot = env;
    return env;
  }
  if (Status st = env->Open(); !st.ok()) {
    // A damaged data file is kept (never written) for a rebuild to replace.
    if (st.code() != StatusCode::kIndexError || !allow_damaged) {
      if (status) *status = std::move(st);
      return nullptr;
    }
    env->damage_ = std::move(st);
  }
  slot = env;
  return env;
}

Status Env::Open() {
  if (Status st = TakeHold(); !st.ok()) return st;
  const std::string data = folder_ + "/data.mdb";
  if (Status st = CheckEnvFile(data, folder_, EnvFileCheck::kStructure); !st.ok()) return st;
  int rc = OpenEnvFile(data, Flags(), &env_, &terms_, &records_, &stamp_);
  if (rc == EROFS && !read_only_ && OnReadOnlyMedia(folder_)) {
    read_only_ = true;
    rc = OpenEnvFile(data, Flags(), &env_, &terms_, &records_, &stamp_);
  }
  if (rc != 0) return LmdbStatus(rc, "cannot open " + data);
  return Status::Ok();
}

Status Env::TakeHold() {
  std::string hold = folder_ + "/hold";
  hold_fd_ = open(hold.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // Only read-only media open for reading: a folder the user may not write
  // is an error to report, not a reason to search without locks.
  if (hold_fd_ < 0 && errno == EROFS && OnReadOnlyMedia(folder_)) {
    read_only_ = true;
    hold_fd_ = open(hold.c_str(), O_RDONLY | O_CLOEXEC);  // nobody can rebuild there
  } else if (hold_fd_ < 0) {
    return SystemError("cannot open", hold + " for writing", errno);
  }
  if (hold_fd_ >= 0 && !SetHoldLock(hold_fd_, F_RDLCK, /*wait=*/true)) {
    return Status(StatusCode::kIoError, "cannot lock " + hold);
  }
  return Status::Ok();
}

void Env::Close() {
  if (env_) mdb_env_close(env_);
  env_ = nullptr;
}

unsigned Env::Flags() const {
  // Read-only media (checked by OnReadOnlyMedia) take no lock file: no
  // process can write there, so no reader needs protecting from a writer.
  if (read_only_) return MDB_NOTLS | MDB_RDONLY | MDB_NOLOCK;
  return MDB_NOTLS | (sync_ ? MDB_NOMETASYNC : MDB_NOSYNC);
}

bool Env::TryExclusive() { return !read_only_ && SetHoldLock(hold_fd_, F_WRLCK, /*wait=*/false); }

void Env::ReleaseExclusive() {
  if (!read_only_) SetHoldLock(hold_fd_, F_RDLCK, /*wait=*/true);
}

std::string Env::previous_path() const { return folder_ + "/previous.mdb"; }

// The old file stays reachable as previous.mdb (a second link) until the new
// one is open, so that a failed open puts it back and reopens it. A crash
// leaves data.mdb old (before the rename) or new (after it), whole; a
// leftover previous.mdb is removed by the next swap. When nothing reopens,
// the error stays as the environment's damage until a rebuild succeeds.
Status Env::SwapIn() {
  std::unique_lock lock(mutex_);
  KillPoint("rebuild:ready");
  const std::string data = folder_ + "/data.mdb";
  std::remove(previous_path().c_str());
  const bool kept = link(data.c_str(), previous_path().c_str()) == 0;
  Close();
  if (std::rename(rebuild_path().c_str(), data.c_str()) != 0) {
    Status st = SystemError("cannot replace", data, errno);
    std::remove(previous_path().c_str());
    Status again = Reopen(data, EnvFileCheck::kStructure);
    if (!again.ok()) damage_ = again;
    return st;
  }
  KillPoint("rebuild:renamed");
  SyncFolder(folder_);
  Status st = Reopen(data, EnvFileCheck::kLength);  // written and synced just now
  if (st.ok()) {
    std::remove(previous_path().c_str());
    damage_ = Status::Ok();
    return st;
  }
  if (kept && std::rename(previous_path().c_str(), data.c_str()) == 0) {
    SyncFolder(folder_);
    if (Reopen(data, EnvFileCheck::kStructure).ok()) {
      return Status(st.code(), st.message() + " (the previous inverted file is kept)");
    }
  }
  damage_ = st;
  return st;
}

Status Env::ReadStamp(uint64_t* out) const {
  Txn txn(env_, false);
  int rc = txn.rc();
  if (rc == 0) rc = GetStamp(txn.get(), stamp_, out);
  return rc == 0 ? Status::Ok() : LmdbStatus(rc, "cannot read the stamp of " + folder_);
}

Status Env::WriteStamp(uint64_t stamp) {
  Txn txn(env_, true);
  int rc = txn.rc();
  if (rc == 0) rc = PutStamp(txn.get(), stamp_, stamp);
  if (rc == 0) rc = txn.Commit();
  return rc == 0 ? Status::Ok() : LmdbStatus(rc, "cannot write the stamp of " + folder_);
}

Status Env::Reopen(const std::string& data, EnvFileCheck check) {
  if (Status st = CheckEnvFile(data, folder_, check); !st.ok()) {
    return Status(st.code(), "cannot reopen " + data + ": " + st.message());
  }
  int rc = OpenEnvFile(data, Flags(), &env_, &terms_, &records_, &stamp_);
  return rc == 0 ? Status::Ok() : LmdbStatus(rc, "cannot reopen " + data);
}

}  // namespace isis::index::detail
