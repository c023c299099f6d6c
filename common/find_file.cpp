#include "common/find_file.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "common/ascii.h"

namespace fs = std::filesystem;

namespace {

// The entry of `folder` named `name` in any case, or "" when there is none.
std::string MatchInFolder(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  if (fs::exists(folder / name, ec)) return name;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string candidate = it->path().filename().string();
    if (EqualsIgnoringAsciiCase(candidate, name)) matches.push_back(candidate);
  }
  if (matches.empty()) return "";
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

std::optional<std::string> FindFileAnyCase(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::string normal = path;
  std::replace(normal.begin(), normal.end(), '\\', '/');
  std::error_code ec;
  if (fs::exists(normal, ec)) return normal;

  // Walk the components from the start, correcting the case of each.
  fs::path current = normal[0] == '/' ? fs::path("/") : fs::path();
  size_t start = normal[0] == '/' ? 1 : 0;
  while (start <= normal.size()) {
    size_t end = normal.find('/', start);
    if (end == std::string::npos) end = normal.size();
    std::string part = normal.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      current /= part;
      continue;
    }
    std::string found = MatchInFolder(current, part);
    if (found.empty()) return std::nullopt;
    current /= found;
  }
  return current.empty() ? std::nullopt : std::optional<std::string>(current.string());
}
