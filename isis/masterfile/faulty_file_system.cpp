/*
 * Wraps the system's file system so that each operation that changes files counts as one step on a
 * single counter shared by every file it opened; when the count reaches the chosen step, that
 * operation returns an ENOSPC or EIO error instead of running. FaultyFile forwards reads, sizes,
 * locks and name checks untouched and sends WriteAt, Truncate and Sync through Step first. Open
 * counts no step, while OpenOrCreate counts one before the file is created. Steps after the
 * failing one pass through, because the counter equals the chosen step only once.
 */
#include "isis/masterfile/faulty_file_system.h"

#include <cerrno>

namespace isis {

namespace {

class FaultyFile final : public File {
 public:
  FaultyFile(std::unique_ptr<File> file, FaultyFileSystem& files)
      : file_(std::move(file)), files_(files) {}

  const std::string& path() const override { return file_->path(); }
  Status ReadAt(int64_t offset, void* data, size_t size, size_t* got) const override {
    return file_->ReadAt(offset, data, size, got);
  }
  // On the failing step under kShortWrite, a prefix of the data is really written before the error
  // returns, so the file holds a torn write. That prefix write's own result is ignored, so the
  // caller sees the injected error. A 1500-byte write stores 512 bytes; a 900-byte write stores
  // none.
  Status WriteAt(int64_t offset, const void* data, size_t size) override {
    Status st = files_.Step("cannot write", path());
    if (st.ok()) return file_->WriteAt(offset, data, size);
    if (files_.fault() == Fault::kShortWrite) {
      file_->WriteAt(offset, data, files_.ShortLength(size)).IgnoreError();
    }
    return st;
  }
  Status Size(int64_t* size) const override { return file_->Size(size); }
  Status Truncate(int64_t size) override {
    Status st = files_.Step("cannot truncate", path());
    return st.ok() ? file_->Truncate(size) : st;
  }
  Status Sync() override {
    Status st = files_.Step("cannot sync", path());
    return st.ok() ? file_->Sync() : st;
  }
  Status Lock() override { return file_->Lock(); }
  void Unlock() override { file_->Unlock(); }
  Status TryLockRange(int64_t offset, int64_t length) override {
    return file_->TryLockRange(offset, length);
  }
  void UnlockRange(int64_t offset, int64_t length) override { file_->UnlockRange(offset, length); }
  bool IsNamed(const std::string& path) const override { return file_->IsNamed(path); }

 private:
  std::unique_ptr<File> file_;
  // A reference, so the FaultyFileSystem must outlive every file it wrapped.
  FaultyFileSystem& files_;
};

}  // namespace

const char* FaultName(Fault fault) {
  switch (fault) {
    case Fault::kShortWrite:
      return "short write";
    case Fault::kNoSpace:
      return "no space";
    case Fault::kIoError:
      return "I/O error";
  }
  // Reached only for a value outside the enum's three names.
  return "?";
}

Status FaultyFileSystem::Step(const std::string& what, const std::string& path) {
  // The pre-increment counts this step before comparing, so steps number from 1. A fail_at_ of 0
  // never matches, since steps_ is at least 1 here.
  if (++steps_ != fail_at_) return Status::Ok();
  // kShortWrite also reports ENOSPC, because only kIoError maps to EIO; SystemError turns that
  // into kNoSpace.
  return SystemError(what, path, fault_ == Fault::kIoError ? EIO : ENOSPC);
}

// Half the size, rounded down to a multiple of 512: for 1500, 1500/2 = 750, 750/512 = 1, 1*512 =
// 512.
size_t FaultyFileSystem::ShortLength(size_t size) const { return size / 2 / 512 * 512; }

// Replaces *file only when the open succeeded, so a failure leaves *file as it was.
Status FaultyFileSystem::Wrap(Status st, std::unique_ptr<File>* file) {
  if (st.ok()) *file = std::make_unique<FaultyFile>(std::move(*file), *this);
  return st;
}

Status FaultyFileSystem::Open(const std::string& path, bool writable, std::unique_ptr<File>* file) {
  return Wrap(SystemFileSystem().Open(path, writable, file), file);
}

Status FaultyFileSystem::OpenOrCreate(const std::string& path, std::unique_ptr<File>* file) {
  // The step is counted before the system call, so a failing create leaves no new file.
  Status st = Step("cannot create", path);
  if (!st.ok()) return st;
  return Wrap(SystemFileSystem().OpenOrCreate(path, file), file);
}

Status FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  Status st = Step("cannot rename " + from + " to", to);
  return st.ok() ? SystemFileSystem().Rename(from, to) : st;
}

Status FaultyFileSystem::Remove(const std::string& path) {
  Status st = Step("cannot remove", path);
  return st.ok() ? SystemFileSystem().Remove(path) : st;
}

Status FaultyFileSystem::WriteWholeFile(const std::string& path, const std::string& content) {
  Status st = Step("cannot write", path);
  return st.ok() ? SystemFileSystem().WriteWholeFile(path, content) : st;
}

Status FaultyFileSystem::SyncFolderOf(const std::string& path) {
  Status st = Step("cannot sync the folder of", path);
  return st.ok() ? SystemFileSystem().SyncFolderOf(path) : st;
}

}  // namespace isis
