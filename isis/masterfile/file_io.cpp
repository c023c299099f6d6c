/*
 * Implements the file interface over POSIX descriptors. Positioned reads and writes loop until
 * every byte has moved, retrying on EINTR. Sync uses fdatasync, whole-file locks use flock, and
 * byte-range locks use open-file-description fcntl locks. Every failure goes through SystemError,
 * which maps errno to kNoSpace or kIoError and builds a message from the action, the path and the
 * strerror text. PosixFileSystem adapts PosixFile to FileSystem and hands whole-file writes and
 * folder syncs to the common/atomic_file helpers; SystemFileSystem returns one shared instance.
 */
#include "isis/masterfile/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "common/atomic_file.h"

namespace isis {

Status SystemError(const std::string& what, const std::string& path, int err) {
  // Only ENOSPC becomes kNoSpace; every other errno, EIO and EACCES included, becomes kIoError.
  const StatusCode code = err == ENOSPC ? StatusCode::kNoSpace : StatusCode::kIoError;
  return Status(code, what + " " + path + ": " + std::strerror(err));
}

Status File::ReadExactly(int64_t offset, void* data, size_t size) const {
  size_t got = 0;
  Status st = ReadAt(offset, data, size, &got);
  if (!st.ok()) return st;
  // A short read becomes kCorrupt naming both ends. Reading 100 bytes at offset 2000 of a
  // 2050-byte file gives got = 50 and the message "ends at byte 2050, before byte 2100".
  if (got != size) {
    return Status(StatusCode::kCorrupt, path() + " ends at byte " + std::to_string(offset + got) +
                                            ", before byte " +
                                            std::to_string(offset + static_cast<int64_t>(size)));
  }
  return Status::Ok();
}

PosixFile::~PosixFile() {
  if (fd_ >= 0) ::close(fd_);
}

// std::exchange leaves the source's fd_ at -1, so only one object ever closes the descriptor.
PosixFile::PosixFile(PosixFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

PosixFile& PosixFile::operator=(PosixFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far is closed before the other's is taken; otherwise it would leak.
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

// Reads errno when called, so it must come straight after the failing call, before anything else
// can change errno.
Status PosixFile::Error(const char* what) const { return SystemError(what, path_, errno); }

Status PosixFile::Open(const std::string& path, bool writable, PosixFile* file) {
  // The file is built in a local and moved into *file only on success, so a failed open leaves the
  // caller's object untouched.
  PosixFile f;
  f.path_ = path;
  f.fd_ = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (f.fd_ < 0) {
    // A missing file is reported as kNoDatabase rather than as an I/O error.
    if (errno == ENOENT) return Status(StatusCode::kNoDatabase, "no file " + path);
    return f.Error("cannot open");
  }
  *file = std::move(f);
  return Status::Ok();
}

Status PosixFile::OpenOrCreate(const std::string& path, PosixFile* file) {
  PosixFile f;
  f.path_ = path;
  f.fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (f.fd_ < 0) return f.Error("cannot create");
  *file = std::move(f);
  return Status::Ok();
}

Status PosixFile::ReadAt(int64_t offset, void* data, size_t size, size_t* got) const {
  auto* p = static_cast<char*>(data);
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd_, p + done, size - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error("cannot read");
    }
    // A zero return means end of file. The loop stops and *got keeps the short count, which
    // ReadExactly turns into kCorrupt.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  *got = done;
  return Status::Ok();
}

Status PosixFile::WriteAt(int64_t offset, const void* data, size_t size) {
  const auto* p = static_cast<const char*>(data);
  size_t done = 0;
  while (done < size) {
    // pwrite may store fewer bytes than asked, so the loop resumes at the first unwritten byte. An
    // error midway returns with the earlier bytes already on disk.
    ssize_t n = ::pwrite(fd_, p + done, size - done, offset + static_cast<int64_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Error("cannot write");
    }
    done += static_cast<size_t>(n);
  }
  return Status::Ok();
}

Status PosixFile::Size(int64_t* size) const {
  struct stat st;
  if (::fstat(fd_, &st) != 0) return Error("cannot stat");
  *size = st.st_size;
  return Status::Ok();
}

Status PosixFile::Truncate(int64_t size) {
  if (::ftruncate(fd_, size) != 0) return Error("cannot truncate");
  return Status::Ok();
}

Status PosixFile::Sync() {
  if (::fdatasync(fd_) != 0) return Error("cannot sync");
  return Status::Ok();
}

Status PosixFile::Lock() {
  // Retried on EINTR; otherwise the call blocks until the lock is granted.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) return Error("cannot lock");
  }
  return Status::Ok();
}

void PosixFile::Unlock() { ::flock(fd_, LOCK_UN); }

namespace {

// Open-file-description locks: held per open file, not per process, so two
// handles in one process exclude each other and closing another descriptor
// of the same file releases nothing.
int SetRangeLock(int fd, short type, int64_t offset, int64_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = offset;
  lock.l_len = length;
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &lock);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

Status PosixFile::TryLockRange(int64_t offset, int64_t length) {
  if (SetRangeLock(fd_, F_WRLCK, offset, length) == 0) return Status::Ok();
  // F_OFD_SETLK reports a conflicting holder as EAGAIN or EACCES; these become kLocked, and any
  // other errno is a real failure.
  if (errno == EAGAIN || errno == EACCES) {
    return Status(StatusCode::kLocked,
                  path_ + ": bytes " + std::to_string(offset) + " held by another process");
  }
  return Error("cannot lock");
}

void PosixFile::UnlockRange(int64_t offset, int64_t length) {
  // The unlock's result is not checked.
  SetRangeLock(fd_, F_UNLCK, offset, length);
}

bool PosixFile::IsNamed(const std::string& path) const {
  struct stat open_file, named;
  // stat looks the path up now, so after a rename or replacement the inode differs and the answer
  // is false; a missing path also gives false.
  return ::fstat(fd_, &open_file) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open_file.st_dev == named.st_dev && open_file.st_ino == named.st_ino;
}

namespace {

Status FromErrorCode(const char* what, const std::string& path, std::error_code ec) {
  // An empty error_code tests false and yields Ok; otherwise its value is treated as an errno.
  return ec ? SystemError(what, path, ec.value()) : Status::Ok();
}

class PosixFileSystem final : public FileSystem {
 public:
  Status Open(const std::string& path, bool writable, std::unique_ptr<File>* file) override {
    auto f = std::make_unique<PosixFile>();
    Status st = PosixFile::Open(path, writable, f.get());
    if (st.ok()) *file = std::move(f);
    return st;
  }
  Status OpenOrCreate(const std::string& path, std::unique_ptr<File>* file) override {
    auto f = std::make_unique<PosixFile>();
    Status st = PosixFile::OpenOrCreate(path, f.get());
    if (st.ok()) *file = std::move(f);
    return st;
  }
  Status Rename(const std::string& from, const std::string& to) override {
    if (std::rename(from.c_str(), to.c_str()) == 0) return Status::Ok();
    if (errno == ENOENT) return Status(StatusCode::kNoDatabase, "no file " + from);
    return SystemError("cannot rename " + from + " to", to, errno);
  }
  Status Remove(const std::string& path) override {
    // ENOENT counts as success, so removing an absent file, or removing twice, is no error.
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) return Status::Ok();
    return SystemError("cannot remove", path, errno);
  }
  Status WriteWholeFile(const std::string& path, const std::string& content) override {
    return FromErrorCode("cannot write", path, WriteFileAtomically(path, content));
  }
  Status SyncFolderOf(const std::string& path) override {
    const std::string folder = FolderOf(path);
    return FromErrorCode("cannot sync", folder, SyncFolder(folder));
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  // A function-local static, built on first use; C++11 makes its initialization thread-safe, and
  // every caller gets the same object.
  static PosixFileSystem files;
  return files;
}

}  // namespace isis
