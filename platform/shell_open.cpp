#include "platform/shell_open.h"

#include <filesystem>
#include <system_error>

#include "common/ascii.h"
#include "platform/process.h"

namespace platform {
namespace {

XdgShellOpener default_opener;
ShellOpener* current_opener = &default_opener;

// "http://x", "mailto:a@b", "file:///x": a scheme of two or more letters
// (one letter before ":" would be a drive such as "C:").
bool HasScheme(const std::string& target) {
  size_t colon = target.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  if (!IsAsciiAlpha(target[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    const char c = target[i];
    if (!IsAsciiAlnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

bool IsAddress(const std::string& target) {
  return HasScheme(target) || target.rfind("www.", 0) == 0;
}

bool Exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

bool XdgShellOpener::Open(const std::string& target) {
  return RunProgram({"xdg-open", target}, Wait::kNo).started;
}

ShellOpener* SetShellOpener(ShellOpener* opener) {
  ShellOpener* previous = current_opener;
  current_opener = opener ? opener : &default_opener;
  return previous;
}

bool AbreConShell(const std::string& target) {
  if (target.empty()) return false;
  if (IsAddress(target)) {
    // xdg-open takes "www.x" as a file name; the browser needs the scheme.
    return current_opener->Open(HasScheme(target) ? target : "http://" + target);
  }
  if (!Exists(target)) return false;
  return current_opener->Open(target.front() == '-' ? "./" + target : target);
}

}  // namespace platform
