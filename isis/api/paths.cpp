#include "isis/api/paths.h"

#include <algorithm>
#include <cctype>

#include "common/find_file.h"

namespace isis::api {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

std::string SlashPath(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::string DatabasePath(std::string_view path) {
  std::string out = SlashPath(path);
  if (out.size() >= 4 && Lower(out.substr(out.size() - 4)) == ".mst") out.resize(out.size() - 4);
  return out;
}

std::string FindAnyCase(const std::string& path) {
  return FindFileAnyCase(path).value_or(std::string());
}

}  // namespace isis::api
