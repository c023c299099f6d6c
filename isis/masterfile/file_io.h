// Thin POSIX file access for the master file: whole reads and writes at an
// offset (retrying short transfers and interruptions), an exclusive lock, and
// errors as Status values that name the file and the system's reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "isis/status.h"

namespace isis {

class PosixFile {
 public:
  PosixFile() = default;
  ~PosixFile();
  PosixFile(PosixFile&& other) noexcept;
  PosixFile& operator=(PosixFile&& other) noexcept;
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Opens an existing file (kNoDatabase when it does not exist).
  static Status Open(const std::string& path, bool writable, PosixFile* file);
  // Opens a file for reading and writing, creating it empty when missing.
  static Status OpenOrCreate(const std::string& path, PosixFile* file);

  bool is_open() const { return fd_ >= 0; }
  const std::string& path() const { return path_; }

  // Reads up to `size` bytes at `offset`; *got is less than size only at the
  // end of the file.
  Status ReadAt(int64_t offset, void* data, size_t size, size_t* got) const;
  // Reads exactly `size` bytes; kCorrupt when the file ends first.
  Status ReadExactly(int64_t offset, void* data, size_t size) const;
  Status WriteAt(int64_t offset, const void* data, size_t size);
  Status Size(int64_t* size) const;
  Status Truncate(int64_t size);
  Status Sync();

  // Exclusive lock on the whole file, per open file (so two objects in one
  // process exclude each other as two processes do). Blocks until granted.
  Status Lock();
  void Unlock();

 private:
  Status Error(const char* what) const;

  int fd_ = -1;
  std::string path_;
};

// Holds a PosixFile's lock for a scope.
class FileLock {
 public:
  explicit FileLock(PosixFile& file) : file_(file) { status_ = file_.Lock(); }
  ~FileLock() {
    if (status_.ok()) file_.Unlock();
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  const Status& status() const { return status_; }

 private:
  PosixFile& file_;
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
