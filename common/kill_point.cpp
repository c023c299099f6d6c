#include "common/kill_point.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

struct Armed {
  std::mutex mutex;
  std::string name;
  int remaining = 0;
};

Armed& State() {
  static Armed armed;
  return armed;
}

std::atomic<bool> g_armed{false};

void Arm(const std::string& name, int passage) {
  Armed& armed = State();
  std::lock_guard lock(armed.mutex);
  armed.name = name;
  armed.remaining = passage;
  g_armed = passage > 0;
}

void ArmFromEnvironment() {
  const char* value = std::getenv("QUILLOR_KILL_AT");
  if (!value || !*value) return;
  std::string setting = value;
  int passage = 1;
  if (size_t at = setting.rfind('@'); at != std::string::npos) {
    passage = std::atoi(setting.c_str() + at + 1);
    setting.resize(at);
  }
  Arm(setting, passage);
}

// The environment is read once, before the first passage or explicit arming
// (which then wins).
void ReadEnvironmentOnce() {
  static const bool read = (ArmFromEnvironment(), true);
  (void)read;
}

}  // namespace

void ArmKillPoint(const std::string& name, int passage) {
  ReadEnvironmentOnce();
  Arm(name, passage);
}

void KillPoint(const char* name) {
  ReadEnvironmentOnce();
  if (!g_armed.load(std::memory_order_relaxed)) return;
  Armed& armed = State();
  std::lock_guard lock(armed.mutex);
  if (armed.name == name && --armed.remaining == 0) raise(SIGKILL);
}
