// For tests: another program that holds a database open.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "isis/index/inverted_file.h"

namespace quillor::maintenance::testing {

// Another program that has a database open (its inverted file) until the object goes: this
// test binary run again with QUILLOR_HOLD_DATABASE set (see HoldDatabaseIfAsked).
class OtherProgram {
 public:
  explicit OtherProgram(const std::string& path) {
    int ready[2], stop[2];
    if (pipe(ready) != 0 || pipe(stop) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(stop[0], 0);
      dup2(ready[1], 1);
      close(stop[1]);  // else the holder never sees its input end
      close(ready[0]);
      setenv("QUILLOR_HOLD_DATABASE", path.c_str(), 1);
      execl("/proc/self/exe", "holder", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    close(stop[0]);
    stop_ = stop[1];
    char answer = '0';
    opened_ = read(ready[0], &answer, 1) == 1 && answer == '1';
    close(ready[0]);
  }
  ~OtherProgram() {
    if (pid_ <= 0) return;
    close(stop_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool opened() const { return opened_; }

 private:
  pid_t pid_ = -1;
  int stop_ = -1;
  bool opened_ = false;
};

// In the process OtherProgram starts: opens the database, says so, and keeps it open until
// its standard input ends. Called before any test runs.
inline bool HoldDatabaseIfAsked() {
  const char* path = std::getenv("QUILLOR_HOLD_DATABASE");
  if (!path) return false;
  std::unique_ptr<isis::index::InvertedFile> file;
  const char answer = isis::index::InvertedFile::Open(path, &file).ok() ? '1' : '0';
  if (write(1, &answer, 1) != 1) _exit(1);
  char byte;
  while (read(0, &byte, 1) > 0) {
  }
  _exit(0);
}

}  // namespace quillor::maintenance::testing
