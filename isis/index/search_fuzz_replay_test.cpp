// Replays the search fuzzer's corpus (inputs that once mattered) as a test.
#include <gtest/gtest.h>

#include <filesystem>

#include "isis/index/fuzz/search_fuzz_body.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

TEST(SearchFuzzReplayTest, CorpusRunsClean) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(SEARCH_FUZZ_CORPUS)) {
    fuzz::RunSearch(testsupport::ReadFileBytes(entry.path()));
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace isis::index
