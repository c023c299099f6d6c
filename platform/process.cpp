#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {
namespace {

// posix_spawn wants mutable char* arguments; the strings outlive the call.
std::vector<char*> ArgvPointers(const std::vector<std::string>& argv) {
  std::vector<char*> ptrs;
  ptrs.reserve(argv.size() + 1);
  for (const std::string& arg : argv) ptrs.push_back(const_cast<char*>(arg.c_str()));
  ptrs.push_back(nullptr);
  return ptrs;
}

void WaitFor(pid_t pid, RunResult& result) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    result.error = std::string("waitpid: ") + std::strerror(errno);
    return;
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exit_code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

// A program started without waiting is still our child: a detached thread
// waits for it so that it does not linger as a zombie.
void ReapInBackground(pid_t pid) {
  std::thread([pid] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, Wait wait,
                     const std::string& working_dir) {
  RunResult result;
  if (argv.empty() || argv[0].empty()) {
    result.error = "no program named";
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!working_dir.empty()) {
    posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  }
  std::vector<char*> args = ArgvPointers(argv);
  pid_t pid = 0;
  // glibc reports a failed exec (missing program, bad folder) as the result.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    result.error = argv[0] + ": " + std::strerror(rc);
    return result;
  }
  result.started = true;
  if (wait == Wait::kYes) {
    WaitFor(pid, result);
  } else {
    ReapInBackground(pid);
  }
  return result;
}

}  // namespace platform
