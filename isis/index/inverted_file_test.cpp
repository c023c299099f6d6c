#include "isis/index/inverted_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "isis/index/index_test_util.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

using testing::DumpIndex;
using testing::KeysOf;

class InvertedFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    file_ = InvertedFile::Open(dir_.file("db"), &error);
    ASSERT_TRUE(file_) << error;
  }
  testsupport::TempDir dir_;
  std::unique_ptr<InvertedFile> file_;
};

TEST_F(InvertedFileTest, DictionaryCodes) {
  ASSERT_EQ(file_->Update(3, KeysOf({"MES:200401", "GARCIA", "T:HISTORIA"})), kOk);
  ASSERT_EQ(file_->Update(1, KeysOf({"GARCIA"})), kOk);
  ASSERT_EQ(file_->Update(2, KeysOf({"MES:200402", "GARCIA"})), kOk);

  struct Case {
    const char* key;
    int code;
    const char* term;
  } reads[] = {
      {"GARCIA", 3, "GARCIA"},
      {"garc\xa1"
       "a   ",
       3, "GARCIA"},                    // folded, blanks trimmed
      {"GARC", kTermAbsent, "GARCIA"},  // absent: the next term comes back
      {"MES:1", kTermAbsent, "MES:200401"},
      {"", kTermAbsent, "GARCIA"},  // the first term
      {"T:HISTORIA", 1, "T:HISTORIA"},
      {"T:HISTORIAS", kNoTermAfter, ""},  // nothing at or after
      {"ZZZ", kNoTermAfter, ""},
  };
  for (const Case& c : reads) {
    TermRead r = file_->Read(c.key);
    EXPECT_EQ(r.code, c.code) << c.key;
    EXPECT_EQ(r.term, c.term) << c.key;
  }
  struct NextCase {
    const char* term;
    int code;
    const char* next;
  } nexts[] = {
      {"GARCIA", 1, "MES:200401"},
      {"MES:200401", 1, "MES:200402"},
      {"MES:2", 1, "MES:200401"},  // an absent key: the term at or after it
      {"T:HISTORIA", kNoTermAfter, ""},
  };
  for (const NextCase& c : nexts) {
    TermRead r = file_->Next(c.term);
    EXPECT_EQ(r.code, c.code) << c.term;
    EXPECT_EQ(r.term, c.next) << c.term;
  }
  std::vector<Posting> p = file_->Postings("GARCIA");
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0].mfn, 1u);
  EXPECT_EQ(p[2].mfn, 3u);
  EXPECT_EQ(p[2].cnt, 2);
  EXPECT_EQ(file_->TermMfns("GARCIA"), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(file_->PrefixMfns("MES:"), (std::vector<uint32_t>{2, 3}));
}

TEST_F(InvertedFileTest, UpdateReplacesTheRecordsKeys) {
  ASSERT_EQ(file_->Update(7, KeysOf({"A", "B", "B", "C"})), kOk);
  ASSERT_EQ(file_->Update(8, KeysOf({"B"})), kOk);
  ASSERT_EQ(file_->Update(7, KeysOf({"C", "D"})), kOk);
  EXPECT_EQ(DumpIndex(*file_), "B 8.1.1.1\nC 7.1.1.1\nD 7.1.1.2\n");
  EXPECT_EQ(file_->RecordKeys(7).size(), 2u);
  ASSERT_EQ(file_->Update(7, {}), kOk);  // deleted record
  EXPECT_EQ(DumpIndex(*file_), "B 8.1.1.1\n");
  EXPECT_TRUE(file_->RecordKeys(7).empty());
  ASSERT_EQ(file_->Clear(), kOk);
  EXPECT_EQ(DumpIndex(*file_), "");
  EXPECT_EQ(file_->Read("B").code, kNoTermAfter);
}

TEST_F(InvertedFileTest, KeysAreCheckedBeforeStoring) {
  // Empty and over-long keys never reach the dictionary.
  ASSERT_EQ(file_->Update(1, KeysOf({"", std::string(31, 'X'), "OK"})), kOk);
  EXPECT_EQ(DumpIndex(*file_), "OK 1.1.1.3\n");
}

TEST(InvertedFileFolderTest, FoundWhateverTheCase) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir.path() / "CDS.MST", "");
  EXPECT_EQ(InvertedFile::FolderFor(dir.file("cds")), dir.file("CDS.ifl"));
  std::filesystem::create_directory(dir.path() / "Cds.IFL");
  EXPECT_EQ(InvertedFile::FolderFor(dir.file("cds")), dir.file("Cds.IFL"));
  EXPECT_EQ(InvertedFile::FolderFor(dir.file("none")), dir.file("none.ifl"));
}

TEST(InvertedFileFolderTest, TwoObjectsShareOneEnvironment) {
  testsupport::TempDir dir;
  std::string error;
  auto a = InvertedFile::Open(dir.file("db"), &error);
  auto b = InvertedFile::Open(dir.file("db"), &error);
  ASSERT_TRUE(a && b) << error;
  ASSERT_EQ(a->Update(1, KeysOf({"X"})), kOk);
  EXPECT_EQ(b->Read("X").code, 1);
  a.reset();
  EXPECT_EQ(b->Read("X").code, 1);
}

}  // namespace
}  // namespace isis::index
