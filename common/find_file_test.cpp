#include "common/find_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/testsupport.h"

namespace {

// Under every locale: tr_TR's C library lowers "I" to itself.
class FindFileAnyCaseUnderLocale : public testsupport::UnderEachLocale {};

TEST_P(FindFileAnyCaseUnderLocale, MatchesEachComponentIgnoringCase) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Bases" / "CDS");
  testsupport::WriteFileBytes(dir.path() / "Bases" / "CDS" / "CDS.MST", "m");
  testsupport::WriteFileBytes(dir.path() / "Bases" / "CDS" / "cds.xrf", "x");
  testsupport::WriteFileBytes(dir.path() / "Bases" / "CDS" / "INDICE.FST", "f");
  const std::string root = dir.path().string();
  struct Case {
    std::string asked;
    std::optional<std::string> found;
  } cases[] = {
      {root + "/Bases/CDS/CDS.MST", root + "/Bases/CDS/CDS.MST"},
      {root + "/bases/cds/cds.mst", root + "/Bases/CDS/CDS.MST"},
      {root + "/BASES/Cds/CDS.XRF", root + "/Bases/CDS/cds.xrf"},
      {root + "\\bases\\cds\\cds.mst", root + "/Bases/CDS/CDS.MST"},
      {root + "/bases/cds/indice.fst", root + "/Bases/CDS/INDICE.FST"},
      {root + "/bases/cds/cds.ifp", std::nullopt},
      {root + "/nowhere/cds.mst", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FindFileAnyCase(c.asked), c.found) << c.asked;
}

QUILLOR_UNDER_EACH_LOCALE(FindFileAnyCaseUnderLocale);

TEST(FindFileAnyCase, ExactNameWinsThenTheFirstInSortedOrder) {
  testsupport::TempDir dir;
  for (const char* name : {"db.mst", "DB.MST", "Db.mst"}) {
    testsupport::WriteFileBytes(dir.path() / name, name);
  }
  EXPECT_EQ(FindFileAnyCase(dir.file("Db.mst")), dir.file("Db.mst"));
  EXPECT_EQ(FindFileAnyCase(dir.file("dB.Mst")), dir.file("DB.MST"));
}

}  // namespace
