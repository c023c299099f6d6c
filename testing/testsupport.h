// Test helpers: a temporary folder removed at the end of the test, and access
// to the shared test data (which tests must copy before opening, since opening
// a database may write to it).
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes out of scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // path() / name, as a string.
  std::string file(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Absolute path of a file or folder under the shared test data.
std::filesystem::path TestData(const std::string& relative);

// Copies a folder of the shared test data (for example "isis/cds") into
// `dest` and makes the copies writable. Returns dest / last component.
std::filesystem::path CopyTestData(const std::string& relative,
                                   const std::filesystem::path& dest);

// Whole content of a file as bytes ("" when it cannot be read).
std::string ReadFileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);

}  // namespace testsupport
