#include "quillor/listings/listing_window.h"

#include <gtest/gtest.h>

#include "platform/shell_open.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/listings/listing_test_fixture.h"
#include "quillor/search/search_tab.h"

namespace quillor::listings {
namespace {

using testing::FilePdfPrinter;
using testing::ListingTest;
using testing::Paragraphs;
using testing::TodayShown;

std::string SavedQuestion(const std::string& path) {
  return "El listado ha sido guardado en el archivo " + path +
         ". \xBF"
         "Desea editarlo?";
}

class ListingWindowTest : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    previous_opener_ = platform::SetShellOpener(&opener_);
    d.SelectTab(w->SolapadeCatalogacion, 1);
    d.ClearMessages();
  }
  void TearDown() override {
    platform::SetShellOpener(previous_opener_);
    ListingTest::TearDown();
  }
  void Search(const std::string& expression) {
    d.Get("TextoBusquedaExperta")->SetText(expression);
    d.Click("BuscarExperta");
  }
  // "Listados RTF", then `script` on the modal window, which is closed after it.
  void WithFormListados(const std::function<void(ui::Form&)>& script) {
    d.OnModal("FormListados", [&](ui::Form& form) {
      script(form);
      d.Close();
    });
    d.Click(w->BotonListados);
  }
  // Chooses the type and the scope in the active form and clicks "Proceder".
  void Proceder(const char* type, bool only_hits) {
    d.Choose("ComboTipodeListado", type);
    if ((d.Get("CheckBusqueda")->value() == 1) != only_hits) d.Click("CheckBusqueda");
    d.Click("Command5");
  }
  // Frame6 of "Utilitarios".
  void OnUtilities() {
    d.SelectTab(w->SolapadeCatalogacion, 2);
    d.ClearMessages();
  }
  std::string Saved(const std::string& path) { return testsupport::ReadFileBytes(path); }

  platform::RecordingShellOpener opener_;
  platform::ShellOpener* previous_opener_ = nullptr;
};

// From the search tab: the modal window, its type back to "inventario" and "última
// búsqueda" only with an active search at each activation; a listing of the hits written,
// the question, and "Sí" opening the file.
TEST_F(ListingWindowTest, FormListadosListsTheHitsAndOpensTheFileOnYes) {
  WithFormListados([&](ui::Form& form) {
    EXPECT_EQ(form.caption(), "Quillor - Listados RTF");
    EXPECT_TRUE(form.modal());
    EXPECT_FALSE(d.Get("CheckBusqueda")->enabled());  // no search yet
  });
  Search("T:CUENTOS$");
  const std::string path = Out("autores.rtf");
  WithFormListados([&](ui::Form&) {
    EXPECT_EQ(d.Get("ComboTipodeListado")->text(), "inventario");
    EXPECT_TRUE(d.Get("CheckBusqueda")->enabled());
    EXPECT_EQ(d.Get("CheckBusqueda")->caption(), "\xFAltima b\xFAsqueda");
    d.FileNext(path);
    d.AnswerNext(ui::MsgAnswer::kYes);
    Proceder("autor", true);
  });
  EXPECT_EQ(d.Messages(), std::vector<std::string>{SavedQuestion(path)});
  EXPECT_EQ(opener_.opened, std::vector<std::string>{path});
  const std::string rtf = Saved(path);
  ASSERT_GE(rtf.size(), 3u);
  EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");
  const std::vector<std::string> paragraphs = Paragraphs(rtf);
  ASSERT_FALSE(paragraphs.empty());
  EXPECT_EQ(paragraphs[0], "REPORTE DEL " + TodayShown());
  EXPECT_EQ(testing::EntriesIn(rtf), static_cast<int>(w->search_scope.hits().size()));

  // The next activation: "inventario" again, the box as it was left.
  WithFormListados([&](ui::Form&) {
    EXPECT_EQ(d.Get("ComboTipodeListado")->text(), "inventario");
    EXPECT_EQ(d.Get("CheckBusqueda")->value(), 1);
  });
  // After a search without hits (and back to the whole database, which shows the strip
  // again) the box is neither ticked nor can be.
  Search("T:NOHAYTALTITULO");
  d.Click("OptionTodalaBase");
  WithFormListados([&](ui::Form&) {
    EXPECT_FALSE(d.Get("CheckBusqueda")->enabled());
    EXPECT_EQ(d.Get("CheckBusqueda")->value(), 0);
  });
}

// "última búsqueda" in the utilities' frame without a search: the message, then a listing
// with the heading only; "No" leaves the file closed.
TEST_F(ListingWindowTest, Frame6WithoutASearchListsTheHeadingOnly) {
  OnUtilities();
  ASSERT_TRUE(w->FrameListados.shown());
  EXPECT_EQ(w->ComboTipodeListado.list_count(), 4);
  EXPECT_EQ(w->ComboTipodeListado.container(), &w->FrameListados);
  const std::string path = Out("inventario.rtf");
  d.FileNext(path);
  d.AnswerNext(ui::MsgAnswer::kOk);
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.Choose(w->ComboTipodeListado,
           "topogr\xE1"
           "fico");
  d.Click(*w->Find("CheckBusqueda"));
  d.Click(*w->Find("Command5"));
  EXPECT_EQ(d.Messages(), (std::vector<std::string>{kNoSearchMessage, SavedQuestion(path)}));
  EXPECT_EQ(Paragraphs(Saved(path)),
            std::vector<std::string>{"LISTADO TOPOGRAFICO DEL " + TodayShown()});
  EXPECT_TRUE(opener_.opened.empty());
}

// After a listing the buffer holds the record shown again, with the display format of the
// tab loaded: the display goes on as before.
TEST_F(ListingWindowTest, DisplayFormatAndRecordAreRestored) {
  Search("T:CUENTOS$");
  d.Click("MueveenBusqueda", 2);  // the second hit
  d.Click("BotonFormato");        // "marc21"
  ASSERT_EQ(catalog::FormatoActual, "marc21");
  const int32_t shown = w->search_tab().ShownMfn();
  const std::string display = d.Get("RichDisplay")->text();
  const std::string formatted = engine::FormatRecord(engine::BibArea);
  for (const char* type : {"inventario", "autor"}) {
    SCOPED_TRACE(type);
    d.FileNext(Out(std::string(type) + ".rtf"));
    d.AnswerNext(ui::MsgAnswer::kNo);
    WithFormListados([&](ui::Form&) { Proceder(type, false); });
    EXPECT_EQ(engine::RecordMfn(engine::BibArea), shown);
    EXPECT_EQ(engine::FormatRecord(engine::BibArea), formatted);
    EXPECT_EQ(catalog::FormatoActual, "marc21");
  }
  d.Click("MueveenBusqueda", 1);
  d.Click("MueveenBusqueda", 2);
  EXPECT_EQ(d.Get("RichDisplay")->text(), display);
}

// A cancelled file dialog does nothing; a file that cannot be written says so and asks
// nothing.
TEST_F(ListingWindowTest, CancelledOrFailedSaves) {
  OnUtilities();
  const struct {
    std::string path;
    std::vector<std::string> messages;
  } cases[] = {
      {"", {}},
      {Out("no/existe/listado.rtf"), {kSaveFailedMessage + Out("no/existe/listado.rtf")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    d.ClearMessages();
    d.FileNext(c.path);
    d.Click(*w->Find("Command5"));
    EXPECT_EQ(d.Messages(), c.messages);
  }
  EXPECT_TRUE(opener_.opened.empty());
}

// "?" shows its text modal from the window, and without blocking from the frame.
TEST_F(ListingWindowTest, HelpIsModalFromTheWindowOnly) {
  std::string shown;
  WithFormListados([&](ui::Form&) {
    d.OnModal("FrmAyuda", [&](ui::Form& help) {
      shown = help.Find("RTFAyuda")->text();
      d.Close();
    });
    d.Click("Command6");
  });
  EXPECT_EQ(shown, kListingHelpText);
  OnUtilities();
  d.Click(*w->Find("Command6"));
  ui::Form* help = d.active_form();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->name(), "FrmAyuda");
  EXPECT_FALSE(help->modal());
  EXPECT_EQ(help->Find("RTFAyuda")->text(), kListingHelpText);
}

// A ".pdf" name lays the same listing out through the program's PDF printer.
TEST_F(ListingWindowTest, PdfFileHoldsTheSameListing) {
  FilePdfPrinter::Log log;
  w->open_pdf_printer = FilePdfPrinter::Opener(log);
  const std::string path = Out("inventario.pdf");
  d.FileNext(path);
  d.AnswerNext(ui::MsgAnswer::kNo);
  WithFormListados([&](ui::Form&) { Proceder("inventario", false); });
  EXPECT_EQ(d.Messages(), std::vector<std::string>{SavedQuestion(path)});
  ASSERT_EQ(log.rich.size(), 1u);
  EXPECT_EQ(log.rich[0], BuildListing(ListingType::kInventario, std::nullopt, LocalDay()).rtf);
  EXPECT_EQ(Saved(path), "%PDF-1.4 listado");
}

}  // namespace
}  // namespace quillor::listings
