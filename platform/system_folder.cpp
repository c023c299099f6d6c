#include "platform/system_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {
namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::filesystem::path ChooseSystemFolder() {
  std::string explicit_dir = Env("QUILLOR_SYSTEM_DIR");
  if (!explicit_dir.empty()) return explicit_dir;
  // The XDG base-directory rules say relative values are to be ignored.
  std::string xdg = Env("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') return std::filesystem::path(xdg) / "quillor";
  std::string home = Env("HOME");
  if (home.empty()) {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir ? user->pw_dir : "/tmp";
  }
  return std::filesystem::path(home) / ".config" / "quillor";
}

}  // namespace

std::filesystem::path SystemFolder() {
  std::filesystem::path folder = ChooseSystemFolder();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return folder;
}

std::string WindowsFolder() {
  std::string text = SystemFolder().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace platform
