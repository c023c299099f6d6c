// For tests: a file system over the system's that fails one chosen write
// step, as a full disk or a failing one would. Write steps, counted from 1 in
// the order they happen across every file it opened: each WriteAt, Truncate
// and Sync of a file; each OpenOrCreate, Rename, Remove, WriteWholeFile and
// SyncFolderOf. The chosen step fails once; the steps after it succeed, so
// a test can check what the next operation makes of the files left behind.
#pragma once

#include <memory>
#include <string>

#include "isis/masterfile/file_io.h"

namespace isis {

enum class Fault {
  kShortWrite,  // a write stores its first half, cut at a 512-byte boundary, then ENOSPC
  kNoSpace,     // the step fails with ENOSPC, nothing written
  kIoError,     // the step fails with EIO, nothing written
};

const char* FaultName(Fault fault);

class FaultyFileSystem final : public FileSystem {
 public:
  // Fails write step `step` (from 1; 0: none) with `fault`.
  FaultyFileSystem(Fault fault, int step) : fault_(fault), fail_at_(step) {}

  // Write steps passed so far, the failed one included.
  int steps() const { return steps_; }
  // Whether the chosen step was reached.
  bool fired() const { return fail_at_ > 0 && steps_ >= fail_at_; }

  Status Open(const std::string& path, bool writable, std::unique_ptr<File>* file) override;
  Status OpenOrCreate(const std::string& path, std::unique_ptr<File>* file) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  Status WriteWholeFile(const std::string& path, const std::string& content) override;
  Status SyncFolderOf(const std::string& path) override;

  // Counts a step on `path`; the error to report when it is the chosen one.
  Status Step(const std::string& what, const std::string& path);
  // For a write of `size` bytes failing as a short write: how many to store.
  size_t ShortLength(size_t size) const;
  Fault fault() const { return fault_; }

 private:
  Status Wrap(Status st, std::unique_ptr<File>* file);

  Fault fault_;
  int fail_at_;
  int steps_ = 0;
};

}  // namespace isis
