// Replays the kept fuzzing corpus: every input must compile or fail cleanly
// and run within its limits.
#include <gtest/gtest.h>

#include <filesystem>

#include "isis/pft/fuzz_target.h"
#include "testing/testsupport.h"

namespace isis::pft {
namespace {

TEST(PftFuzzCorpusTest, EveryKeptInputRunsCleanly) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLOR_PFT_CORPUS_DIR)) {
    std::string bytes = testsupport::ReadFileBytes(entry.path());
    SCOPED_TRACE(entry.path().filename().string());
    FuzzOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ++count;
  }
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace isis::pft
