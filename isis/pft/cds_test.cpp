// The display format of the classic CDS sample database over its own master
// file, checked by hand on a few records.
#include <gtest/gtest.h>

#include "isis/masterfile/master_file.h"
#include "isis/pft/format.h"
#include "isis/pft/memory_environment.h"
#include "testing/testsupport.h"

namespace isis::pft {
namespace {

class CdsFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testsupport::CopyTestData("isis/cds", dir_.path());
    ASSERT_TRUE(MasterFile::Open((folder_ / "cds").string(), OpenMode::kReadOnly, &mst_).ok());
    CompileOptions options;
    options.base_folder = folder_.string();
    Status st = Format::Compile("@cds.pft", &format_, options);
    ASSERT_TRUE(st.ok()) << st.message() << " at " << st.position();
  }

  std::string Display(int64_t mfn, int line_width = 0) {
    Record record;
    EXPECT_TRUE(mst_->Read(mfn, record).ok());
    RunOptions options;
    options.newline = "\n";
    options.line_width = line_width;
    std::string out;
    EXPECT_TRUE(format_.Run(record, env_, out, 32000, options).ok());
    return out;
  }

  testsupport::TempDir dir_;
  std::filesystem::path folder_;
  std::unique_ptr<MasterFile> mst_;
  Format format_;
  MemoryEnvironment env_;
};

TEST_F(CdsFormatTest, RecordWithAuthorsAndKeywords) {
  EXPECT_EQ(Display(1),
            "0001 - Techniques for the measurement of transpiration of individual plants. "
            "Magalhaes, A.C.; Franco, C.M.Paris, Unesco, -1965.  p. 211-224, illus.  "
            "(Methodology of plant eco-physiology: proceedings of the Montpellier Symposium) "
            "Incl. bibl.  \n"
            "KEYWORDS: Paper on: plant physiology; plant transpiration; measurement and "
            "instruments.  \n\n\n");
}

TEST_F(CdsFormatTest, ProofModeKeepsFilingMarks) {
  EXPECT_EQ(Display(2).substr(0, 40), "0002 - <The> Controlled climate in the p");
  EXPECT_NE(Display(2).find("1965.  p. 225-232, illus.  "), std::string::npos);
}

TEST_F(CdsFormatTest, GroupsConferencesAndCorporateAuthors) {
  EXPECT_EQ(Display(27),
            "0027 - Scientific problems of the humid tropical zone deltas and their implications: "
            "proceedings of the Dacca Symposium. (fre: Les Probl\x8ames scientifiques des deltas "
            "de la zone tropicale humide et leurs implications: actes du Colloque de Dacca) "
            "Paris, Unesco , 1966.  422 p., illus., maps, 27 cm.  (Humid tropics research) "
            "Incl. bibl.  \n"
            "// Pakistan Academy of Sciences.  // Council of Scientific and Industrial Research "
            "(Pakistan).  // Association for the Advancement of Science (Pakistan).  // "
            "University of Dacca.  \n"
            "// Symposium on Scientific Problems of the Humid Tropical Zone Deltas and their "
            "Implications. Dacca, 1964.  \n"
            "KEYWORDS: Proceedings on: deltas; geomorphology; sedimentation; soil science; "
            "hydrology; hydrography; vegetation; biology; human activities effects; "
            "classification.  \n\n\n");
}

TEST_F(CdsFormatTest, WrapsAtTheLineWidthAndIndentsKeywords) {
  std::string text = Display(27, 79);
  size_t keywords = text.find("KEYWORDS: ");
  ASSERT_NE(keywords, std::string::npos);
  EXPECT_EQ(text.substr(keywords),
            "KEYWORDS: Proceedings on: deltas; geomorphology; sedimentation; soil science;\n"
            "          hydrology; hydrography; vegetation; biology; human activities\n"
            "          effects; classification.  \n\n\n");
  size_t start = 0;
  for (size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    EXPECT_LE(nl - start, 79u);
    start = nl + 1;
  }
}

// The CISIS statements on the sample records: select over the number of
// authors, a group left with break, variables, proc() and replace().
TEST_F(CdsFormatTest, NewerStatementsOnTheSampleRecords) {
  const char* source =
      "select nocc(v70) case 0: 'none' case 1: 'one' elsecase f(nocc(v70),1,0) endsel,'|',"
      "(if iocc=2 then break fi,v70),'|',"
      "e1:=size(v24),s1:=(v24.10),f(e1,1,0),' ',s1,'|',"
      "proc('d70a70`Anonymous`'),v70,'|',"
      "replace(s(mhl,v69),'; ','/')";
  Format format;
  ASSERT_TRUE(Format::Compile(source, &format).ok());
  auto run = [&](int64_t mfn) {
    Record record;
    EXPECT_TRUE(mst_->Read(mfn, record).ok());
    std::string out;
    EXPECT_TRUE(format.Run(record, env_, out).ok());
    return out;
  };
  EXPECT_EQ(run(1),
            "2|Magalhaes, A.C.|68 Techniques|Anonymous|"
            "Paper on: plant physiology/plant transpiration/measurement and instruments");
  EXPECT_EQ(run(27),
            "none||112 Scientific|Anonymous|Proceedings on: deltas/geomorphology/sedimentation/"
            "soil science/hydrology/hydrography/vegetation/biology/human activities effects/"
            "classification");
}

TEST_F(CdsFormatTest, EveryRecordFormats) {
  for (int64_t mfn = 1; mfn < mst_->NextMfn(); ++mfn) {
    std::string text = Display(mfn);
    EXPECT_FALSE(text.empty()) << mfn;
  }
}

}  // namespace
}  // namespace isis::pft
