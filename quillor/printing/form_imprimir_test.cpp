/*
 * Tests FormImprimir and RecordPrinting through the main window's "Imprimir" button. The printer
 * system is a CapturePrinterSystem set through platform::SetPrinterSystem; it records each
 * document, its items (rich or plain, with margins) and whether the document ended. The fixture
 * stores three titles that the search T:ZORZALITO$ finds and two deleted ones, then selects the
 * search tab. The tests cover each scope and format, the choice of printer and how long it lasts,
 * PDF output, cancelling, the question asked before a large job, an empty catalogue and a format
 * that fails. Several checks also confirm that a job leaves BibArea's buffered record and loaded
 * format as it found them.
 */
#include "quillor/printing/form_imprimir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/records.h"
#include "engine/work_area.h"
#include "platform/printing.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/catalog/catalog_test_fixture.h"
#include "quillor/search/search_tab.h"
#include "ui/backend.h"
#include "ui/headless.h"
#include "ui/richtext.h"

namespace quillor::printing {
namespace {

using catalog::testing::CatalogTest;
using platform::CapturePrinterSystem;

// A title whose braces and backslash must print as typed.
constexpr const char* kBracesTitle = "Zorzalito {dos} \\ fin}";
// All three are expected among the hits of T:ZORZALITO$, and they are stored in this order. The
// second title carries braces and a backslash.
const std::vector<std::string> kHitTitles = {"Zorzalito uno", kBracesTitle, "Zorzalito tres"};
// These records are stored and then deleted, so no scope may ever print them.
const std::vector<std::string> kDeletedTitles = {"Borrado primero", "Borrado segundo"};

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  // The next search starts one character after each match, so overlapping matches count: "aa"
  // occurs twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A headless backend on which the user acts while the program lets events run.
class EventsBackend : public ui::HeadlessBackend {
 public:
  std::function<void(int calls)> on_events;
  // Runs after the base backend's event pass. It passes the running count of DoEvents calls, so a
  // test can act at a given record: Progress calls DoEvents once per record.
  void DoEvents() override {
    HeadlessBackend::DoEvents();
    if (on_events) on_events(do_events_count());
  }
};

class PrintingTest : public CatalogTest {
 protected:
  void SetUp() override {
    // The capture system goes in before CatalogTest::SetUp and comes out after
    // CatalogTest::TearDown, so the main window sees it for its whole life. The system that was
    // there before is kept and put back.
    previous_ = platform::SetPrinterSystem(&printers_);
    CatalogTest::SetUp();
    for (const std::string& title : kHitTitles) hits_.push_back(Store(Title(title)));
    for (const std::string& title : kDeletedTitles) {
      const int32_t mfn = Store(Title(title));
      // A deleted record still exists in BibArea, so ActiveCount and the whole-database scope must
      // skip it.
      engine::DeleteRecord(engine::BibArea, mfn);
    }
    d.SelectTab(w->SolapadeCatalogacion, 1);
    d.ClearMessages();
  }
  void TearDown() override {
    CatalogTest::TearDown();
    platform::SetPrinterSystem(previous_);
  }
  static catalog::testing::Fields Title(const std::string& title) {
    return {{245, "10^a" + title}, {902, "1"}};
  }

  void Search(const std::string& expression) { w->search_tab().EfectuaBusqueda(expression); }
  void ShowIn(const std::string& format) {
    while (catalog::FormatoActual != format) d.Click(w->BotonFormato);
  }
  FormImprimir& Open() {
    d.Click(w->BotonImprimir);
    auto* window = dynamic_cast<FormImprimir*>(d.active_form());
    EXPECT_NE(window, nullptr);
    return *window;
  }
  void Print(FormImprimir& f, PrintScope scope) {
    // The option's index is the PrintScope value, the same cast that ChosenScope uses in reverse.
    d.Click(*f.Option1()[static_cast<int>(scope)]);
    d.Click(f.BotonImprimir);
  }
  std::vector<std::string> Entries(const ui::Control& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.list_count(); ++i) out.push_back(combo.list(i));
    return out;
  }
  // The active records of the catalogue, read behind the window's back.
  int ActiveCount() {
    int n = 0;
    for (int32_t mfn = 1; mfn <= engine::LastMfn(engine::BibArea); ++mfn) {
      const catalog::testing::Stored r = Read(mfn);
      // The bool adds 1 only for a record that exists and is not deleted.
      n += r.exists && !r.deleted;
    }
    return n;
  }

  CapturePrinterSystem printers_;
  platform::PrinterSystem* previous_ = nullptr;
  std::vector<int32_t> hits_;
};

TEST_F(PrintingTest, DocumentsOfEachScopeAndFormat) {
  Search("T:ZORZALITO$");
  const int active = ActiveCount();
  const platform::Margins wide{1000, 1000, 1000, 1000};
  const struct {
    PrintScope scope;
    const char* format;
    bool rich;
    platform::Margins margins;
    std::vector<std::string> present;
  } cases[] = {
      {PrintScope::kShownRecord, "etiq", true, wide, {kHitTitles[0]}},
      {PrintScope::kShownRecord, "marc21", true, wide, {kHitTitles[0]}},
      {PrintScope::kShownRecord, "isbd", true, {1800, 1000, 6000, 1000}, {kHitTitles[0]}},
      {PrintScope::kSearchHits, "etiq", true, wide, kHitTitles},
      {PrintScope::kSearchHits, "isbd", false, {}, kHitTitles},
      {PrintScope::kWholeDatabase, "etiq", true, wide, kHitTitles},
      {PrintScope::kWholeDatabase, "marc21", true, wide, kHitTitles},
      {PrintScope::kWholeDatabase, "isbd", false, {}, kHitTitles},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " scope " + std::to_string(static_cast<int>(c.scope)));
    ShowIn(c.format);
    // Another part (the loan desk) left its own format loaded: the job prints in the display
    // format all the same, and leaves that format and the record in the buffer.
    engine::LoadDisplayFormat(engine::BibArea, engine::BibArea.folder + "inven");
    const std::string loaded_output = engine::FormatRecord(engine::BibArea);
    const int32_t buffered = engine::RecordMfn(engine::BibArea);
    const size_t documents = printers_.documents().size();
    // Only a whole-database job over more than kRecordsWithoutAsking active records asks a
    // question, so a "yes" is queued just for that case.
    if (c.scope == PrintScope::kWholeDatabase && active > kRecordsWithoutAsking)
      d.AnswerNext(ui::MsgAnswer::kYes);
    FormImprimir& f = Open();
    Print(f, c.scope);

    // Each run must add exactly one ended document with one item. Its kind (rich or plain) and its
    // margins, compared in the order left, top, right, bottom, come from the table. For example,
    // isbd on the shown record uses {1800, 1000, 6000, 1000}, while isbd over hits or the whole
    // database prints plain text.
    ASSERT_EQ(printers_.documents().size(), documents + 1);
    const CapturePrinterSystem::Document& doc = printers_.documents().back();
    EXPECT_TRUE(doc.ended);
    ASSERT_EQ(doc.items.size(), 1u);
    const CapturePrinterSystem::Item& item = doc.items[0];
    EXPECT_EQ(item.rich, c.rich);
    if (c.rich) {
      EXPECT_EQ(
          (std::vector<int>{item.margins.left, item.margins.top, item.margins.right,
                            item.margins.bottom}),
          (std::vector<int>{c.margins.left, c.margins.top, c.margins.right, c.margins.bottom}));
    }
    // Rich items are turned into text first, so titles are looked for in what the page shows
    // rather than in the RTF source.
    std::string shown = c.rich ? ui::RtfToText(item.text) : item.text;
    for (const std::string& title : c.present)
      EXPECT_NE(shown.find(title), std::string::npos) << title;
    for (const std::string& title : kDeletedTitles) EXPECT_EQ(shown.find(title), std::string::npos);
    if (c.scope == PrintScope::kShownRecord) {
      EXPECT_EQ(shown.find(kHitTitles[2]), std::string::npos);
    }
    if (c.scope == PrintScope::kSearchHits && !c.rich) {
      // Plain isbd text separates the records with a blank CR LF line and ends the last one with a
      // single CR LF.
      EXPECT_EQ(item.text,
                kHitTitles[0] + "\r\n\r\n" + kHitTitles[1] + "\r\n\r\n" + kHitTitles[2] + "\r\n");
    }
    if (c.scope == PrintScope::kWholeDatabase && std::string(c.format) == "etiq") {
      // In etiq, each record printed carries "Registro " once, so the count must equal the active
      // records, with deleted ones left out.
      EXPECT_EQ(Occurrences(shown, "Registro "), active);
    }
    // Nothing of the RTF shows as text: the only braces and backslash are the title's.
    for (size_t at; (at = shown.find(kBracesTitle)) != std::string::npos;)
      shown.erase(at, std::string(kBracesTitle).size());
    EXPECT_EQ(shown.find_first_of("{}\\"), std::string::npos);

    EXPECT_FALSE(f.visible());
    // After the window closes, the buffer again holds the same MFN and the format loaded by the
    // other part, so its output is unchanged.
    EXPECT_EQ(engine::RecordMfn(engine::BibArea), buffered);
    EXPECT_EQ(engine::FormatRecord(engine::BibArea), loaded_output);
  }
}

// EnableSearchOption runs at each activation, so the hits option follows the search: it is off
// with no search, on after a search with hits, and off again, with the choice falling back to
// Option1[0], once a new search finds nothing.
TEST_F(PrintingTest, SearchOptionFollowsTheSearchAtEachActivation) {
  FormImprimir& f = Open();
  EXPECT_EQ(f.caption(), "Quillor - Imprimir");
  EXPECT_FALSE(f.Option1()[1]->enabled());
  EXPECT_EQ(f.Option1()[0]->value(), 1);
  EXPECT_FALSE(f.Command1.visible());
  f.Hide();
  Search("T:ZORZALITO$");
  Open();
  EXPECT_TRUE(f.Option1()[1]->enabled());
  d.Click(*f.Option1()[1]);
  Search("T:NOEXISTENADA");
  w->Show();  // the operator goes back to the main window, then to the printing window
  // Showing the form after the main window activates it again, and that activation re-runs the
  // check.
  f.Show();
  EXPECT_FALSE(f.Option1()[1]->enabled());
  EXPECT_EQ(f.Option1()[0]->value(), 1);
}

TEST_F(PrintingTest, TheDefaultPrinterIsShownAndThePrinterChosenIsUsed) {
  CapturePrinterSystem ab({"A", "B"}, "B");
  platform::SetPrinterSystem(&ab);
  FormImprimir& f = Open();
  EXPECT_EQ(Entries(f.Combo1), (std::vector<std::string>{"A", "B"}));
  // With no choice made yet, FillPrinters selects the system's default printer, "B".
  EXPECT_EQ(f.Combo1.text(), "B");
  d.Choose(f.Combo1, "A");
  Print(f, PrintScope::kShownRecord);
  ASSERT_EQ(ab.documents().size(), 1u);
  EXPECT_EQ(ab.documents()[0].printer, "A");
  EXPECT_TRUE(ab.documents()[0].ended);
  EXPECT_FALSE(f.visible());
  // It is the program's printer for the rest of the run: a loan slip goes to it too.
  std::unique_ptr<platform::Printer> slip = platform::OpenCurrentPrinter();
  ASSERT_NE(slip, nullptr);
  EXPECT_EQ(slip->Name(), "A");

  // FillPrinters prefers chosen_printer_ over the default, so "A" stays selected.
  Open();  // the printer chosen stays
  EXPECT_EQ(f.Combo1.text(), "A");
  ab.FailWith("sin papel");
  Print(f, PrintScope::kShownRecord);
  // The document fails when it is ended: EndJob reports the failure and does not hide the window,
  // so another printer can be chosen.
  EXPECT_EQ(d.LastMessage(), "No se pudo imprimir: sin papel");
  EXPECT_TRUE(f.visible());
}

TEST_F(PrintingTest, PdfFilesWithAndWithoutPrinters) {
  CapturePrinterSystem files({"archivo"}, "archivo");
  std::vector<std::string> asked;
  w->open_pdf_printer = [&](const std::string& path) {
    asked.push_back(path);
    return files.OpenPrinter("archivo");
  };
  Search("T:ZORZALITO$");
  FormImprimir& f = Open();
  // "Captura" is the fixture's capture printer; kPdfEntry is added after it because
  // open_pdf_printer is set.
  EXPECT_EQ(Entries(f.Combo1), (std::vector<std::string>{"Captura", kPdfEntry}));
  EXPECT_EQ(f.Combo1.text(), "Captura");
  f.Hide();

  CapturePrinterSystem none({}, "");
  platform::SetPrinterSystem(&none);
  Open();
  EXPECT_EQ(d.Messages(), std::vector<std::string>{kNoPrinters});
  // RecordPrinting reports that there are no printers and then opens the window in PDF-only mode,
  // with the PDF entry chosen.
  EXPECT_EQ(Entries(f.Combo1), std::vector<std::string>{kPdfEntry});
  EXPECT_EQ(f.Combo1.text(), kPdfEntry);
  // An empty file name means open_pdf_printer is never called, nothing prints and the window
  // stays.
  d.FileNext("");  // a cancelled file choice prints nothing
  Print(f, PrintScope::kSearchHits);
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(f.visible());
  d.FileNext("/tmp/registros.pdf");
  Print(f, PrintScope::kSearchHits);
  EXPECT_EQ(asked, std::vector<std::string>{"/tmp/registros.pdf"});
  ASSERT_EQ(files.documents().size(), 1u);
  EXPECT_TRUE(files.documents()[0].ended);
  EXPECT_NE(ui::RtfToText(files.documents()[0].items[0].text).find(kHitTitles[2]),
            std::string::npos);

  // Without a PDF printer there is no window at all.
  w->open_pdf_printer = nullptr;
  f.Hide();
  d.ClearMessages();
  d.Click(w->BotonImprimir);
  // With no printers and no PDF opener, RecordPrinting::Open returns after the message and never
  // shows the window.
  EXPECT_EQ(d.Messages(), std::vector<std::string>{kNoPrinters});
  EXPECT_FALSE(f.visible());
}

TEST_F(PrintingTest, CancelBetweenRecordsPrintsNothingAndKeepsTheWindow) {
  Search("T:ZORZALITO$");
  const int32_t buffered = engine::RecordMfn(engine::BibArea);
  FormImprimir& f = Open();
  EventsBackend backend;
  ui::BackendScope scope(backend);
  std::vector<std::string> progress;
  backend.on_events = [&](int calls) {
    progress.push_back(f.LabelRegistro.caption());
    EXPECT_TRUE(f.Command1.visible());
    // The click on the second call sets cancelled_, and Progress returns false after "Registro 2
    // de 3", so the third record is never gathered.
    if (calls == 2) d.Click(f.Command1);
  };
  Print(f, PrintScope::kSearchHits);
  EXPECT_EQ(progress, (std::vector<std::string>{"Registro 1 de 3", "Registro 2 de 3"}));
  // Whatever was opened for the cancelled job was killed, not ended, so nothing comes out.
  for (const CapturePrinterSystem::Document& doc : printers_.documents()) EXPECT_FALSE(doc.ended);
  EXPECT_TRUE(f.visible());
  EXPECT_FALSE(f.Command1.visible());
  // ShowRunning(false) hides the cancel button and the counter again, and the buffered record is
  // back.
  EXPECT_FALSE(f.LabelRegistro.visible());
  EXPECT_EQ(engine::RecordMfn(engine::BibArea), buffered);

  backend.on_events = nullptr;  // the next job runs to its end
  // Gather resets cancelled_ at its start, so the next job runs to its end.
  Print(f, PrintScope::kSearchHits);
  ASSERT_FALSE(printers_.documents().empty());
  EXPECT_TRUE(printers_.documents().back().ended);
}

TEST_F(PrintingTest, LargeJobsAskFirst) {
  EXPECT_EQ(ConfirmationQuestion(373),
            "Se imprimir\xE1n 373 registros. \xBF"
            "Continuar?");
  // More records than a job prints without asking.
  for (int i = static_cast<int>(ActiveCount()); i <= kRecordsWithoutAsking; ++i)
    Store(Title("Relleno " + std::to_string(i)));
  const int active = ActiveCount();
  const int32_t buffered = engine::RecordMfn(engine::BibArea);
  FormImprimir& f = Open();
  d.AnswerNext(ui::MsgAnswer::kNo);
  Print(f, PrintScope::kWholeDatabase);
  EXPECT_EQ(d.Messages(), std::vector<std::string>{ConfirmationQuestion(active)});
  // The answer "no" comes before any printer is opened, so no document exists and the window
  // stays, with the buffer unchanged.
  EXPECT_TRUE(printers_.documents().empty());
  EXPECT_TRUE(f.visible());
  EXPECT_EQ(engine::RecordMfn(engine::BibArea), buffered);
}

TEST_F(PrintingTest, ACatalogueWithoutActiveRecordsSaysSoAndPrintsNothing) {
  for (int32_t mfn = 1; mfn <= engine::LastMfn(engine::BibArea); ++mfn)
    if (Read(mfn).exists) engine::DeleteRecord(engine::BibArea, mfn);
  ASSERT_EQ(ActiveCount(), 0);
  FormImprimir& f = Open();
  d.ClearMessages();
  Print(f, PrintScope::kWholeDatabase);
  EXPECT_EQ(d.Messages(), std::vector<std::string>{kNothingToPrint});
  // An empty record list is reported before any printer is opened, so there is no document at all.
  EXPECT_TRUE(printers_.documents().empty());
  EXPECT_TRUE(f.visible());
}

TEST_F(PrintingTest, AFormatThatFailsSaysSoOnceForTheWholeJob) {
  Search("T:ZORZALITO$");
  // The format loads, and fails on every record: it reads a file outside its folder.
  testsupport::WriteFileBytes(home_path() / "marc" / "etiq.pft", "v245^a,cat('../fuera.txt')");
  FormImprimir& f = Open();
  d.ClearMessages();
  Print(f, PrintScope::kSearchHits);
  // The failing format is reported once for the whole job, not once for each of the three hits,
  // and no document reaches the printer system.
  EXPECT_EQ(d.Messages(), std::vector<std::string>{"Hubo un error en el formato"});
  ASSERT_EQ(printers_.documents().size(), 0u);
}

}  // namespace
}  // namespace quillor::printing
