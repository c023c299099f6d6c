#include "platform/program_folder.h"

#include <cstdlib>
#include <filesystem>

namespace platform {

std::string ProgramFolder(const std::string& home) {
  std::string folder = home;
  if (folder.empty()) {
    if (const char* env = std::getenv("QUILLOR_HOME"); env && *env) folder = env;
  }
  if (folder.empty()) folder = ".";
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (!ec) folder = absolute.lexically_normal().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

}  // namespace platform
