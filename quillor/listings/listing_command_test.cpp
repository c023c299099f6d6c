#include "quillor/listings/listing_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "quillor/cli/dispatcher.h"
#include "quillor/conversion/library.h"
#include "quillor/listings/listing_test_fixture.h"
#include "quillor/worksheet/worksheet_test_fixture.h"

namespace quillor::listings {
namespace {

using testing::FilePdfPrinter;

class ListingCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(worksheet::testing::DemoLibrary(), home(),
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override { cli::SetPdfPrinterOpener({}); }
  std::string home() const { return tmp_.file("lib"); }
  std::string Out(const std::string& name) const { return tmp_.file(name); }

  // quillor --home <home> listing <words>: the exit status; `err_` keeps the messages.
  int Listing(std::vector<std::string> words) {
    words.insert(words.begin(), "listing");
    std::ostringstream out;
    err_.str("");
    const std::optional<int> status = cli::Dispatch(home(), words, out, err_);
    EXPECT_TRUE(status.has_value());
    EXPECT_EQ(out.str(), "");
    return status.value_or(-1);
  }

  // The listing as the window makes it, on the library opened afresh.
  std::string WindowListing(ListingType type, const std::string& search = "") {
    conversion::Library library(home());
    std::string message;
    EXPECT_TRUE(library.Open(&message)) << message;
    std::optional<std::vector<int32_t>> hits;
    if (!search.empty()) {
      std::string expression = search;
      engine::SearchMfns(engine::BibArea, expression);
      hits = engine::HitMfns;
    }
    return BuildListing(type, hits, LocalDay()).rtf + "\r\n";
  }

  testsupport::TempDir tmp_;
  std::ostringstream err_;
};

// Each type, of the whole catalogue or of a search, gives the window's file.
TEST_F(ListingCommandTest, WritesTheFileTheWindowWrites) {
  const struct {
    const char* word;
    ListingType type;
    const char* search;
  } cases[] = {
      {"inventario", ListingType::kInventario, ""},
      {"titulos", ListingType::kTitulos, "T:CUENTOS$"},
      {"autores", ListingType::kAutores, ""},
      {"topografico", ListingType::kTopografico, "T:CUENTOS$"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const std::string path = Out(std::string(c.word) + ".rtf");
    std::vector<std::string> words = {c.word, "--out", path};
    if (*c.search) words.insert(words.end(), {"--search", c.search});
    ASSERT_EQ(Listing(words), 0) << err_.str();
    const std::string written = testsupport::ReadFileBytes(path);
    EXPECT_GT(testing::EntriesIn(written), 0);
    EXPECT_EQ(written, WindowListing(c.type, c.search));
    EXPECT_EQ(err_.str(), "Listado guardado en " + path + ": " +
                              std::to_string(testing::EntriesIn(written)) + " entradas\n");
  }
}

TEST_F(ListingCommandTest, PdfThroughTheProgramsPdfPrinter) {
  const std::string path = Out("inventario.pdf");
  EXPECT_EQ(Listing({"inventario", "--out", path}), 1);  // no PDF printer given
  EXPECT_EQ(err_.str(), "No se pudo guardar el listado en " + path + "\n");
  FilePdfPrinter::Log log;
  cli::SetPdfPrinterOpener(FilePdfPrinter::Opener(log));
  EXPECT_EQ(Listing({"inventario", "--out", path}), 0) << err_.str();
  EXPECT_EQ(testsupport::ReadFileBytes(path), "%PDF-1.4 listado");
  ASSERT_EQ(log.rich.size(), 1u);
  EXPECT_EQ(log.rich[0] + "\r\n", WindowListing(ListingType::kInventario));
}

TEST_F(ListingCommandTest, BadCommandLinesAndMissingCatalogue) {
  const std::string path = Out("x.rtf");
  const std::vector<std::vector<std::string>> usages = {
      {},
      {"inventario"},
      {"--out", path},
      {"nada", "--out", path},
      {"inventario", "autores", "--out", path},
      {"inventario", "--out", path, "--search"},
  };
  for (const auto& words : usages) {
    EXPECT_EQ(Listing(words), 2);
    EXPECT_NE(err_.str().find(kListingUsage), std::string::npos);
  }
  std::filesystem::remove_all(std::filesystem::path(home()) / "marc");
  EXPECT_EQ(Listing({"inventario", "--out", path}), 1);
  EXPECT_NE(err_.str().find("No existe la base de datos"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ListingCommandTest, TheUsageNamesTheCommand) {
  std::ostringstream usage;
  cli::PrintUsage(usage);
  EXPECT_NE(usage.str().find("listing inventario|titulos|autores|topografico"), std::string::npos);
}

}  // namespace
}  // namespace quillor::listings
