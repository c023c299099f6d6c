// The loans views on libraries made by InitLibrary, driven headless.
#include "quillor/loanlists/loan_lists.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/records.h"
#include "engine/terms.h"
#include "platform/printing.h"
#include "platform/shell_open.h"
#include "quillor/circulation/library_fixture.h"
#include "quillor/circulation/loans.h"
#include "quillor/circulation/readers.h"
#include "quillor/loanlists/loan_windows.h"
#include "quillor/loanlists/overdue_notices.h"
#include "ui/testing/driver.h"

namespace quillor::loanlists {
namespace {

using circulation::LoanFields;
using circulation::SetToday;
using circulation::testing::kDay;
using std::chrono::days;

// Only the ticket header is set. show_help and open_pdf keep their defaults, so printing goes only
// to the default printer.
LoanViewHooks Headed(std::string ticket_header) {
  LoanViewHooks hooks;
  hooks.ticket_header = std::move(ticket_header);
  return hooks;
}

// An empty list is exactly this text. A list of one line is kHeader + "\r\n" + line, with no
// trailing CR LF.
const std::string kHeader = std::string(kListHeader) + "\r\n";

class LoanViewsTest : public circulation::testing::LibraryTest {
 public:
  // A loan made on kDay + `made` (indexed that day), due `due` days later.
  int32_t Lend(LoanFields loan, int made = 0, int due = 7) {
    // The clock is set before the loan is created, so the default dates and the indexing both use
    // that day. This matters because "VENCIDOS" is worked out at indexing time.
    SetToday(kDay + days(made));
    // Dates that are given are kept. For example, made = 3 and due = 7 give a loan on 19/06/2025
    // and a due date of 26/06/2025, since the expected lines put kDay at 16/06/2025.
    if (loan.loan_date.empty()) loan.loan_date = circulation::TodayText();
    if (loan.due_date.empty()) loan.due_date = circulation::TodayPlus(due);
    // A failed loan is reported but r.mfn is still returned, so later expectations also fail
    // rather than the test stopping here.
    const circulation::LoanResult r = circulation::CreateLoan(loan);
    EXPECT_TRUE(r.ok) << r.message;
    return r.mfn;
  }
  // The ^l, ^m and ^n subfields of the item become the call number "R 863 SAI" in list lines. The
  // reader type "Alumno" is counted as "ALUMNO" by the statistics.
  static LoanFields Loan(std::string inventory, std::string dni) {
    LoanFields loan = Bare(inventory, "^a" + inventory + "^lR^m863^nSAI", "El principito");
    loan.dni = dni;
    loan.reader_name = "Paz, Ana";
    loan.reader_type = "Alumno";
    return loan;
  }
  // A loan with only inventory, item and title.
  static LoanFields Bare(std::string inventory, std::string item, std::string title) {
    LoanFields loan;
    loan.inventory = inventory;
    loan.item = item;
    loan.title = title;
    return loan;
  }
  // The return date is the day set here, so `on` relative to the due date decides between "en
  // término" and "con mora".
  void Return(const std::string& inventory, int on) {
    SetToday(kDay + days(on));
    EXPECT_TRUE(circulation::ReturnLoan(inventory).ok);
  }

  // The text FormMorosos shows after `act` on the open window.
  std::string OverdueWindowText(const std::function<void()>& act = {}) {
    // The modal handler is registered before Open because Open blocks while the window is shown.
    // The handler runs inside it, reads the list and closes the window so that Open returns.
    FormMorosos form;
    std::string text;
    driver.OnModal("FormMorosos", [&](ui::Form&) {
      if (act) act();
      text = form.TextLista.text();
      driver.Close();
    });
    form.Open();
    return text;
  }

  ui::testing::Driver driver;
};

// Every value is longer than its column. The 11-character inventory keeps 7 characters, the
// 12-digit DNI keeps 8, the name keeps 20 and the title keeps 25. With no ^l, the call number
// column starts with a blank.
LoanFields LongValues() {
  LoanFields loan =
      LoanViewsTest::Bare("12345678901", "^a1^m863", "Veinte mil leguas de viaje submarino");
  loan.dni = "123456789012";
  loan.reader_name =
      "Rodr\xEDguez Larreta, Mar\xED"
      "a Cristina";
  return loan;
}

// The item has no subfields, so the call number column is blank. The reader name is empty, yet
// ListLine still formats the line, because only ListText filters out blank records.
LoanFields Uncatalogued() {
  LoanFields loan = LoanViewsTest::Bare("000077", "Borges", "Ficciones");
  loan.dni = "40";
  return loan;
}

TEST_F(LoanViewsTest, ListLinesHaveFixedColumns) {
  struct Case {
    LoanFields loan;
    std::string line;
  } cases[] = {
      {Loan("000123", "30111222"),
       "000123 |R 863 SAI      | El principito             | Paz, Ana            | 30111222| "
       "23/06/2025 | 16/06/2025"},
      // Long values are cut: title to 25, DNI to 8, inventory to 7.
      {LongValues(),
       "1234567| 863           | Veinte mil leguas de viaj | Rodr\xEDguez Larreta, M| "
       "12345678| 23/06/2025 | 16/06/2025"},
      // An uncatalogued item: its author is plain text, no call number.
      {Uncatalogued(),
       "000077 |               | Ficciones                 |                     | 40      | "
       "23/06/2025 | 16/06/2025"},
  };
  for (const Case& c : cases) {
    // ListLine formats whatever record LoansArea's buffer holds, so each new loan is read back
    // before its line is checked.
    engine::ReadRecord(engine::LoansArea, Lend(c.loan));
    EXPECT_EQ(ListLine(), c.line) << c.loan.inventory;
  }
}

// All loans are made on 16/06/2025. On 21/06 the first one, due 19/06, is overdue; the second is
// due 16/07; the third, due 17/06, was returned on 20/06; the fourth has no reader name, DNI or
// inventory and is skipped as blank. The first opening is empty because nothing was overdue when
// the records were indexed. After regeneration the third opening shows the same list, because the
// rebuilt index persists.
TEST_F(LoanViewsTest, OverdueListFollowsTheIndex) {
  Lend(Loan("000001", "111"), 0, 3);   // due on the 19th
  Lend(Loan("000002", "222"), 0, 30);  // not due yet
  Lend(Loan("000003", "333"), 0, 1);   // returned late
  Return("000003", 4);
  Lend(Bare("", "x", "Sin lector"), 0, 1);  // nobody's: never listed
  SetToday(kDay + days(5));
  const std::string line1 =
      "000001 |R 863 SAI      | El principito             | Paz, Ana            | 111     | "
      "19/06/2025 | 16/06/2025";

  // Indexed before falling due: missing until the index is regenerated.
  EXPECT_EQ(OverdueWindowText(), kHeader);
  const std::string regenerated = OverdueWindowText([&] { driver.Click("BotonInvertido"); });
  EXPECT_EQ(regenerated, kHeader + "\r\n" + line1);
  EXPECT_EQ(driver.LastMessage(), kListUpdatedMessage);
  EXPECT_EQ(OverdueWindowText(), regenerated);
}

TEST_F(LoanViewsTest, RegenerationRefusedWithoutItsTableLeavesTheIndex) {
  Lend(Loan("000001", "111"), 0, 3);
  SetToday(kDay + days(5));
  // Regeneration needs the table beside the loans database. Without it the click must leave
  // "VENCIDOS" empty and report the missing file instead of kListUpdatedMessage.
  std::filesystem::remove(loans_path().string() + ".ori");
  const std::string text = OverdueWindowText([&] { driver.Click("BotonInvertido"); });
  EXPECT_EQ(text, kHeader);
  for (const std::string& m : driver.Messages()) EXPECT_NE(m, kListUpdatedMessage);
  EXPECT_NE(driver.LastMessage().find("presta.ori"), std::string::npos) << driver.LastMessage();
  EXPECT_TRUE(PostingsOf(engine::LoansArea, "VENCIDOS").empty());
}

TEST_F(LoanViewsTest, TodaysListKeepsOnlyLoansMadeToday) {
  // A reader whose DNI reads as today's date, lent to on an earlier day.
  Lend(Loan("000009", "20250621"), 0);
  Lend(Bare("000010", "", "Hoy"), 5);  // blank reader: still listed
  // Lend left today at 21/06, the day of the second loan. LoansMadeOn drops the first hit because
  // its field 60 is 16/06, and the day's list keeps the blank-reader line.
  const std::string text = OverdueWindowText([&] {
    driver.Click("Option2");
    EXPECT_EQ(driver.active_form()->caption(), "Quillor - Prestados hoy");
  });
  EXPECT_EQ(text, kHeader +
                      "\r\n000010 |               | Hoy                       |"
                      "                     |         | 28/06/2025 | 21/06/2025");
}

TEST_F(LoanViewsTest, SavingTheList) {
  // The recording opener stands in for the shell, so accepting "edit it?" records the path instead
  // of launching an editor. The previous opener is restored afterwards.
  platform::RecordingShellOpener opener;
  platform::ShellOpener* previous = platform::SetShellOpener(&opener);
  const std::string saved = (home() / "lista.rtf").string();
  // Three saves in one window session: a cancelled dialog writes nothing and shows no message, a
  // missing folder gives the failure message, and a good path gives the saved message followed by
  // the edit question. That is why exactly two messages are expected.
  OverdueWindowText([&] {
    driver.FileNext("");  // cancelled: nothing written, nothing said
    driver.Click("BotonImprimir");
    driver.FileNext((home() / "no-such-folder" / "lista.rtf").string());
    driver.Click("BotonImprimir");
    driver.FileNext(saved);
    driver.AnswerNext(ui::MsgAnswer::kYes);
    driver.Click("BotonImprimir");
  });
  platform::SetShellOpener(previous);
  ASSERT_EQ(driver.Messages().size(), 2u);
  EXPECT_EQ(driver.Messages()[0], "No se pudo guardar el listado en el archivo " +
                                      (home() / "no-such-folder" / "lista.rtf").string());
  EXPECT_EQ(driver.Messages()[1], "El listado ha sido guardado en el archivo " + saved +
                                      ". \xBF"
                                      "Desea editarlo?");
  EXPECT_EQ(opener.opened, std::vector<std::string>{saved});
  std::ifstream in(saved, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  // rfind with position 0 matches only at the start, so this checks that the file begins as RTF.
  EXPECT_EQ(content.str().rfind("{\\rtf", 0), 0u);
  EXPECT_NE(content.str().find("Signatura"), std::string::npos);
}

TEST_F(LoanViewsTest, StatisticsCountMonthsAndReaderTypes) {
  FrmEstadisticas empty;
  empty.Open();
  EXPECT_EQ(empty.RichTextBox1.text(),
            "Pr\xE9stamos realizados por mes\r\n\r\n\r\n\r\nPr\xE9stamos por tipo de usuario\r\n");

  // Loans are made on 16/06, 06/07 and 07/07/2025, giving June 1 and July 2, plus Alumno 2 and
  // Docente 1.
  Lend(Loan("000001", "1"), 0);
  Lend(Loan("000002", "2"), 20);
  LoanFields teacher = Loan("000003", "3");
  teacher.reader_type = "Docente";
  Lend(teacher, 21);
  FrmEstadisticas stats;
  stats.Open();
  EXPECT_EQ(stats.RichTextBox1.text(),
            "Pr\xE9stamos realizados por mes\r\n\r\n"
            "MES:2025-06 -> 1 pr\xE9stamos\r\nMES:2025-07 -> 2 pr\xE9stamos\r\n\r\n\r\n"
            "Pr\xE9stamos por tipo de usuario\r\n"
            "ALUMNO -> 2 pr\xE9stamos\r\nDOCENTE -> 1 pr\xE9stamos\r\n");

  platform::CapturePrinterSystem printers;
  platform::PrinterSystem* previous = platform::SetPrinterSystem(&printers);
  driver.Click(stats.BotonImprimir);
  platform::SetPrinterSystem(previous);
  // With an empty ticket header, the printout starts with three CR LF. The date is 07/07/25
  // because today was left at the last loan's day.
  EXPECT_EQ(printers.PrintedText(),
            "\r\n\r\n\r\nFecha: 07/07/25\r\nEstad\xEDsticas de circulaci\xF3n\r\n" +
                stats.RichTextBox1.text() + "\r\n");
}

// The run-time elements of a chart array, in order.
std::vector<ui::Control*> Loaded(ui::Form& form, const std::string& array) {
  std::vector<ui::Control*> loaded;
  for (ui::Control* c : form.Array(array).Elements()) {
    // Element 0 of each array is the hidden design-time model, so only the run-time bars and
    // labels are kept.
    if (!c->design_time()) loaded.push_back(c);
  }
  return loaded;
}

TEST_F(LoanViewsTest, StatisticsChartsBarsProportionalToTheCounts) {
  LoanFields teacher = Loan("000002", "2");
  teacher.reader_type = "Docente";
  // June gets three loans (16/06, 16/06, 17/06) and July one (06/07). Alumno and Docente get two
  // each, so the month bars stand 3 to 1 with their bottoms aligned, and the reader type bars are
  // equally wide and start at the same left edge.
  Lend(Loan("000001", "1"), 0);
  Lend(teacher, 0);
  teacher.inventory = "000003";
  Lend(teacher, 1);
  Lend(Loan("000004", "1"), 20);  // July
  FrmEstadisticas stats(Headed("Escuela 12"));
  stats.Open();

  const std::vector<ui::Control*> months = Loaded(stats, "BarraMes");
  ASSERT_EQ(months.size(), 2u);
  EXPECT_EQ(months[0]->height(), 3 * months[1]->height());
  EXPECT_EQ(months[0]->top() + months[0]->height(), months[1]->top() + months[1]->height());
  EXPECT_EQ(months[0]->tool_tip(), "2025-06: 3 pr\xE9stamos");
  EXPECT_TRUE(months[0]->visible());
  EXPECT_TRUE(months[0]->back_color().has_value());
  const std::vector<ui::Control*> types = Loaded(stats, "BarraTipo");
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0]->width(), types[1]->width());
  EXPECT_EQ(types[0]->left(), types[1]->left());
  struct Caption {
    const char* array;
    int index;
    std::string caption;
  } captions[] = {{"NombreMes", 1, "2025-06"}, {"CantidadMes", 1, "3"},
                  {"NombreMes", 2, "2025-07"}, {"CantidadMes", 2, "1"},
                  {"NombreTipo", 1, "ALUMNO"}, {"CantidadTipo", 2, "2"},
                  {"NombreTipo", 2, "DOCENTE"}};
  for (const Caption& c : captions) {
    ui::Control* label = stats.Find(c.array, c.index);
    ASSERT_NE(label, nullptr) << c.array << c.index;
    EXPECT_EQ(label->caption(), c.caption) << c.array << c.index;
  }

  // The printout: the text, then a page with the bars as rectangles.
  platform::CapturePrinterSystem printers;
  platform::PrinterSystem* previous = platform::SetPrinterSystem(&printers);
  driver.Click(stats.BotonImprimir);
  platform::SetPrinterSystem(previous);
  ASSERT_EQ(printers.documents().size(), 1u);
  const auto& items = printers.documents()[0].items;
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(items[0].drawn);
  ASSERT_TRUE(items[1].drawn);
  std::vector<int> heights;
  for (const auto& r : items[1].drawing.rectangles) heights.push_back(r.height);
  // Rectangle 0 is the month axis, so 1 and 2 are the June and July bars, and the July bar is a
  // third of the June bar's height.
  const int month_bar = heights[1];  // after the month axis
  EXPECT_GT(month_bar, 0);
  EXPECT_EQ(heights[2] * 3, month_bar);
  std::string page_text;
  for (const auto& t : items[1].drawing.texts) page_text += t.text + "\n";
  // The page date is 06/07/25 because today was last set by the July loan.
  EXPECT_NE(page_text.find("Escuela 12\nFecha: 06/07/25\n"), std::string::npos) << page_text;
  EXPECT_NE(page_text.find("2025-07\n1\n"), std::string::npos) << page_text;
  EXPECT_NE(page_text.find("DOCENTE\n2\n"), std::string::npos) << page_text;

  // Counted afresh on every opening: the old bars give way to the new ones.
  Lend(Loan("000005", "1"), 50);  // August
  // Reopening counts again: an August loan (05/08) makes three month bars, not five, so the old
  // bars were removed before the new ones were added.
  stats.Open();
  EXPECT_EQ(Loaded(stats, "BarraMes").size(), 3u);
  EXPECT_EQ(Loaded(stats, "NombreMes").back()->caption(), "2025-08");
}

TEST_F(LoanViewsTest, StatisticsOfNoLoansChartNothing) {
  FrmEstadisticas stats;
  stats.Open();
  // With no counts no run-time element is created, but the chart titles stay visible and the
  // printout carries only text items.
  for (const char* array : {"BarraMes", "NombreMes", "BarraTipo", "CantidadTipo"}) {
    EXPECT_TRUE(Loaded(stats, array).empty()) << array;
  }
  EXPECT_TRUE(stats.TituloMeses.visible());
  platform::CapturePrinterSystem printers;
  platform::PrinterSystem* previous = platform::SetPrinterSystem(&printers);
  driver.Click(stats.BotonImprimir);
  platform::SetPrinterSystem(previous);
  ASSERT_EQ(printers.documents().size(), 1u);
  for (const auto& item : printers.documents()[0].items) EXPECT_FALSE(item.drawn);
}

TEST_F(LoanViewsTest, HistoryShowsEveryLoanOfTheReaderWithItsOutcome) {
  // The DNIs "30a", "30A" and " 30a " all match "30A" after trimming and upper-casing. Loan 1 is
  // due and returned on 19/06, so it is on time; loan 2 is returned on 20/06, a day late; loan 3
  // is still open and shows "--".
  Lend(Loan("000001", "30a"), 0, 3);
  Return("000001", 3);  // on its due date
  Lend(Loan("000002", "30A"), 0, 3);
  Return("000002", 4);                  // a day late
  Lend(Loan("000003", " 30a "), 5, 7);  // still open
  Lend(Loan("000004", "99"), 5);        // another reader
  // The deleted record has the same DNI but must not appear, because only active records count.
  const int32_t deleted = Lend(Loan("000005", "30A"), 5);
  engine::DeleteRecord(engine::LoansArea, deleted);

  struct Case {
    std::string dni;
    std::vector<std::string> lines;
  } cases[] = {
      {"30A",
       {kHistoryHeader1, kHistoryHeader2,
        "16/06/2025 | 19/06/2025 | 19/06/2025 | en t\xE9rmino  | 000001 | El principito",
        "16/06/2025 | 19/06/2025 | 20/06/2025 | con mora    | 000002 | El principito",
        "21/06/2025 | 28/06/2025 |     --     | no devolvi\xF3 | 000003 | El principito"}},
      {"", {kHistoryHeader1, kHistoryHeader2}},
  };
  for (const Case& c : cases) {
    // The list holds the two header lines before any loan line. An empty DNI gives the headers
    // alone, while the caption still shows the given name.
    FormHistorialUsuario form(Headed("Biblioteca Escolar"));
    std::vector<std::string> lines;
    driver.OnModal("FormHistorialUsuario", [&](ui::Form&) {
      EXPECT_EQ(form.Label1.caption(), "Historial de Paz, Ana (DNI: " + c.dni + ")");
      EXPECT_FALSE(form.Contenido.visible());
      EXPECT_FALSE(form.Continente.visible());
      for (int i = 0; i < form.List1.list_count(); ++i) lines.push_back(form.List1.list(i));
      driver.Close();
    });
    form.Open(c.dni, "Paz, Ana");
    EXPECT_EQ(lines, c.lines) << c.dni;
  }
}

TEST_F(LoanViewsTest, HistoryProgressPassesEveryTenthMfn) {
  // On a fresh database the MFNs run from 1 to 23. Odd ones go to "111", which gets 12 lines. Even
  // ones go to "222", which gets 11 minus the deleted MFNs 10 and 20, so 9.
  for (int n = 1; n <= 23; ++n) Lend(Loan(std::to_string(n), n % 2 ? "111" : "222"));
  engine::DeleteRecord(engine::LoansArea, 10);
  engine::DeleteRecord(engine::LoansArea, 20);
  // Reserved but never written, MFNs 24 to 30 yield no line, yet they raise the last MFN to 30.
  // Progress is therefore called at 10, 20 and 30, even at deleted or empty MFNs and for the empty
  // DNI.
  for (int n = 24; n <= 30; ++n) engine::NewRecord(engine::LoansArea);  // reserved: absent
  for (const std::string dni : {"111", "222", ""}) {
    std::vector<std::pair<int32_t, int32_t>> passed;
    const std::vector<std::string> lines =
        HistoryLines(dni, [&](int32_t mfn, int32_t last) { passed.emplace_back(mfn, last); });
    EXPECT_EQ(passed, (std::vector<std::pair<int32_t, int32_t>>{{10, 30}, {20, 30}, {30, 30}})) << dni;
    EXPECT_EQ(lines.size(), dni == "111" ? 12u : dni == "222" ? 9u : 0u) << dni;
  }
}

TEST_F(LoanViewsTest, HistoryPrintout) {
  Lend(Loan("000001", "30"), 0, 3);
  platform::CapturePrinterSystem printers;
  platform::PrinterSystem* previous = platform::SetPrinterSystem(&printers);
  FormHistorialUsuario form(Headed("Biblioteca Escolar"));
  driver.OnModal("FormHistorialUsuario", [&](ui::Form&) {
    EXPECT_EQ(form.BotonImprime.tool_tip(), "Imprimir los pr\xE9stamos de este usuario");
    driver.Click("BotonImprime");
    driver.Close();
  });
  form.Open("30", "Paz, Ana");
  platform::SetPrinterSystem(previous);
  // The empty-header case is not used here: "Biblioteca Escolar" follows two CR LF. The date is
  // 16/06/25 because today is still kDay.
  EXPECT_EQ(
      printers.PrintedText(),
      std::string("\r\n\r\nBiblioteca Escolar\r\nFecha: 16/06/25\r\n"
                  "Historial de pr\xE9stamos de Paz, Ana\r\n") +
          kHistoryHeader1 + "\r\n" + kHistoryHeader2 + "\r\n" +
          "16/06/2025 | 19/06/2025 |     --     | no devolvi\xF3 | 000001 | El principito\r\n");
}

TEST_F(LoanViewsTest, PrintingWithoutAPrinterOffersAPdf) {
  // The printer system has no default printer, so the first call fails with kNoPrinterMessage. The
  // second fails because the PDF file dialog is cancelled. The third passes its path to the
  // opener, which must be called only with that path.
  platform::CapturePrinterSystem printers({}, "");
  platform::PrinterSystem* previous = platform::SetPrinterSystem(&printers);
  std::vector<std::string> pdfs;
  PdfPrinterOpener open_pdf = [&](const std::string& path) {
    pdfs.push_back(path);
    return platform::CapturePrinterSystem().OpenPrinter("");
  };
  EXPECT_FALSE(PrintTextDocument("x", {}));
  EXPECT_EQ(driver.LastMessage(), kNoPrinterMessage);
  driver.FileNext("");
  EXPECT_FALSE(PrintTextDocument("x", open_pdf));
  driver.FileNext("/tmp/estadisticas.pdf");
  EXPECT_TRUE(PrintTextDocument("x", open_pdf));
  platform::SetPrinterSystem(previous);
  EXPECT_EQ(pdfs, std::vector<std::string>{"/tmp/estadisticas.pdf"});
}

// The texts of a drawn page, in order, joined by newlines.
std::string PageText(const platform::Drawing& page) {
  std::string text;
  for (const auto& t : page.texts) text += t.text + "\n";
  return text;
}

TEST_F(LoanViewsTest, NoticesOnePagePerReaderSortedByGrade) {
  // The readers are stored with their grade and shift, and the notices look them up by DNI.
  for (auto [dni, grade] : {std::pair{"111", "5A"}, {"222", "3B"}}) {
    circulation::Reader reader;
    reader.surname = "Paz";
    reader.names = "Ana";
    reader.dni = dni;
    reader.grade = grade;
    reader.shift =
        "Ma\xF1"
        "ana";
    engine::NewRecord(engine::UsersArea);
    ASSERT_TRUE(circulation::PutReader(reader));
    engine::WriteRecord(engine::UsersArea);
  }
  // On 21/06, reader 222 owes loans due 17/06 and 18/06 (4 and 3 days late) and reader 111 owes
  // one due 19/06 (2 days late). Loan 4 is not due yet and loan 5 was returned, so neither
  // appears.
  Lend(Loan("000001", "111"), 0, 3);
  Lend(Loan("000002", "222"), 0, 1);
  Lend(Loan("000003", "222"), 0, 2);
  Lend(Loan("000004", "222"), 0, 30);  // not due
  Lend(Loan("000005", "111"), 0, 1);
  Return("000005", 1);  // returned
  SetToday(kDay + days(5));

  platform::CapturePrinterSystem printers;
  platform::PrinterSystem* previous = platform::SetPrinterSystem(&printers);
  FormMorosos form(Headed("Escuela 12"));
  driver.OnModal("FormMorosos", [&](ui::Form&) {
    // The first click comes before regeneration, so "VENCIDOS" is empty and only the message
    // appears. The single printed document comes from the second click.
    driver.Click("BotonAvisos");  // nothing indexed as overdue yet
    driver.Click("BotonInvertido");
    driver.Click("BotonAvisos");
    driver.Close();
  });
  form.Open();
  platform::SetPrinterSystem(previous);
  EXPECT_EQ(driver.Messages().front(), kNoOverdueLoansMessage);
  ASSERT_EQ(printers.documents().size(), 1u);
  const auto& pages = printers.documents()[0].items;
  ASSERT_EQ(pages.size(), 2u);
  // Pages are sorted by grade, so 3B (DNI 222) comes before 5A. Unlike printouts, the notice date
  // shows four-digit years.
  EXPECT_EQ(PageText(pages[0].drawing),
            "Escuela 12\nFecha: 21/06/2025\nAviso de pr\xE9stamos vencidos\n"
            "Lector: Paz, Ana (DNI: 222)\nGrado: 3B    Turno: Ma\xF1"
            "ana\n"
            "Estimado lector: la biblioteca le recuerda que los siguientes materiales ya debieron\n"
            "ser devueltos. Le agradecemos que los traiga a la brevedad.\n"
            "000002 - El principito\n    venci\xF3 el 17/06/2025, 4 d\xED"
            "as de demora\n"
            "000003 - El principito\n    venci\xF3 el 18/06/2025, 3 d\xED"
            "as de demora\n"
            "Muchas gracias.\n");
  EXPECT_NE(PageText(pages[1].drawing).find("DNI: 111)\nGrado: 5A"), std::string::npos);
  EXPECT_NE(PageText(pages[1].drawing)
                .find("19/06/2025, 2 d\xED"
                      "as"),
            std::string::npos);
  EXPECT_EQ(PageText(pages[1].drawing).find("000005"), std::string::npos);
}

}  // namespace
}  // namespace quillor::loanlists
