#include <gtest/gtest.h>

#include "tools/mx/mx_test_fixture.h"

namespace {

using MxPftTest = MxOnCdsTest;

TEST_F(MxPftTest, PrintsEachRecordAsFormattedWithNothingBetween) {
  ASSERT_EQ(Mx({db_, "pft=mfn(2),v70[1]", "from=3", "count=3"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "03Bosian, G.04Grieve, B.J.05Gale, J.");
  ASSERT_EQ(Mx({db_, "pft='<',v26^c,'>'/", "from=149"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "<1976>\n<1968>\n");
}

TEST_F(MxPftTest, LoadsFormatFilesAndBreaksLines) {
  std::string pft = std::filesystem::path(db_).parent_path() / "cds.pft";
  ASSERT_EQ(Mx({db_, "pft=@" + pft, "from=27", "to=27", "lw=79"}), 0) << err_.str();
  EXPECT_NE(out_.str().find("KEYWORDS: Proceedings on: deltas; geomorphology; sedimentation; soil "
                            "science;\n          hydrology;"),
            std::string::npos);
}

TEST_F(MxPftTest, BadFormatIsAUsageError) {
  EXPECT_EQ(Mx({db_, "pft=v1,'open"}), 2);
  EXPECT_NE(err_.str().find("unterminated literal"), std::string::npos);
  EXPECT_EQ(out_.str(), "");
  EXPECT_EQ(Mx({db_, "pft=@missing.pft"}), 2);
}

}  // namespace
