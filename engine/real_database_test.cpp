// The access layer on the real sample database "cds", as other ISIS software
// wrote it (lower-case file names), opened by the upper-case name the
// programs build.
#include <gtest/gtest.h>

#include "engine/records.h"
#include "engine/terms.h"
#include "engine/test_fixture.h"

namespace engine::testing {
namespace {

using SampleDatabase = EngineTest;

TEST_F(SampleDatabase, OpensIndexesAndSearches) {
  const std::string folder = testsupport::CopyTestData("isis/cds", dir_.path()).string() + "/";
  WorkArea cds = WorkAreas[1];
  cds.folder = folder;
  cds.name = "CDS.MST";
  ASSERT_TRUE(OpenDatabase(cds));
  EXPECT_EQ(LastMfn(cds), 150);
  ReadRecord(cds, 1);
  EXPECT_EQ(GetField(cds, 24, 1),
            "Techniques for the measurement of transpiration of "
            "individual plants");
  EXPECT_EQ(GetSubfield(cds, 26, 1, 'b'), "Unesco");
  EXPECT_NE(FormatRecord(cds).find("Techniques for the measurement"), std::string::npos);

  RebuildInvertedFile(cds);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("El archivo invertido ha sido creado con ", 0), 0u);
  EXPECT_EQ(FindTerm(cds, "plant physiology").substr(0, 16), "PLANT PHYSIOLOGY");
  std::string expression = "plant transpiration * magalhaes, a.c.";
  EXPECT_EQ(SearchMfns(cds, expression), 1);
  EXPECT_EQ(HitMfns, std::vector<int32_t>{1});

  WorkArea iso = WorkAreas[4];
  ASSERT_TRUE(OpenIsoInput(iso, folder + "CDS.ISO"));
  int records = 0;
  while (!ReadIsoRecord(iso, 1)) ++records;
  EXPECT_EQ(records, 150);
}

TEST_F(SampleDatabase, OtherMasterFileLayoutsOpenAndRead) {
  for (const char* name : {"cdsffi", "lilacs"}) {
    const std::string folder =
        testsupport::CopyTestData(std::string("isis/") + name, dir_.path()).string() + "/";
    WorkArea area = WorkAreas[4];
    area.folder = folder;
    area.name = name;
    ASSERT_TRUE(OpenDatabase(area)) << name;
    const int32_t last = LastMfn(area);
    EXPECT_GT(last, 0) << name;
    for (int32_t mfn = 1; mfn <= last; ++mfn) {
      ReadRecord(area, mfn);
      ASSERT_EQ(LastRc, 0) << name << " " << mfn;
      EXPECT_EQ(RecordMfn(area), mfn);
      EXPECT_FALSE(DumpRecordRaw(area).empty());
    }
  }
}

}  // namespace
}  // namespace engine::testing
