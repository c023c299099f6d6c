// The master file's access to files: whole reads and writes at an offset, an
// exclusive lock, and errors as Status values that name the file and the
// system's reason (kNoSpace for a full disk, kIoError otherwise). File is the
// interface; PosixFile the system's files; FileSystem opens them and makes
// the folder-level changes (renames, removals, whole-file writes), so that
// tests can put a layer that injects faults under the master file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "isis/status.h"

namespace isis {

class File {
 public:
  virtual ~File() = default;

  virtual const std::string& path() const = 0;
  // Reads up to `size` bytes at `offset`; *got is less than size only at the
  // end of the file.
  virtual Status ReadAt(int64_t offset, void* data, size_t size, size_t* got) const = 0;
  // Writes all `size` bytes (a failure may leave a part of them written).
  virtual Status WriteAt(int64_t offset, const void* data, size_t size) = 0;
  virtual Status Size(int64_t* size) const = 0;
  virtual Status Truncate(int64_t size) = 0;
  // Flushes the file's data to disk.
  virtual Status Sync() = 0;
  // Exclusive lock on the whole file, per open file (so two objects in one
  // process exclude each other as two processes do). Blocks until granted.
  virtual Status Lock() = 0;
  virtual void Unlock() = 0;
  // Exclusive lock on `length` bytes at `offset`, per open file as Lock(),
  // without waiting: kLocked when another open file holds any of them. Byte
  // ranges and Lock() do not exclude each other. The lock goes with the file.
  virtual Status TryLockRange(int64_t offset, int64_t length) = 0;
  virtual void UnlockRange(int64_t offset, int64_t length) = 0;
  // Whether `path` names this open file (the same device and inode): false
  // once the file was renamed away or replaced under that name.
  virtual bool IsNamed(const std::string& path) const = 0;

  // Reads exactly `size` bytes; kCorrupt when the file ends first.
  Status ReadExactly(int64_t offset, void* data, size_t size) const;
};

class PosixFile final : public File {
 public:
  PosixFile() = default;
  ~PosixFile() override;
  PosixFile(PosixFile&& other) noexcept;
  PosixFile& operator=(PosixFile&& other) noexcept;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Opens an existing file (kNoDatabase when it does not exist).
  static Status Open(const std::string& path, bool writable, PosixFile* file);
  // Opens a file for reading and writing, creating it empty when missing.
  static Status OpenOrCreate(const std::string& path, PosixFile* file);

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const override { return path_; }

  Status ReadAt(int64_t offset, void* data, size_t size, size_t* got) const override;
  Status WriteAt(int64_t offset, const void* data, size_t size) override;
  Status Size(int64_t* size) const override;
  Status Truncate(int64_t size) override;
  Status Sync() override;
  Status Lock() override;
  void Unlock() override;
  Status TryLockRange(int64_t offset, int64_t length) override;
  void UnlockRange(int64_t offset, int64_t length) override;
  bool IsNamed(const std::string& path) const override;

 private:
  Status Error(const char* what) const;

  int fd_ = -1;
  std::string path_;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // As PosixFile::Open and PosixFile::OpenOrCreate.
  virtual Status Open(const std::string& path, bool writable, std::unique_ptr<File>* file) = 0;
  virtual Status OpenOrCreate(const std::string& path, std::unique_ptr<File>* file) = 0;
  // Renames `from` over `to` (kNoDatabase when `from` does not exist).
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  // Removes a file; a missing one is no error.
  virtual Status Remove(const std::string& path) = 0;
  // Replaces `path` with `content` as a whole (written beside it, flushed,
  // renamed over it, the folder flushed).
  virtual Status WriteWholeFile(const std::string& path, const std::string& content) = 0;
  // Flushes the entries of the folder that holds `path`.
  virtual Status SyncFolderOf(const std::string& path) = 0;
};

// The system's files.
FileSystem& SystemFileSystem();

// An error of the system call that failed with `err` on `path`: kNoSpace for
// ENOSPC, kIoError otherwise; the message names the action, the file and the
// system's reason ("cannot write /db/cds.mst: No space left on device").
Status SystemError(const std::string& what, const std::string& path, int err);

// Holds a PosixFile's lock for a scope.
class FileLock {
 public:
  explicit FileLock(File& file) : file_(file) { status_ = file_.Lock(); }
  ~FileLock() {
    if (status_.ok()) file_.Unlock();
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  const Status& status() const { return status_; }

 private:
  File& file_;
  Status status_;
};

// Little-endian integers in a byte buffer.
inline int32_t LoadLe(const unsigned char* p, int width) {
  if (width == 2) return static_cast<int16_t>(p[0] | (p[1] << 8));
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
inline uint32_t LoadLeUnsigned(const unsigned char* p, int width) {
  if (width == 2) return static_cast<uint32_t>(p[0] | (p[1] << 8));
  return static_cast<uint32_t>(LoadLe(p, 4));
}
inline void StoreLe(unsigned char* p, int width, int64_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < width; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace isis
