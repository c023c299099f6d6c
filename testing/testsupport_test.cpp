#include "testing/testsupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TestSupport, TempDirIsRemovedAndSharedDataIsCopiedWritable) {
  std::filesystem::path kept;
  {
    testsupport::TempDir dir;
    kept = dir.path();
    auto copy = testsupport::CopyTestData("isis/cds", dir.path());
    EXPECT_TRUE(std::filesystem::exists(copy / "cds.mst"));
    testsupport::WriteFileBytes(copy / "cds.mst", "x");
    EXPECT_EQ(testsupport::ReadFileBytes(copy / "cds.mst"), "x");
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

}  // namespace
