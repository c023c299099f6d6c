#include "bench/generator/generator.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Generator, SameRecordForSameNumber) {
  for (int64_t n : {1, 2, 999, 1000000}) {
    isis::Record a = benchgen::Generate(n);
    isis::Record reused = benchgen::Generate(n + 1);
    benchgen::Generate(n, reused);
    ASSERT_EQ(a.fields.size(), reused.fields.size()) << n;
    for (size_t i = 0; i < a.fields.size(); ++i) {
      EXPECT_EQ(a.fields[i].tag, reused.fields[i].tag);
      EXPECT_EQ(a.fields[i].value, reused.fields[i].value);
    }
    EXPECT_EQ(a.mfn, n);
  }
}

TEST(Generator, RecordsDifferAndHaveTheCatalogueShape) {
  isis::Record a = benchgen::Generate(10), b = benchgen::Generate(11);
  EXPECT_NE(*a.occurrence(245, 1), *b.occurrence(245, 1));
  for (int tag : {1, 2, 5, 18, 245, 260, 650, 852, 859, 902}) {
    EXPECT_GE(a.occurrences(tag), 1) << tag;
  }
  EXPECT_EQ(a.occurrence(245, 1)->substr(0, 4), "10^a");
}

TEST(Generator, InventoryNumbersAreUniqueAcrossRecords) {
  std::set<std::string> seen;
  for (int64_t n = 1; n <= 2000; ++n) {
    isis::Record record = benchgen::Generate(n);
    for (std::string_view copy : record.values(859)) {
      std::string inventory(copy.substr(2, 6));
      EXPECT_TRUE(seen.insert(inventory).second) << inventory;
    }
  }
}

TEST(Generator, AverageSizeFitsAMillionRecordsInAStandardMasterFile) {
  // Stored size: 18-byte leader, 6 bytes of directory per field, the text.
  int64_t total = 0;
  const int64_t kSample = 20000;
  for (int64_t n = 1; n <= kSample; ++n) {
    isis::Record r = benchgen::Generate(n);
    total += 18;
    for (const isis::Field& f : r.fields) total += 6 + static_cast<int64_t>(f.value.size());
  }
  double average = static_cast<double>(total) / kSample;
  EXPECT_GT(average, 350);
  EXPECT_LT(average, 520);  // 1,000,000 records under the 512 MB limit
}

TEST(Generator, LoansBelongToGeneratedReaders) {
  const int64_t kReaders = 50;
  int open = 0;
  for (int64_t n = 1; n <= 500; ++n) {
    isis::Record loan = benchgen::GenerateLoan(n, kReaders);
    const std::string dni = *loan.occurrence(20, 1);
    const int64_t reader = std::stoll(dni) - 30000000;
    ASSERT_GE(reader, 1);
    ASSERT_LE(reader, kReaders);
    EXPECT_EQ(*benchgen::GenerateReader(reader).occurrence(20, 1), dni);
    EXPECT_LE(*loan.occurrence(60, 1), *loan.occurrence(50, 1));
    if (loan.occurrences(70) == 0) ++open;
  }
  EXPECT_GT(open, 20);
  EXPECT_LT(open, 100);
}

}  // namespace
