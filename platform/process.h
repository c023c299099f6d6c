// Running outside programs (the ISIS utility, batch scripts, the desktop's
// opener) from an argument vector. Nothing goes through a shell: every
// argument reaches the program exactly as given, so data inside an argument
// can never change what runs. The child gets no terminal input (stdin is
// /dev/null) and no window of ours; it inherits stdout and stderr.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class Wait {
  kYes,  // block until the program ends and report its exit status
  kNo,   // return once the program has started; it is reaped in the background
};

struct RunResult {
  bool started = false;  // false: not found, not executable, or empty argv
  bool exited = false;   // waited for, and it ended by exit() (not by a signal)
  int exit_code = -1;    // the exit status when `exited`
  int signal = 0;        // the signal that ended it, when waited for and killed
  std::string error;     // why it did not start, or "" when it did

  // Started, waited for, and exited with status 0.
  bool ok() const { return started && exited && exit_code == 0; }
};

// Runs argv[0] (searched on PATH when it holds no "/") with the arguments
// argv[1..]. With Wait::kNo the result has started=true and exited=false as
// soon as the program runs. `working_dir` "" keeps ours. Never throws.
RunResult RunProgram(const std::vector<std::string>& argv, Wait wait,
                     const std::string& working_dir = "");

}  // namespace platform
