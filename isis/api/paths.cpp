#include "isis/api/paths.h"

#include <algorithm>

#include "common/ascii.h"
#include "common/find_file.h"

namespace isis::api {
namespace {

}  // namespace

std::string SlashPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string DatabasePath(std::string_view path) {
  std::string out = SlashPath(path);
  if (out.size() >= 4 && EqualsIgnoringAsciiCase(out.substr(out.size() - 4), ".mst"))
    out.resize(out.size() - 4);
  return out;
}

std::string FindAnyCase(const std::string& path) {
  return FindFileAnyCase(path).value_or(std::string());
}

}  // namespace isis::api
