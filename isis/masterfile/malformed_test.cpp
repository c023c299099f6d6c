// Damaged master files: every damage is reported (by Open or by the
// structural check), reads give an error or a sound record, nothing crashes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>

#include "isis/masterfile/file_io.h"
#include "isis/masterfile/master_file.h"
#include "isis/masterfile/verify.h"
#include "testing/testsupport.h"

namespace isis {
namespace {

using testsupport::TempDir;

// A writable byte pointer into the string, for StoreLe and memcpy to patch the copy in place.
unsigned char* At(std::string& bytes, size_t offset) {
  return reinterpret_cast<unsigned char*>(bytes.data()) + offset;
}

// Byte offsets in the cds sample: pointers of the first .xrf block, the
// record each reaches.
size_t PointerAt(int64_t mfn) { return static_cast<size_t>(XrfPointerOffset(mfn)); }
// Reads the 4-byte little-endian .xrf pointer of `mfn` and unpacks it with the standard layout
// into the byte position of its record in the .mst. The damages patch offsets relative to that
// position.
size_t RecordAt(const std::string& xrf, int64_t mfn) {
  auto p =
      UnpackPointer(MstLayout::Standard(),
                    LoadLe(reinterpret_cast<const unsigned char*>(xrf.data()) + PointerAt(mfn), 4));
  return static_cast<size_t>(p.position);
}

void Garbage(std::string& bytes, size_t from) {
  // A fixed seed gives the same bytes on every run, so a failing case reproduces.
  std::mt19937 rng(7);
  for (size_t i = from; i < bytes.size(); ++i) bytes[i] = static_cast<char>(rng());
}

// `apply` edits in-memory copies of both files before they are written back; is_damage false marks
// layouts that verify must accept as sound.
struct Damage {
  const char* name;
  std::function<void(std::string& mst, std::string& xrf)> apply;
  bool is_damage = true;  // false: unusual but valid
};

const Damage kDamages[] = {
    {"empty mst", [](std::string& mst, std::string&) { mst.clear(); }},
    {"mst shorter than the control record", [](std::string& mst, std::string&) { mst.resize(20); }},
    {"mst cut in the middle", [](std::string& mst, std::string&) { mst.resize(30000); }},
    {"mst garbage after the control record",
     [](std::string& mst, std::string&) { Garbage(mst, 64); }},
    {"mst all garbage", [](std::string& mst, std::string&) { Garbage(mst, 0); }},
    {"xrf garbage", [](std::string&, std::string& xrf) { Garbage(xrf, 0); }},
    {"empty xrf", [](std::string&, std::string& xrf) { xrf.clear(); }},
    {"next mfn zero", [](std::string& mst, std::string&) { StoreLe(At(mst, 4), 4, 0); }},
    {"next mfn far beyond the xrf",
     [](std::string& mst, std::string&) { StoreLe(At(mst, 4), 4, 2000000000); }},
    {"next block inside the data",
     [](std::string& mst, std::string&) { StoreLe(At(mst, 8), 4, 10); }},
    {"next offset zero", [](std::string& mst, std::string&) { StoreLe(At(mst, 12), 2, 0); }},
    {"field count too large",
     [](std::string& mst, std::string& xrf) { StoreLe(At(mst, RecordAt(xrf, 1) + 14), 2, 500); }},
    {"field count negative",
     [](std::string& mst, std::string& xrf) { StoreLe(At(mst, RecordAt(xrf, 3) + 14), 2, -1); }},
    {"field longer than its record",
     [](std::string& mst, std::string& xrf) {
       StoreLe(At(mst, RecordAt(xrf, 2) + 18 + 4), 2, 9000);
     }},
    {"field position negative",
     [](std::string& mst, std::string& xrf) {
       StoreLe(At(mst, RecordAt(xrf, 2) + 18 + 2), 2, -2);
     }},
    {"record length beyond the file",
     [](std::string& mst, std::string& xrf) {
       StoreLe(At(mst, RecordAt(xrf, 150) + 4), 2, 30000);
     }},
    {"record of another mfn",
     [](std::string&, std::string& xrf) {
       // Copies mfn 6's pointer into mfn 5's slot, so reading mfn 5 reaches a record that belongs
       // to mfn 6.
       std::memcpy(At(xrf, PointerAt(5)), At(xrf, PointerAt(6)), 4);
     }},
    {"pointer beyond the end of the mst",
     [](std::string&, std::string& xrf) { StoreLe(At(xrf, PointerAt(7)), 4, 90000 * 2048 + 10); }},
    {"pointer into the control record",
     [](std::string&, std::string& xrf) { StoreLe(At(xrf, PointerAt(8)), 4, 1 * 2048 + 4); }},
    {"pointer to block zero",
     [](std::string&, std::string& xrf) { StoreLe(At(xrf, PointerAt(9)), 4, 300); }},
    {"pointer at or beyond the next mfn",
     [](std::string&, std::string& xrf) {
       // Gives mfn 200's slot the pointer of mfn 1.
       std::memcpy(At(xrf, PointerAt(200)), At(xrf, PointerAt(1)), 4);
     }},
    {"xrf block misnumbered", [](std::string&, std::string& xrf) { StoreLe(At(xrf, 512), 4, 7); }},
    {"xrf cut to one block", [](std::string&, std::string& xrf) { xrf.resize(512); }},
    // Other ISIS software negates a record's length while it holds the record
    // for editing: still a readable record.
    {"record length negated (locked)",
     [](std::string& mst, std::string& xrf) { StoreLe(At(mst, RecordAt(xrf, 4) + 4), 2, -412); },
     false},
    {"last xrf block not marked last",
     [](std::string&, std::string& xrf) { StoreLe(At(xrf, 512), 4, 2); }, false},
};

class Malformed : public ::testing::TestWithParam<Damage> {};

// Each case damages fresh copies of the sample. Verify must run without error and report problems
// exactly when is_damage is set. Open may refuse only with kCorrupt, and only for real damage;
// otherwise reads, a scan and one write must each end in a result the test accepts.
TEST_P(Malformed, IsReportedWithoutCrashing) {
  const Damage& d = GetParam();
  TempDir dir;
  std::string path = (testsupport::CopyTestData("isis/cds", dir.path()) / "cds").string();
  std::string mst = testsupport::ReadFileBytes(path + ".mst");
  std::string xrf = testsupport::ReadFileBytes(path + ".xrf");
  d.apply(mst, xrf);
  testsupport::WriteFileBytes(path + ".mst", mst);
  testsupport::WriteFileBytes(path + ".xrf", xrf);

  VerifyReport report;
  // The call's own status is ok even for a damaged file; the damage shows only in report.problems.
  ASSERT_TRUE(VerifyMasterFile(path, &report).ok());
  EXPECT_EQ(!report.sound(), d.is_damage) << (report.sound() ? "" : report.problems.front());

  std::unique_ptr<MasterFile> mf;
  Status st = MasterFile::Open(path, OpenMode::kReadWrite, &mf);
  if (!st.ok()) {
    EXPECT_EQ(st.code(), StatusCode::kCorrupt) << st.ToString();
    EXPECT_TRUE(d.is_damage);
    return;
  }
  Record r;
  for (int64_t mfn = 1; mfn <= 260; ++mfn) {
    st = mf->Read(mfn, r);
    EXPECT_TRUE(st.ok() || st.code() == StatusCode::kNoRecord || st.code() == StatusCode::kCorrupt)
        << st.ToString();
    // A failed read must leave no fields behind in r, not a half-filled record.
    if (!st.ok()) {
      EXPECT_TRUE(r.fields.empty());
    }
  }
  RecordScanner scan(*mf);
  int64_t scanned = 0;
  while (scan.Next(r)) ++scanned;
  // Damaged pointers must not make the scanner return more records than this bound.
  EXPECT_LE(scanned, 150);

  // A write either succeeds soundly or changes nothing.
  Record added;
  added.add(1, "after the damage");
  st = mf->Write(added);
  if (!st.ok()) {
    // `mst` holds the damaged bytes written before the write, so equality means a refused write
    // changed nothing in the .mst.
    EXPECT_EQ(testsupport::ReadFileBytes(path + ".mst"), mst) << st.ToString();
  } else {
    Record back;
    ASSERT_TRUE(mf->Read(added.mfn, back).ok());
    EXPECT_EQ(*back.occurrence(1, 1), "after the damage");
  }
}

// Test names accept only letters, digits and underscores, so every other character becomes '_':
// "next mfn zero" becomes "next_mfn_zero".
INSTANTIATE_TEST_SUITE_P(Cases, Malformed, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

// A third .xrf block cut short after `pointers` pointers copied from the
// start of the first (zeros when `empty`), as a crash while the file grew
// leaves it, or damage.
void AppendTornBlock(std::string& xrf, int pointers, bool empty) {
  // Four bytes for the block number, then four per pointer: 20 pointers make 84 bytes.
  std::string block(static_cast<size_t>(4 + 4 * pointers), '\0');
  StoreLe(At(block, 0), 4, 3);
  // Copies the first block's pointers, skipping its own block number; with `empty` the zeros stay.
  if (!empty) block.replace(4, block.size() - 4, xrf, 4, block.size() - 4);
  xrf += block;
}

// Damage that a write would make permanent (pointers lost for good, records
// overwritten): the write is refused, points to verify and changes nothing.
// Files left so by a crash take the write.
TEST(WriteOnDamage, IsRefusedInsteadOfMakingItPermanent) {
  // kNew writes with mfn 0, kUpdate rewrites mfn 3 through Write, and kAtMfn300 writes mfn 300
  // through WriteAt.
  enum class Write { kNew, kUpdate, kAtMfn300 };
  struct Case {
    const char* name;
    std::function<void(std::string& mst, std::string& xrf)> apply;
    Write write;
    bool refused;
  } cases[] = {
      {"xrf cut to one block, new record", [](std::string&, std::string& xrf) { xrf.resize(512); },
       Write::kNew, true},
      {"xrf cut to one block, update", [](std::string&, std::string& xrf) { xrf.resize(512); },
       Write::kUpdate, true},
      {"xrf cut inside its last block", [](std::string&, std::string& xrf) { xrf.resize(700); },
       Write::kNew, true},
      {"next mfn too low", [](std::string& mst, std::string&) { StoreLe(At(mst, 4), 4, 5); },
       Write::kNew, true},
      {"torn last block holding pointers",
       [](std::string&, std::string& xrf) { AppendTornBlock(xrf, 20, false); }, Write::kAtMfn300,
       true},
      {"torn last block left by a crash",
       [](std::string&, std::string& xrf) { AppendTornBlock(xrf, 20, true); }, Write::kAtMfn300,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = (testsupport::CopyTestData("isis/cds", dir.path()) / "cds").string();
    std::string mst = testsupport::ReadFileBytes(path + ".mst");
    std::string xrf = testsupport::ReadFileBytes(path + ".xrf");
    c.apply(mst, xrf);
    testsupport::WriteFileBytes(path + ".mst", mst);
    testsupport::WriteFileBytes(path + ".xrf", xrf);
    VerifyReport before;
    ASSERT_TRUE(VerifyMasterFile(path, &before).ok());

    std::unique_ptr<MasterFile> mf;
    ASSERT_TRUE(MasterFile::Open(path, OpenMode::kReadWrite, &mf).ok());
    Record r;
    r.mfn = c.write == Write::kUpdate ? 3 : c.write == Write::kAtMfn300 ? 300 : 0;
    r.add(1, "written");
    Status st = c.write == Write::kAtMfn300 ? mf->WriteAt(r) : mf->Write(r);
    // The crash-like case must take the write and leave files that verify reports as sound.
    if (!c.refused) {
      ASSERT_TRUE(st.ok()) << st.ToString();
      VerifyReport after;
      ASSERT_TRUE(VerifyMasterFile(path, &after).ok());
      EXPECT_TRUE(after.sound()) << after.problems.front();
      continue;
    }
    // A refusal must be kCorrupt, mention verify in its message, leave both files byte for byte as
    // before and leave verify's problem list unchanged.
    EXPECT_EQ(st.code(), StatusCode::kCorrupt) << st.ToString();
    EXPECT_NE(st.message().find("verify"), std::string::npos) << st.message();
    EXPECT_TRUE(testsupport::ReadFileBytes(path + ".mst") == mst) << ".mst changed";
    EXPECT_TRUE(testsupport::ReadFileBytes(path + ".xrf") == xrf) << ".xrf changed";
    VerifyReport after;
    ASSERT_TRUE(VerifyMasterFile(path, &after).ok());
    EXPECT_EQ(after.problems, before.problems);
  }
}

}  // namespace
}  // namespace isis
