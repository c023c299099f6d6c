// One running copy of the main program per program folder: a lock file in the folder, held
// with flock for the life of the program. The lock goes away with the process, so a copy that
// crashed never blocks the next start.
#pragma once

#include <string>

namespace quillor::shell {

inline constexpr const char* kInstanceLockFileName = ".quillor.lock";

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock of `folder`. False when another copy (another process, or another
  // InstanceLock of this one) holds it; true as well when the lock file cannot be made
  // (a read-only folder must not stop the program).
  bool Acquire(const std::string& folder);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace quillor::shell
