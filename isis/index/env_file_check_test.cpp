// Damage that LMDB does not survive by itself: a truncated data file and a
// page zeroed or overwritten on disk. Opening reports it as kIndexError (never
// a crash, never a wrong answer), and a full rebuild repairs it.
#include "isis/index/env_file_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "isis/index/index_builder.h"
#include "isis/index/index_test_util.h"
#include "isis/index/inverted_file.h"
#include "testing/testsupport.h"

namespace isis::index {
namespace {

using testing::DumpIndex;
using testing::KeysOf;
using testing::OpenOrDie;

constexpr size_t kPage = 4096;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteAll(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

class EnvFileDamageTest : public ::testing::Test {
 protected:
  // Records with terms of their own, one term in every record (its postings
  // become a table of their own) and one record with so many keys that its
  // entry spans several pages: every kind of page the index writes.
  std::vector<std::pair<uint32_t, std::vector<std::string>>> Records() {
    std::vector<std::pair<uint32_t, std::vector<std::string>>> records;
    for (uint32_t mfn = 1; mfn <= 300; ++mfn) {
      records.push_back(
          {mfn, {"ALL", "TERM" + std::to_string(mfn), "WORD" + std::to_string(mfn % 7)}});
    }
    std::vector<std::string> many;
    for (int i = 0; i < 900; ++i) many.push_back("MANY" + std::to_string(i));
    records.push_back({301, many});
    return records;
  }

  void SetUp() override {
    auto file = OpenOrDie(db_);
    ASSERT_TRUE(file);
    for (const auto& [mfn, terms] : Records()) ASSERT_TRUE(file->Update(mfn, KeysOf(terms)).ok());
    sound_dump_ = DumpIndex(*file);
    file.reset();
    sound_ = ReadAll(data_);
    ASSERT_GT(sound_.size(), 8 * kPage);
  }

  // Opens the damaged file: kIndexError, or (a page no tree uses) the whole index.
  void ExpectReportedOrUnharmed(const std::string& what) {
    std::unique_ptr<InvertedFile> file;
    Status st = InvertedFile::Open(db_, &file);
    if (st.ok()) {
      EXPECT_EQ(DumpIndex(*file), sound_dump_) << what;
    } else {
      EXPECT_EQ(st.code(), StatusCode::kIndexError) << what << ": " << st.ToString();
    }
  }

  bool Reported() {
    std::unique_ptr<InvertedFile> file;
    return InvertedFile::Open(db_, &file).code() == StatusCode::kIndexError;
  }

  void ExpectRebuildRepairs(const std::string& what) {
    {
      std::unique_ptr<InvertedFile> file;
      ASSERT_TRUE(InvertedFile::OpenForRebuild(db_, &file).ok()) << what;
      IndexBuilder builder(*file);
      ASSERT_TRUE(builder.Begin().ok()) << what;
      for (const auto& [mfn, terms] : Records()) ASSERT_TRUE(builder.Add(mfn, KeysOf(terms)).ok());
      Status st = builder.Load();
      ASSERT_TRUE(st.ok()) << what << ": " << st.ToString();
    }
    auto file = OpenOrDie(db_);
    ASSERT_TRUE(file) << what;
    EXPECT_EQ(DumpIndex(*file), sound_dump_) << what;
  }

  ::testsupport::TempDir dir_;
  std::string db_ = dir_.file("db");
  std::string data_ = InvertedFile::FolderFor(db_) + "/data.mdb";
  std::string sound_;
  std::string sound_dump_;
};

TEST_F(EnvFileDamageTest, ATruncatedFileIsReportedAndRebuilt) {
  for (size_t size = kPage / 2; size < sound_.size(); size += kPage / 2) {
    WriteAll(data_, sound_.substr(0, size));
    EXPECT_TRUE(Reported()) << "cut at " << size;
  }
  ExpectRebuildRepairs("truncated");
}

TEST_F(EnvFileDamageTest, AZeroedOrOverwrittenPageIsReportedOrUnused) {
  struct Fill {
    const char* name;
    char byte;
  } fills[] = {{"zeroed", '\0'}, {"overwritten", '\x5A'}};
  for (const Fill& fill : fills) {
    size_t reported = 0;
    for (size_t page = 0; page < sound_.size() / kPage; ++page) {
      std::string damaged = sound_;
      damaged.replace(page * kPage, kPage, kPage, fill.byte);
      WriteAll(data_, damaged);
      const std::string what = std::string(fill.name) + " page " + std::to_string(page);
      ExpectReportedOrUnharmed(what);
      if (Reported()) ++reported;
    }
    EXPECT_GT(reported, 0u) << fill.name;
  }
  ExpectRebuildRepairs("damaged page");
}

// Damage made while the file is open (after its check) is met by the walk
// through the dictionary, which stops instead of going round.
TEST_F(EnvFileDamageTest, ADictionaryWalkStopsWhenTermsStopIncreasing) {
  auto file = OpenOrDie(db_);
  ASSERT_TRUE(file);
  std::string bytes = ReadAll(data_);
  // The term as a key of the dictionary (after its node's key size), in
  // the page in use and in any older copy of it.
  const std::string key("\x07\0TERM200", 9);
  ASSERT_NE(bytes.find(key), std::string::npos);
  {
    std::fstream out(data_, std::ios::binary | std::ios::in | std::ios::out);
    for (size_t at = bytes.find(key); at != std::string::npos; at = bytes.find(key, at + 1)) {
      out.seekp(static_cast<std::streamoff>(at + 2));
      out.write("AAAA", 4);  // "AAAA200", out of place among the T terms
    }
  }
  TermRead t;
  Status st = file->Read("TERM1", &t);
  int64_t terms = 0;
  ASSERT_TRUE(file->TermCount(&terms).ok());
  for (int64_t step = 0; st.ok() && t.outcome != TermRead::kNoTermAfter && step <= terms; ++step) {
    st = file->Next(t.term, &t);
  }
  EXPECT_EQ(st.code(), StatusCode::kIndexError) << st.ToString();
}

}  // namespace
}  // namespace isis::index
