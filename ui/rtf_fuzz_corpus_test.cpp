// Replays the RTF fuzzer's kept corpus: every input reads without a crash and
// survives being written and read again.
#include <gtest/gtest.h>

#include <filesystem>

#include "testing/testsupport.h"
#include "ui/rtf_fuzz_target.h"

namespace ui {
namespace {

TEST(RtfFuzzCorpus, EveryKeptInputSurvivesARoundTrip) {
  bool any = false;
  for (const auto& entry : std::filesystem::directory_iterator(QUILLOR_RTF_CORPUS_DIR)) {
    any = true;
    EXPECT_TRUE(RtfSurvivesRoundTrip(testsupport::ReadFileBytes(entry.path())))
        << entry.path().filename();
  }
  EXPECT_TRUE(any) << "empty corpus " << QUILLOR_RTF_CORPUS_DIR;
}

}  // namespace
}  // namespace ui
