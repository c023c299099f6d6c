#include "common/atomic_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "testing/testsupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

TEST(WriteFileAtomically, CreatesOrReplacesAndLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  const std::string path = dir.file("settings.ini");
  for (const std::string& content :
       {std::string("first\n"), std::string(), std::string(100000, 'x')}) {
    ASSERT_FALSE(WriteFileAtomically(path, content));
    EXPECT_EQ(testsupport::ReadFileBytes(path), content);
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"settings.ini"});
  }
}

TEST(WriteFileAtomically, GivesTheNewFileItsPermissionsFromTheStart) {
  testsupport::TempDir dir;
  const std::string path = dir.file("operators");
  testsupport::WriteFileBytes(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  ASSERT_FALSE(WriteFileAtomically(path, "secret", {.mode = 0600}));
  EXPECT_EQ(ModeOf(path), 0600u);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "secret");
}

// A failure at any step leaves the target as it was and removes the
// temporary file.
TEST(WriteFileAtomically, AFailureLeavesTheTargetUnchanged) {
  testsupport::TempDir dir;
  fs::create_directories(dir.path() / "taken");
  const std::string missing_folder = dir.file("none/file");
  EXPECT_EQ(WriteFileAtomically(missing_folder, "x"), std::errc::no_such_file_or_directory);
  // Renaming a file over a folder fails after the temporary file was written.
  EXPECT_TRUE(WriteFileAtomically(dir.file("taken"), "x"));
  EXPECT_TRUE(fs::is_directory(dir.path() / "taken"));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"taken"});

  // A write refused part way (here by a file size limit, as a full disk
  // would) keeps the old content.
  const std::string path = dir.file("data");
  testsupport::WriteFileBytes(path, "old content");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      4096, 4096
    };
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(WriteFileAtomically(path, std::string(100000, 'n')) == std::errc::file_too_large ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(testsupport::ReadFileBytes(path), "old content");
  EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"data", "taken"}));
}

TEST(FolderOf, NamesTheFolderOfAPath) {
  struct Case {
    const char* path;
    const char* folder;
  } cases[] = {{"/a/b/c.mst", "/a/b"}, {"c.mst", "."}, {"/c.mst", "/"}, {"a/c", "a"}};
  for (const Case& c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}

}  // namespace
