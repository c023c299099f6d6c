#include "common/kill_point.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace {

// Passes the points a, b, a, b, a in a child armed by `arm`: how many it
// passed before it was killed, or -1 when it was not.
int PassedBeforeDeath(const std::function<void()>& arm) {
  int fds[2];
  EXPECT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    arm();
    for (const char* step : {"a", "b", "a", "b", "a"}) {
      KillPoint(step);
      (void)!write(fds[1], "x", 1);
    }
    _exit(0);
  }
  close(fds[1]);
  int passed = 0;
  char c;
  while (read(fds[0], &c, 1) == 1) ++passed;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  return killed ? passed : -1;
}

TEST(KillPoint, EndsTheProcessAtTheArmedPassage) {
  struct Case {
    const char* name;
    int passage;
    int passed;  // points passed before the kill; -1: never killed
  } cases[] = {{"a", 1, 0}, {"b", 1, 1}, {"a", 2, 2}, {"a", 3, 4}, {"b", 3, -1}, {"c", 1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(PassedBeforeDeath([&] { ArmKillPoint(c.name, c.passage); }), c.passed)
        << c.name << "@" << c.passage;
    const std::string setting = std::string(c.name) + "@" + std::to_string(c.passage);
    EXPECT_EQ(PassedBeforeDeath([&] { setenv("QUILLOR_KILL_AT", setting.c_str(), 1); }), c.passed)
        << setting;
  }
}

}  // namespace
