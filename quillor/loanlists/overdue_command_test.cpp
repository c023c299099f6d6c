// The overdue list without windows, against the window's list on the same
// library.
#include "quillor/loanlists/overdue_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/terms.h"
#include "quillor/circulation/library_fixture.h"
#include "quillor/circulation/loans.h"
#include "quillor/loanlists/loan_lists.h"
#include "testing/testsupport.h"

namespace quillor::loanlists {
namespace {

using circulation::testing::kDay;
using std::chrono::days;

struct CommandRun {
  int code;
  std::string out;
  std::string err;
};

CommandRun Overdue(const std::string& home, const std::vector<std::string>& args,
                   const PdfPrinterOpener& open_pdf = {}) {
  std::ostringstream out, err;
  const int code = OverdueCommand(home, args, out, err, open_pdf);
  return {code, out.str(), err.str()};
}

class OverdueCommandTest : public circulation::testing::LibraryTest {
 protected:
  OverdueCommandTest() : LibraryTest(/*demo=*/true) {}
};

TEST_F(OverdueCommandTest, ListsFromTheRecordsAndWritesNothing) {
  // A loan due on the 19th, indexed on the 16th: the index has no
  // "VENCIDOS" for it, the records do.
  circulation::LoanFields loan;
  loan.inventory = "000900";
  loan.dni = "555";
  loan.reader_name = "Sosa, Eva";
  loan.title = "Martin Fierro";
  loan.loan_date = "20250616";
  loan.due_date = "20250619";
  ASSERT_TRUE(circulation::CreateLoan(loan).ok);
  const std::string fst = loans_path().string() + ".FST";
  const auto fst_time = std::filesystem::last_write_time(fst);
  engine::StopEngine();

  const CommandRun before = Overdue(home().string(), {"--today", "20250619"});
  const CommandRun after = Overdue(home().string(), {"--today", "20250620"});
  EXPECT_EQ(before.code, 0) << before.err;
  EXPECT_EQ(after.code, 0) << after.err;
  EXPECT_EQ(before.out.find("Sosa, Eva"), std::string::npos);
  EXPECT_NE(after.out.find("000900 |               | Martin Fierro             | Sosa, Eva"
                           "           | 555     | 19/06/2025 | 16/06/2025\r\n"),
            std::string::npos)
      << after.out;
  EXPECT_EQ(std::filesystem::last_write_time(fst), fst_time);

  // The window's list on that day, after regenerating the index, is the same.
  circulation::SetToday(kDay + days(4));
  engine::StartEngine(2);
  engine::LoansArea = engine::WorkAreas[1];
  engine::LoansArea.folder = (home() / "presta").string() + "/";
  engine::LoansArea.name = "presta";
  ASSERT_TRUE(engine::OpenDatabase(engine::LoansArea));
  ASSERT_TRUE(circulation::RefreshLoansFst().ok);
  engine::RebuildInvertedFile(engine::LoansArea);
  EXPECT_EQ(after.out, ListText(IndexedOverdueMfns(), true) + "\r\n");
}

TEST_F(OverdueCommandTest, NoticesGoToThePdf) {
  engine::StopEngine();
  platform::CapturePrinterSystem pdfs;
  std::string written;
  PdfPrinterOpener open_pdf = [&](const std::string& path) {
    written = path;
    return pdfs.OpenPrinter("");
  };
  const CommandRun run =
      Overdue(home().string(), {"--notices", "avisos.pdf", "--today", "20250616"}, open_pdf);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(written, "avisos.pdf");
  ASSERT_EQ(pdfs.documents().size(), 1u);
  EXPECT_TRUE(pdfs.documents()[0].ended);
  EXPECT_FALSE(pdfs.documents()[0].items.empty());  // the demo has overdue loans
  for (const auto& page : pdfs.documents()[0].items) {
    EXPECT_TRUE(page.drawn);
    EXPECT_NE(run.out.find(page.drawing.texts[3].text.substr(8, 10)), std::string::npos)
        << "a notice's reader is in the list: " << page.drawing.texts[3].text;
  }
  // Without a PDF printer the notices fail, and say so.
  const CommandRun without = Overdue(home().string(), {"--notices", "avisos.pdf"});
  EXPECT_EQ(without.code, 1);
  EXPECT_NE(without.err.find("avisos.pdf"), std::string::npos);
}

TEST(OverdueCommandUsage, BadUsageAndMissingLibrary) {
  testsupport::TempDir dir;
  const std::vector<std::vector<std::string>> bad = {{"--today"},
                                                     {"--today", "2025-06-19"},
                                                     {"--today", "20250231"},
                                                     {"--hoy", "20250619"},
                                                     {"--today", "20250619", "x"},
                                                     {"--notices"},
                                                     {"--today", "20250619", "--today", "20250620"},
                                                     {"--notices", ""}};
  for (const auto& args : bad) {
    const CommandRun run = Overdue(dir.path().string(), args);
    EXPECT_EQ(run.code, 2) << args.back();
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(kOverdueUsage), std::string::npos);
  }
  const CommandRun missing = Overdue(dir.path().string(), {"--today", "20250619"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out, "");
}

}  // namespace
}  // namespace quillor::loanlists
