#include "isis/index/key_extractor.h"

#include <gtest/gtest.h>

#include "isis/index/codes.h"
#include "isis/index/index_builder.h"
#include "isis/index/inverted_file.h"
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

// Loan keys: an FST with a date literal, rewritten while the database is
// open; each update follows the file as it is at that moment, and a returned
// loan drops its inventory key.
TEST(KeyExtractorTest, EachUpdateFollowsTheFstFileAsItIsNow) {
  testsupport::TempDir dir;
  std::string db = dir.file("presta");
  std::string error;
  auto file = InvertedFile::Open(db, &error);
  ASSERT_TRUE(file) << error;
  Record loan;
  loan.mfn = 4;
  loan.add(10, "000123");
  loan.add(50, "20040410");
  loan.add(60, "20040401");
  pft::MemoryEnvironment env;
  auto index_with = [&](const std::string& date) {
    testsupport::WriteFileBytes(db + ".fst", "1 0 if v50 < '" + date +
                                                 "' and a(v70) then 'VENCIDOS' fi\r\n"
                                                 "2 0 v60\r\n3 0 if a(v70) then v10 fi\r\n");
    ASSERT_EQ(IndexRecord(*file, "@" + db + ".fst", db, loan, env, &error), kOk) << error;
  };
  index_with("20040405");
  EXPECT_EQ(file->Read("000123").code, 1);
  EXPECT_EQ(file->Read("20040401").code, 1);
  EXPECT_LT(file->Read("VENCIDOS").code, 0);
  index_with("20040412");  // the same record, re-indexed after its due date
  EXPECT_EQ(file->Read("VENCIDOS").code, 1);
  loan.add(70, "20040413");  // returned
  index_with("20040412");
  EXPECT_LT(file->Read("VENCIDOS").code, 0);
  EXPECT_LT(file->Read("000123").code, 0);
  EXPECT_EQ(file->Read("20040401").code, 1);
  loan.status = RecordStatus::Deleted;
  index_with("20040412");
  EXPECT_EQ(file->Read("").code, kNoTermAfter);  // nothing left
  EXPECT_EQ(IndexRecord(*file, "@" + db + ".nope", db, loan, env, &error), kFstError);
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
