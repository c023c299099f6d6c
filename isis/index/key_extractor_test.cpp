#include "isis/index/key_extractor.h"

#include <gtest/gtest.h>

#include "isis/index/index_builder.h"
#include "isis/index/index_check.h"
#include "isis/index/index_test_util.h"
#include "isis/index/inverted_file.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

using testing::CountOf;

// The sample database indexed with its own FST and stopwords. The expected
// counts were taken from its dump by hand (grep), not from this code.
TEST(KeyExtractorTest, IndexesTheSampleDatabase) {
  testsupport::TempDir dir;
  std::string db = testsupport::CopyTestData("isis/cds", dir.path()).string() + "/cds";
  KeyExtractor fst;
  Status st = KeyExtractor::Load("@" + db + ".fst", db, &fst);
  ASSERT_TRUE(st.ok()) << st.ToString();
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(db, OpenMode::kReadOnly, &mf).ok());
  auto file = testing::OpenOrDie(db);
  ASSERT_TRUE(file);

  IndexBuilder builder(*file);
  ASSERT_TRUE(builder.Begin().ok());
  pft::MemoryEnvironment env;
  int64_t seen = 0;
  st = builder.Link(*mf, fst, env, 1, 0, [&](int64_t) { ++seen; });
  ASSERT_TRUE(st.ok()) << st.ToString();
  EXPECT_GT(builder.postings(), 0);
  EXPECT_EQ(seen, 150);
  int64_t keys = 0;
  st = builder.Load(&keys);
  ASSERT_TRUE(st.ok()) << st.ToString();
  EXPECT_GT(keys, 0);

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
  for (const Case& c : cases) EXPECT_EQ(CountOf(*file, c.key), c.postings) << c.key;
  EXPECT_EQ(CountOf(*file, "THE"), -1);  // a stopword
  EXPECT_EQ(CountOf(*file, "OF"), -1);

  std::vector<Posting> franco, techniques;
  ASSERT_TRUE(file->Postings("FRANCO, C.M.", &franco).ok());
  ASSERT_FALSE(franco.empty());
  EXPECT_EQ(franco[0], (Posting{1, 70, 2, 1}));  // second author of record 1
  ASSERT_TRUE(file->Postings("TECHNIQUES", &techniques).ok());
  ASSERT_FALSE(techniques.empty());
  EXPECT_EQ(techniques[0], (Posting{1, 24, 1, 1}));
}

// Every record of `db` indexed as it is written, then the whole database
// rebuilt: the two indexes are the same, terms, postings and each record's
// keys, and the rebuilt one agrees with the records.
void ExpectRebuildEqualsIndexingEachRecord(const std::string& db, const std::string& fst_text) {
  KeyExtractor fst;
  ASSERT_TRUE(KeyExtractor::Load(fst_text, db, &fst).ok());
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Open(db, OpenMode::kReadOnly, &mf).ok());
  auto file = testing::OpenOrDie(db);
  ASSERT_TRUE(file);
  pft::MemoryEnvironment env;
  RecordScanner scanner(*mf);
  Record record;
  std::vector<uint32_t> mfns;
  while (scanner.Next(record)) {
    mfns.push_back(static_cast<uint32_t>(record.mfn));
    ASSERT_TRUE(file->Update(mfns.back(), fst.Extract(record, env)).ok());
  }
  const std::string one_by_one = testing::DumpIndex(*file);
  std::vector<std::vector<KeyEntry>> keys_one_by_one(mfns.size());
  for (size_t i = 0; i < mfns.size(); ++i) {
    ASSERT_TRUE(file->RecordKeys(mfns[i], &keys_one_by_one[i]).ok());
  }

  IndexBuilder builder(*file);
  ASSERT_TRUE(builder.Begin().ok());
  ASSERT_TRUE(builder.Link(*mf, fst, env).ok());
  ASSERT_TRUE(builder.Load().ok());
  EXPECT_EQ(testing::DumpIndex(*file), one_by_one);
  EXPECT_FALSE(one_by_one.empty());
  for (size_t i = 0; i < mfns.size(); ++i) {
    std::vector<KeyEntry> rebuilt;
    ASSERT_TRUE(file->RecordKeys(mfns[i], &rebuilt).ok());
    ASSERT_EQ(rebuilt, keys_one_by_one[i]) << "mfn " << mfns[i];
  }
  IndexAgreement agreement;
  ASSERT_TRUE(CheckIndexAgreement(db, fst, env, &agreement).ok());
  EXPECT_TRUE(agreement.agrees()) << agreement.listed.front();
}

// A rebuild cuts keys on one thread and sorts them on either: the index it
// makes is the one that indexing each record as it is written makes, for the
// sample and for a database of many batches of records.
TEST(KeyExtractorTest, ARebuildEqualsIndexingEachRecord) {
  testsupport::TempDir dir;
  std::string cds = testsupport::CopyTestData("isis/cds", dir.path()).string() + "/cds";
  ExpectRebuildEqualsIndexingEachRecord(cds, "@" + cds + ".fst");

  const std::string many = dir.file("many");
  std::unique_ptr<MasterFile> mf;
  ASSERT_TRUE(MasterFile::Create(many, &mf).ok());
  std::vector<Record> records(5000);  // many batches of records
  for (size_t i = 0; i < records.size(); ++i) {
    records[i].add(100, "^aAutor " + std::to_string(i % 97) + "^bde la obra " + std::to_string(i));
    records[i].add(650, "Tema " + std::to_string(i % 13) + " y subtema largo de cien " +
                            std::to_string(i % 7));
    if (i % 5 == 0) records[i].add(650, "Otro tema de la obra numero " + std::to_string(i));
    if (i % 11 == 0) records[i].status = RecordStatus::Deleted;
  }
  ASSERT_TRUE(mf->Write(std::span<Record>(records)).ok());
  mf.reset();
  ExpectRebuildEqualsIndexingEachRecord(
      many, "1 0 v100^a\n2 4 v100^b\n3 8 'P:',(v650/)\n4 0 |T:|v100^b\n5 2 (v650/)\n");
}

// Loan keys: an FST with a date literal, rewritten while the database is
// open; each update follows the file as it is at that moment, and a returned
// loan drops its inventory key.
TEST(KeyExtractorTest, EachUpdateFollowsTheFstFileAsItIsNow) {
  testsupport::TempDir dir;
  std::string db = dir.file("presta");
  auto file = testing::OpenOrDie(db);
  ASSERT_TRUE(file);
  Record loan;
  loan.mfn = 4;
  loan.add(10, "000123");
  loan.add(50, "20040410");
  loan.add(60, "20040401");
  pft::MemoryEnvironment env;
  KeyExtractorCache extractors;  // one for the database, as a space keeps it
  auto index_with = [&](const std::string& date) {
    testsupport::WriteFileBytes(db + ".fst", "1 0 if v50 < '" + date +
                                                 "' and a(v70) then 'VENCIDOS' fi\r\n"
                                                 "2 0 v60\r\n3 0 if a(v70) then v10 fi\r\n");
    Status st = IndexRecord(*file, extractors, "@" + db + ".fst", db, loan, env);
    ASSERT_TRUE(st.ok()) << st.ToString();
  };
  index_with("20040405");
  EXPECT_EQ(CountOf(*file, "000123"), 1);
  EXPECT_EQ(CountOf(*file, "20040401"), 1);
  EXPECT_EQ(CountOf(*file, "VENCIDOS"), -1);
  index_with("20040412");  // the same record, re-indexed after its due date
  EXPECT_EQ(CountOf(*file, "VENCIDOS"), 1);
  loan.add(70, "20040413");  // returned
  index_with("20040412");
  EXPECT_EQ(CountOf(*file, "VENCIDOS"), -1);
  EXPECT_EQ(CountOf(*file, "000123"), -1);
  EXPECT_EQ(CountOf(*file, "20040401"), 1);
  loan.status = RecordStatus::Deleted;
  index_with("20040412");
  TermRead first;
  ASSERT_TRUE(file->Read("", &first).ok());
  EXPECT_EQ(first.outcome, TermRead::kNoTermAfter);  // nothing left
  EXPECT_EQ(IndexRecord(*file, extractors, "@" + db + ".nope", db, loan, env).code(), StatusCode::kFstError);
}

// A stopword list added or changed while the database is open takes effect
// at the next update, as the FST file does.
TEST(KeyExtractorTest, EachUpdateFollowsTheStopwordListAsItIsNow) {
  testsupport::TempDir dir;
  std::string db = dir.file("cat");
  auto file = testing::OpenOrDie(db);
  ASSERT_TRUE(file);
  Record record;
  record.mfn = 1;
  record.add(245, "Historia de la ciudad");
  pft::MemoryEnvironment env;
  KeyExtractorCache extractors;
  auto index_with_stopwords = [&](const char* words) {
    if (words) testsupport::WriteFileBytes(db + ".stw", words);
    ASSERT_TRUE(IndexRecord(*file, extractors, "1 4 v245", db, record, env).ok());
  };
  index_with_stopwords(nullptr);
  EXPECT_EQ(CountOf(*file, "DE"), 1);
  index_with_stopwords("DE\nLA\n");
  EXPECT_EQ(CountOf(*file, "DE"), -1);
  EXPECT_EQ(CountOf(*file, "CIUDAD"), 1);
  index_with_stopwords("LA\n");
  EXPECT_EQ(CountOf(*file, "DE"), 1);
}

TEST(KeyExtractorTest, ReportsBadFsts) {
  testsupport::TempDir dir;
  std::string db = dir.file("db");
  KeyExtractor fst;
  EXPECT_EQ(KeyExtractor::Load("@" + db + ".fst", db, &fst).code(), StatusCode::kFstError);
  Status st = KeyExtractor::Load("1 0 v1\n2 x v2", db, &fst);
  EXPECT_EQ(st.code(), StatusCode::kFstError);
  EXPECT_NE(st.message().find("line 2"), std::string::npos) << st.message();
  EXPECT_EQ(KeyExtractor::Load("1 0 v1,(((", db, &fst).code(), StatusCode::kFstError);  // format
  st = KeyExtractor::Load("1 8 'P:',v1", db, &fst);
  EXPECT_TRUE(st.ok()) << st.ToString();
  EXPECT_EQ(fst.lines().at(0).prefix, "P:");
}

}  // namespace
}  // namespace isis::index
