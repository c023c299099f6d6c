// mx on databases: dump display, record ranges, copying, control, verify,
// error handling, and copies read back by an independent ISIS reader.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>

#include "common/kill_point.h"
#include "isis/masterfile/master_file.h"
#include "testing/testsupport.h"
#include "tools/mx/mx.h"

namespace {

using testsupport::TempDir;

struct Result {
  int code;
  std::string out, err;
};

Result RunMx(const std::vector<std::string>& argv) {
  std::ostringstream out, err;
  int code = mx::Run(argv, out, err);
  return {code, out.str(), err.str()};
}

std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The bytes of the master file at `path`, its stamp zeroed: a copy gets a
// stamp of its own and is otherwise the same file.
std::string MstWithoutStamp(const std::string& path) {
  std::string mst = testsupport::ReadFileBytes(path);
  if (mst.size() >= 40) std::fill(mst.begin() + 32, mst.begin() + 40, '\0');
  return mst;
}

class MxDb : public ::testing::Test {
 protected:
  TempDir dir_;
  std::string cds_ = (testsupport::CopyTestData("isis/cds", dir_.path()) / "cds").string();
};

TEST_F(MxDb, DumpsEveryRecordLikeTheReferenceDump) {
  Result r = RunMx({cds_});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, WithoutCr(testsupport::ReadFileBytes(cds_ + "-dump.txt")));
}

TEST_F(MxDb, RangesOfRecords) {
  struct Case {
    std::vector<std::string> args;
    std::vector<int> mfns;
  } cases[] = {
      {{"from=3", "to=5"}, {3, 4, 5}}, {{"count=2"}, {1, 2}},     {{"from=149"}, {149, 150}},
      {{"from=10", "count=1"}, {10}},  {{"count=0"}, {}},         {{"from=151"}, {}},
      {{"to=2", "now"}, {1, 2}},       {{"from=0", "to=1"}, {1}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {cds_};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    Result r = RunMx(argv);
    EXPECT_EQ(r.code, 0) << r.err;
    std::vector<int> mfns;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("mfn=", 0) == 0) mfns.push_back(std::stoi(line.substr(4)));
    }
    EXPECT_EQ(mfns, c.mfns) << c.args[0];
  }
}

TEST_F(MxDb, CopyIsTheSameDatabase) {
  Result r = RunMx({cds_, "-all", "now", "create=" + dir_.file("copy")});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "");  // -all: no display
  // The sample was written by other ISIS software in MFN order without
  // updates, so our copy of it is byte for byte the same files, but for the
  // stamp of its own that the copy's master file carries.
  EXPECT_EQ(MstWithoutStamp(dir_.file("copy.mst")), MstWithoutStamp(cds_ + ".mst"));
  EXPECT_NE(testsupport::ReadFileBytes(dir_.file("copy.mst")).substr(32, 8), std::string(8, '\0'));
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("copy.xrf")),
            testsupport::ReadFileBytes(cds_ + ".xrf"));
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 2);
}

TEST_F(MxDb, CopyReplacesAnExistingDatabaseOnlyWhenComplete) {
  ASSERT_EQ(RunMx({cds_, "-all", "now", "create=" + dir_.file("dest"), "count=3"}).code, 0);
  Result r = RunMx({dir_.file("dest"), "+control"});
  EXPECT_NE(r.out.find("nxtmfn=4\n"), std::string::npos) << r.out;

  // A copy from a damaged database fails and leaves the old copy as it was.
  std::string mst = testsupport::ReadFileBytes(cds_ + ".mst");
  mst.resize(20000);
  testsupport::WriteFileBytes(cds_ + ".mst", mst);
  const std::string before = testsupport::ReadFileBytes(dir_.file("dest.mst"));
  r = RunMx({cds_, "-all", "now", "create=" + dir_.file("dest")});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("mx: "), std::string::npos);
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("dest.mst")), before);
}

// A copy killed at each step of putting itself in place of the old one
// leaves the old database or the new one, whole; the next copy succeeds.
TEST_F(MxDb, KilledCopyLeavesTheOldDatabaseOrTheNewWhole) {
  struct Case {
    const char* point;
    const char* nxtmfn;  // 4: the old copy of 3 records; 151: the new one
  } cases[] = {{"pair-replace:source-synced", "nxtmfn=4\n"},
               {"pair-replace:manifest-written", "nxtmfn=151\n"},
               {"pair-replace:xrf-renamed", "nxtmfn=151\n"},
               {"pair-replace:mst-renamed", "nxtmfn=151\n"}};
  const std::string dest = dir_.file("dest");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    ASSERT_EQ(RunMx({cds_, "-all", "now", "create=" + dest, "count=3"}).code, 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ArmKillPoint(c.point);
      std::ostringstream out, err;
      _exit(mx::Run({cds_, "-all", "now", "create=" + dest}, out, err));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed there";
    Result r = RunMx({dest, "verify"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(RunMx({dest, "+control"}).out.find(c.nxtmfn), std::string::npos);
  }
  ASSERT_EQ(RunMx({cds_, "-all", "now", "create=" + dest}).code, 0);
  EXPECT_EQ(MstWithoutStamp(dest + ".mst"), MstWithoutStamp(cds_ + ".mst"));
  EXPECT_EQ(testsupport::ReadFileBytes(dest + ".xrf"), testsupport::ReadFileBytes(cds_ + ".xrf"));
}

// What a killed copy leaves beside DEST is named by verify (which still
// finds DEST sound) and removed by the next copy.
TEST_F(MxDb, KilledCopyLeftoversAreNamedAndRemovedByTheNextCopy) {
  const std::string dest = dir_.file("dest");
  ASSERT_EQ(RunMx({cds_, "-all", "now", "create=" + dest, "count=3"}).code, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ArmKillPoint("pair-replace:source-synced");
    std::ostringstream out, err;
    _exit(mx::Run({cds_, "-all", "now", "create=" + dest}, out, err));
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "not killed there";
  Result r = RunMx({dest, "verify"});
  EXPECT_EQ(r.code, 0) << r.out << r.err;
  for (const char* ext : {".mst", ".xrf"}) {
    EXPECT_NE(r.out.find(dest + "-mxtmp" + ext), std::string::npos) << r.out;
  }
  ASSERT_EQ(RunMx({cds_, "-all", "now", "create=" + dest}).code, 0);
  for (const char* ext : {".mst", ".xrf"}) {
    EXPECT_FALSE(std::filesystem::exists(dest + "-mxtmp" + ext));
  }
  EXPECT_EQ(RunMx({dest, "verify"}).out.find("-mxtmp"), std::string::npos);
}

// One process appends records while this one copies the database over
// itself again and again: every append the writer was told succeeded is in
// the final database (a refused append is the writer's to retry).
TEST_F(MxDb, CopyingOverADatabaseBeingWrittenKeepsEveryAcknowledgedRecord) {
  const std::string stop = dir_.file("stop");
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(acks[0]);
    std::unique_ptr<isis::MasterFile> mf;
    if (!isis::MasterFile::Open(cds_, isis::OpenMode::kReadWrite, &mf).ok()) _exit(2);
    for (int i = 0; !std::filesystem::exists(stop); ++i) {
      isis::Record r;
      r.add(1, "append " + std::to_string(i));
      isis::Status st = mf->Write(r);
      if (!st.ok() && st.code() != isis::StatusCode::kLocked) _exit(3);
      const std::string line = st.ok() ? r.fields[0].value + "\n" : "refused\n";
      if (write(acks[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
    }
    _exit(0);
  }
  close(acks[1]);
  FILE* from_writer = fdopen(acks[0], "r");
  char line[64];
  std::vector<std::string> acknowledged;
  auto read_ack = [&] {
    if (!fgets(line, sizeof line, from_writer)) return false;
    std::string text(line, strcspn(line, "\n"));
    if (text != "refused") acknowledged.push_back(text);
    return true;
  };
  ASSERT_TRUE(read_ack()) << "the writer started";
  for (int copy = 1; copy <= 3; ++copy) {
    SCOPED_TRACE(copy);
    Result r = RunMx({cds_, "-all", "now", "create=" + cds_});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(read_ack()) << "the writer went on";
  }
  testsupport::WriteFileBytes(stop, "");
  while (read_ack()) {
  }
  fclose(from_writer);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::set<std::string> stored;
  std::unique_ptr<isis::MasterFile> mf;
  ASSERT_TRUE(isis::MasterFile::Open(cds_, isis::OpenMode::kReadOnly, &mf).ok());
  isis::RecordScanner scan(*mf);
  isis::Record r;
  while (scan.Next(r)) stored.insert(r.fields.empty() ? "" : r.fields[0].value);
  for (const std::string& text : acknowledged) EXPECT_TRUE(stored.count(text)) << text << " lost";
  EXPECT_EQ(RunMx({cds_, "verify"}).code, 0);
}

TEST_F(MxDb, ControlRecordAndDeletedRecords) {
  isis::Record deleted;
  isis::RecordLeader leader;
  {
    std::unique_ptr<isis::MasterFile> mf;
    ASSERT_TRUE(isis::MasterFile::Open(cds_, isis::OpenMode::kReadWrite, &mf).ok());
    ASSERT_TRUE(mf->Read(7, deleted).ok());
    deleted.status = isis::RecordStatus::Deleted;
    ASSERT_TRUE(mf->Write(deleted).ok());
    ASSERT_TRUE(mf->Read(7, deleted, &leader).ok());
  }
  Result r = RunMx({cds_, "+control"});
  EXPECT_EQ(r.code, 0) << r.err;
  // The new version of record 7 went to the end: 13 (1-based) + its length.
  EXPECT_EQ(r.out, "nxtmfn=151\nrecords=150\nactive=149\ndeleted=1\nnxtmfb=123\nnxtmfp=" +
                       std::to_string(13 + leader.length) + "\nmftype=0\nlayout=standard\n");

  // The display marks it and still shows its fields.
  r = RunMx({cds_, "from=7", "count=1"});
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "mfn=     7 DELETED");
  EXPECT_EQ(r.out, mx::DumpForm(deleted));
}

TEST_F(MxDb, VerifyReportsSoundAndDamaged) {
  Result r = RunMx({cds_, "verify"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("sound"), std::string::npos);

  std::string xrf = testsupport::ReadFileBytes(cds_ + ".xrf");
  xrf[4 + 4 * 9] = 0x7F;  // the pointer of mfn 10 now reaches other bytes
  testsupport::WriteFileBytes(cds_ + ".xrf", xrf);
  r = RunMx({cds_, "verify"});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("mfn 10"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
}

TEST_F(MxDb, VerifyListsRecordsWhoseIndexUpdateIsPending) {
  std::string xrf = testsupport::ReadFileBytes(cds_ + ".xrf");
  for (int mfn : {2, 5}) xrf[4 + 4 * (mfn - 1) + 1] |= 0x02;  // the pending flag, 512
  testsupport::WriteFileBytes(cds_ + ".xrf", xrf);
  Result r = RunMx({cds_, "verify"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("index update pending (done at the next opening, or regenerate): 2 5\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("sound"), std::string::npos);
}

TEST_F(MxDb, ErrorsGoToStderrWithAnExitCode) {
  struct Case {
    std::vector<std::string> argv;
    int code;
    const char* message;
  } cases[] = {
      {{}, 2, "nothing to do"},
      {{"/nonexistent/db"}, 1, "no .mst file"},
      {{"CDS", "bogus=1"}, 2, "unknown parameter 'bogus='"},
      {{"CDS", "-bogus"}, 2, "unknown option '-bogus'"},
      {{"CDS", "from=x"}, 2, "from=x"},
      {{"CDS", "count=-1"}, 2, "count=-1"},
      {{"CDS", "from=5", "to=3"}, 2, "to= is below from="},
      {{"CDS", "create="}, 2, "create=: no database name"},
      {{"CDS", "create=/nonexistent/folder/x"}, 1, "create=/nonexistent/folder/x"},
      {{"CDS", "extra"}, 2, "unexpected argument 'extra'"},
  };
  for (Case c : cases) {
    for (std::string& a : c.argv) {
      if (a == "CDS") a = cds_;
    }
    Result r = RunMx(c.argv);
    EXPECT_EQ(r.code, c.code) << c.message;
    EXPECT_EQ(r.out, "") << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

// ---------------------------------------------------------------------------
// Interoperability: the copy mx writes, read by Debian's Biblio::Isis.

bool HavePerlReader() { return std::system("perl -MBiblio::Isis -e 1 >/dev/null 2>&1") == 0; }

// Every MFN up to the reader's count: "mfn N", then "tag<TAB>value" lines by
// ascending tag (the reader keeps occurrences in order, not tags), bytes
// outside printable ASCII as \xHH. With include_deleted, deleted records
// are listed and marked.
const char kPerlScript[] = R"PERL(
use strict; use warnings; use Biblio::Isis;
my ($db, $deleted) = @ARGV;
my $isis = Biblio::Isis->new(isisdb => $db, include_deleted => $deleted);
print "count ", $isis->count, "\n";
for my $mfn (1 .. $isis->count) {
  my $rec = $isis->fetch($mfn);
  if (!$rec) { print "mfn $mfn none\n"; next; }
  print "mfn $mfn\n";
  for my $tag (sort { $a <=> $b } grep { /^\d+$/ } keys %$rec) {
    for my $v (@{ $rec->{$tag} }) {
      (my $e = $v) =~ s/([^\x20-\x7e])/sprintf("\\x%02X", ord($1))/ge;
      print "$tag\t$e\n";
    }
  }
}
)PERL";

std::string Escaped(const std::string& v) {
  std::string out;
  for (unsigned char c : v) {
    if (c >= 0x20 && c <= 0x7E) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

// The same listing from our own reading of the database.
std::string OurListing(const std::string& db, bool include_deleted) {
  std::unique_ptr<isis::MasterFile> mf;
  EXPECT_TRUE(isis::MasterFile::Open(db, isis::OpenMode::kReadOnly, &mf).ok());
  const int64_t count = mf->NextMfn() - 1;
  std::string text = "count " + std::to_string(count) + "\n";
  for (int64_t mfn = 1; mfn <= count; ++mfn) {
    isis::Record r;
    if (!mf->Read(mfn, r).ok() || (r.deleted() && !include_deleted)) {
      text += "mfn " + std::to_string(mfn) + " none\n";
      continue;
    }
    text += "mfn " + std::to_string(mfn) + "\n";
    std::stable_sort(r.fields.begin(), r.fields.end(),
                     [](const isis::Field& a, const isis::Field& b) { return a.tag < b.tag; });
    for (const isis::Field& f : r.fields)
      text += std::to_string(f.tag) + "\t" + Escaped(f.value) + "\n";
  }
  return text;
}

// "" when equal, else the first line that differs (the listings are long).
std::string FirstDifference(const std::string& ours, const std::string& theirs) {
  std::istringstream a(ours), b(theirs);
  std::string la, lb;
  for (int line = 1;; ++line) {
    bool more_a = static_cast<bool>(std::getline(a, la));
    bool more_b = static_cast<bool>(std::getline(b, lb));
    if (!more_a && !more_b) return "";
    if (more_a != more_b || la != lb) {
      return "line " + std::to_string(line) + ": ours \"" + (more_a ? la : "<end>") +
             "\", theirs \"" + (more_b ? lb : "<end>").substr(0, 200) + "\"";
    }
  }
}

std::string RunPerl(const TempDir& dir, const std::string& db, bool include_deleted) {
  testsupport::WriteFileBytes(dir.file("read.pl"), kPerlScript);
  std::string command = "perl " + dir.file("read.pl") + " " + db + " " +
                        (include_deleted ? "1" : "0") + " > " + dir.file("perl.out") + " 2> " +
                        dir.file("perl.err");
  EXPECT_EQ(std::system(command.c_str()), 0);
  return testsupport::ReadFileBytes(dir.file("perl.out"));
}

TEST(MxInterop, CopyIsReadBackByAnIndependentReader) {
  QUILLOR_NEEDS(HavePerlReader(), "perl module Biblio::Isis (libbiblio-isis-perl) is missing");
  TempDir dir;
  // A source with what a copy must carry: CP850 text, updates (old versions
  // left behind), a logically deleted record, an MFN never written, a record
  // spanning many blocks, and many fields. (The reader drops empty fields,
  // so none are used.)
  {
    std::unique_ptr<isis::MasterFile> mf;
    ASSERT_TRUE(isis::MasterFile::Create(dir.file("src"), &mf).ok());
    for (int i = 1; i <= 300; ++i) {
      isis::Record r;
      r.add(245, "10^aT\xA1tulo n\xA3mero " + std::to_string(i));  // í, ú in CP850
      r.add(650, "#4^aMATEM\xB5TICAS");
      if (i % 7 == 0) r.add(650, "#4^aESPA\xA5OL");
      r.add(859, "^a" + std::to_string(100000 + i) + "^ddomicilio");
      ASSERT_TRUE(mf->Write(r).ok());
    }
    isis::Record r;
    ASSERT_TRUE(mf->Read(10, r).ok());
    r.add(500, std::string(20000, 'n'));  // spans about forty blocks
    ASSERT_TRUE(mf->Write(r).ok());
    ASSERT_TRUE(mf->Read(20, r).ok());
    r.status = isis::RecordStatus::Deleted;
    ASSERT_TRUE(mf->Write(r).ok());
    for (int i = 0; i < 400; ++i) r.add(900 + i % 50, std::to_string(i));
    r.mfn = 0;
    r.status = isis::RecordStatus::Active;
    ASSERT_TRUE(mf->Write(r).ok());  // mfn 301: 400 fields
    int64_t reserved = 0;
    ASSERT_TRUE(mf->Reserve(&reserved).ok());  // mfn 302 never written
    isis::Record last;
    last.add(1,
             "\xAE"
             "ultimo\xAF");
    ASSERT_TRUE(mf->Write(last).ok());  // mfn 303
  }
  Result r = RunMx({dir.file("src"), "-all", "now", "create=" + dir.file("copy")});
  ASSERT_EQ(r.code, 0) << r.err;

  for (bool include_deleted : {false, true}) {
    std::string ours = OurListing(dir.file("copy"), include_deleted);
    EXPECT_EQ(FirstDifference(ours, OurListing(dir.file("src"), include_deleted)), "");
    std::string theirs = RunPerl(dir, dir.file("copy"), include_deleted);
    EXPECT_EQ(FirstDifference(ours, theirs), "") << "include_deleted=" << include_deleted;
  }
}

}  // namespace
