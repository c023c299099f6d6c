#include "isis/index/key_extractor.h"

#include <gtest/gtest.h>

#include "isis/index/codes.h"
#include "isis/index/index_builder.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

// The sample database indexed with its own FST and stopwords. The expected
// counts were taken from its dump by hand (grep), not from this code.
TEST(KeyExtractorTest, IndexesTheSampleDatabase) {
  testsupport::TempDir dir;
  std::string db = testsupport::CopyTestData("isis/cds", dir.path()).string() + "/cds";
  KeyExtractor fst;
  std::string error;
  ASSERT_EQ(KeyExtractor::Load("@" + db + ".fst", db, &fst, &error), kOk) << error;
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(db, OpenMode::kReadOnly, &mf).ok());
  auto file = InvertedFile::Open(db, &error);
  ASSERT_TRUE(file) << error;

  IndexBuilder builder(*file);
  ASSERT_EQ(builder.Begin(), kOk);
  pft::MemoryEnvironment env;
  int64_t seen = 0;
  ASSERT_GT(builder.Link(*mf, fst, env, 1, 0, [&](int64_t) { ++seen; }), 0) << builder.error();
  EXPECT_EQ(seen, 150);
  ASSERT_GT(builder.Load(), 0) << builder.error();

  struct Case {
    const char* key;
    int postings;
  } cases[] = {
      {"PLANT PHYSIOLOGY", 20},  // technique 2 on field 69
      {"VOLKER, ADRIAAN", 3},    // technique 0 on each occurrence of 70
      {"BOSIAN, G.", 2},
      {"WATER", 15},  // 13 words of 24 ("water-vapour" included) and 2 terms <water> of 69
      {"PLANT", 8},   // words of 24
      {"PLANTS", 8},  // 6 words of 24 and 2 terms of 69
  };
  for (const Case& c : cases) EXPECT_EQ(file->Read(c.key).code, c.postings) << c.key;
  EXPECT_LT(file->Read("THE").code, 0);  // a stopword
  EXPECT_LT(file->Read("OF").code, 0);

  std::vector<Posting> franco = file->Postings("FRANCO, C.M.");
  ASSERT_FALSE(franco.empty());
  EXPECT_EQ(franco[0], (Posting{1, 70, 2, 1}));  // second author of record 1
  std::vector<Posting> techniques = file->Postings("TECHNIQUES");
  ASSERT_FALSE(techniques.empty());
  EXPECT_EQ(techniques[0], (Posting{1, 24, 1, 1}));
}

// Loan keys: an FST computed from the record and a date literal, read afresh
// so that a rewritten file governs the next extraction.
TEST(KeyExtractorTest, FollowsTheFstFileAsItIsNow) {
  testsupport::TempDir dir;
  std::string db = dir.file("presta");
  Record loan;
  loan.mfn = 4;
  loan.add(10, "000123");
  loan.add(50, "20040410");
  loan.add(60, "20040401");
  pft::MemoryEnvironment env;
  auto keys_with = [&](const std::string& date) {
    testsupport::WriteFileBytes(db + ".fst", "1 0 if v50 < '" + date +
                                                 "' and a(v70) then 'VENCIDOS' fi\r\n"
                                                 "2 0 v60\r\n3 0 if a(v70) then v10 fi\r\n");
    KeyExtractor fst;
    std::string error;
    EXPECT_EQ(KeyExtractor::Load("@" + db + ".fst", db, &fst, &error), kOk) << error;
    std::vector<std::string> keys;
    for (const KeyEntry& e : fst.Extract(loan, env)) keys.push_back(e.key);
    return keys;
  };
  EXPECT_EQ(keys_with("20040405"), (std::vector<std::string>{"000123", "20040401"}));
  EXPECT_EQ(keys_with("20040412"), (std::vector<std::string>{"000123", "20040401", "VENCIDOS"}));
  loan.add(70, "20040413");
  EXPECT_EQ(keys_with("20040412"), (std::vector<std::string>{"20040401"}));
  loan.status = RecordStatus::Deleted;
  EXPECT_TRUE(keys_with("20040412").empty());
}

TEST(KeyExtractorTest, ReportsBadFsts) {
  testsupport::TempDir dir;
  std::string db = dir.file("db");
  KeyExtractor fst;
  std::string error;
  EXPECT_EQ(KeyExtractor::Load("@" + db + ".fst", db, &fst, &error), kFstError);  // missing
  EXPECT_EQ(KeyExtractor::Load("1 0 v1\n2 x v2", db, &fst, &error), kFstError);
  EXPECT_NE(error.find("line 2"), std::string::npos) << error;
  EXPECT_EQ(KeyExtractor::Load("1 0 v1,(((", db, &fst, &error), kFstError);  // format
  EXPECT_EQ(KeyExtractor::Load("1 8 'P:',v1", db, &fst, &error), kOk) << error;
  EXPECT_EQ(fst.lines().at(0).prefix, "P:");
}

}  // namespace
}  // namespace isis::index
