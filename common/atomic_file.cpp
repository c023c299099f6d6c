#include "common/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace {

std::error_code LastError() { return {errno, std::system_category()}; }

std::error_code WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return {};
}

// Creates `temp` with `mode`, writes `content` and flushes it.
std::error_code WriteTemporary(const std::string& temp, std::string_view content, mode_t mode) {
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return LastError();
  std::error_code ec = WriteAll(fd, content);
  if (!ec && ::fsync(fd) != 0) ec = LastError();
  if (::close(fd) != 0 && !ec) ec = LastError();
  return ec;
}

}  // namespace

// A name that no other writer, in this process or another, uses at the same
// time.
std::string TemporaryNameBeside(const std::string& path) {
  static std::atomic<unsigned> counter{0};
  return path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

std::error_code MoveIntoPlace(const std::string& temp, const std::string& path) {
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::error_code ec = LastError();
    ::unlink(temp.c_str());
    return ec;
  }
  return SyncFolder(FolderOf(path));
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::error_code SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code ec;
  if (::fsync(fd) != 0) ec = LastError();
  ::close(fd);
  return ec;
}

std::error_code WriteFileAtomically(const std::string& path, std::string_view content,
                                    const AtomicWriteOptions& options) {
  std::string temp;
  std::error_code ec;
  do {
    temp = TemporaryNameBeside(path);
    ec = WriteTemporary(temp, content, options.mode);
  } while (ec == std::errc::file_exists);
  if (ec) {
    ::unlink(temp.c_str());
    return ec;
  }
  return MoveIntoPlace(temp, path);
}
