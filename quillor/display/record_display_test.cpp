/*
 * Tests the display functions on records stored through the catalogue fixture and read into
 * BibArea first, as the display functions require. Copy lines are checked with loans made by Lend,
 * and FormateaRegistro is checked for escaping and for naming the classification CDU or CDD. Links
 * are checked for word and address selection, and a click on the display is checked through a
 * recording shell opener.
 */
#include "quillor/display/record_display.h"

#include <gtest/gtest.h>

#include "engine/records.h"
#include "engine/work_area.h"
#include "platform/shell_open.h"
#include "quillor/catalog/catalog_test_fixture.h"
#include "quillor/circulation/loans.h"
#include "quillor/shell/settings.h"
#include "ui/richtext.h"

namespace quillor::display {
namespace {

using catalog::testing::CatalogTest;
using catalog::testing::Fields;

class DisplayTest : public CatalogTest {
 protected:
  // The plain text that `rtf` shows.
  static std::string Shown(const std::string& rtf) {
    // The RTF is rendered to plain text, so escaped braces and backslashes can be checked as the
    // user sees them.
    ui::RichText text;
    text.SetRtf(rtf);
    return text.text();
  }
  void Lend(const std::string& inventory, const std::string& dni, const std::string& due) {
    // The title and loan date are fixed. Only the inventory, the reader's DNI and the due date
    // vary between loans.
    circulation::LoanFields loan;
    loan.inventory = inventory;
    loan.dni = dni;
    loan.title = "t";
    loan.loan_date = "20040401";
    loan.due_date = due;
    ASSERT_TRUE(circulation::CreateLoan(loan).ok);
  }
};

TEST_F(DisplayTest, CopyLinesWithColourPartsCallNumbersAndLoans) {
  // This loan makes copy 000902 show "Prestado hasta 20/04/2004".
  Lend("000902", "20111222", "20040420");
  // A reader whose DNI equals a copy's inventory number does not make that copy lent.
  Lend("X1", "000903", "20040430");
  // The cases cover one lendable and one lent copy, a copy with no $d shown in colour 3 and no
  // loan, $b, $c and $h joined by dashes, braces and a backslash escaped in $a and $m, and no
  // copies, which gives the six braces alone.
  const struct {
    std::vector<std::string> copies;
    const char* lines;
  } cases[] = {
      {{"^a000901^bT1^ddomicilio^lR^m82^nGAR", "^a000902^dsala^m82.3"},
       "\\par ACCESO: \\tab {\\b  000901}-T1\\tab R 82 GAR"
       "\\par ACCESO: \\tab {\\b  \\cf3 000902}-\\tab 82.3\\tab{\\cf3 Prestado hasta 20/04/2004}"
       "}}}}}}"},
      {{"^a000903^m82"}, "\\par ACCESO: \\tab {\\b  \\cf3 000903}-\\tab 82}}}}}}"},
      {{"^a1^b2^c3^hmalo^dprestamo^lR"}, "\\par ACCESO: \\tab {\\b  1}-2-3-malo\\tab R}}}}}}"},
      {{"^a{1}\\^m8}"}, "\\par ACCESO: \\tab {\\b  \\cf3 \\{1\\}\\\\}-\\tab 8\\}}}}}}}"},
      {{}, "}}}}}}"},
  };
  for (const auto& c : cases) {
    Fields fields{{245, "10^aT\xEDtulo"}};
    for (const std::string& copy : c.copies) fields.emplace_back(859, copy);
    engine::ReadRecord(engine::BibArea, Store(fields));
    EXPECT_EQ(ArmaExistencias("etiq"), c.lines);
    // "isbd" gives "" whatever copies the record has.
    EXPECT_EQ(ArmaExistencias("isbd"), "");
  }
}

TEST_F(DisplayTest, RecordDataShowsAsTypedAndTheSchemeNamesTheClassification) {
  // The title has unmatched braces and a backslash. They must show exactly as typed in both RTF
  // formats.
  engine::ReadRecord(engine::BibArea,
                     Store({{245, "10^aLlaves {y} barras \\ sueltas}"}, {80, "^a821.134.2"}}));
  const std::string cdu = FormateaRegistro("etiq", "etiq", true);
  EXPECT_NE(Shown(cdu).find("Llaves {y} barras \\ sueltas}"), std::string::npos) << cdu;
  EXPECT_NE(Shown(cdu).find("CDU:"), std::string::npos);
  const std::string cdd = FormateaRegistro("etiq", "etiq", false);
  // The raw RTF is searched for "CDU:" here, because the replacement must leave no "CDU:" anywhere
  // in the text.
  EXPECT_EQ(cdd.find("CDU:"), std::string::npos);
  EXPECT_NE(Shown(cdd).find("CDD:\t821.134.2"), std::string::npos);
  const std::string marc = FormateaRegistro("marc21", "marc21", true);
  EXPECT_NE(Shown(marc).find("Llaves {y} barras \\ sueltas}"), std::string::npos) << marc;
  // marc21 ends with the seven braces from Braces(7).
  EXPECT_EQ(marc.substr(marc.size() - 7), "}}}}}}}");
  // Plain text stays as the format gives it.
  EXPECT_NE(FormateaRegistro("isbd", "isbd", true).find("Llaves {y} barras \\ sueltas}"),
            std::string::npos);
  EXPECT_EQ(FormateaRegistro("nada", "etiq", true), "");
}

TEST(Links, WordsBetweenBlanksTabsAndLineEndsOnlyWhenUnderlined) {
  ui::RichText text;
  text.SetRtf(
      "{\\rtf1 Enlace:\\tab {\\ul www.ejemplo.org}\\par Otro {\\ul /bin/sh} y "
      "{\\ul https://a.b/c}\\par}");
  const std::string& s = text.text();
  // The caret is placed two characters into the word. "Otro" is not underlined, so it gives "".
  const auto at = [&](const char* word) { return static_cast<int>(s.find(word)) + 2; };
  EXPECT_EQ(LinkAt(text, at("www")), "www.ejemplo.org");
  EXPECT_EQ(LinkAt(text, at("/bin")), "/bin/sh");
  EXPECT_EQ(LinkAt(text, at("Otro")), "");
  const struct {
    const char* word;
    const char* address;
  } cases[] = {
      {"www.ejemplo.org", "http://www.ejemplo.org"},
      {"https://a.b/c", "https://a.b/c"},
      {"mailto:x@y.org", "mailto:x@y.org"},
      {"ftp://f.org", "ftp://f.org"},
      {"/bin/sh", ""},
      {"file:///etc/passwd", ""},
      {"C:\\juego.exe", ""},
      {"http://", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(WebAddress(c.word), c.address) << c.word;
}

TEST_F(DisplayTest, ClickingTheDisplayOpensWebAddressesOnly) {
  platform::RecordingShellOpener opener;
  // The recording opener collects the addresses instead of opening them. It is reset to none at
  // the end.
  platform::SetShellOpener(&opener);
  engine::ReadRecord(engine::BibArea,
                     Store({{245, "10^aSitios"}, {856, "^uwww.ejemplo.org"}, {856, "^u/bin/sh"}}));
  d.SelectTab(w->SolapadeCatalogacion, 1);
  ui::Control& display = *w->Find("RichDisplay");
  display.SetTextRtf(FormateaRegistro("etiq", "etiq", true));
  // Of the three clicks, only the www address is opened. "/bin/sh" and the title word give no
  // address.
  for (const char* word : {"www.ejemplo.org", "/bin/sh", "Sitios"}) {
    display.SetSelStart(static_cast<int>(display.text().find(word)) + 3);
    d.Click(display);
  }
  platform::SetShellOpener(nullptr);
  EXPECT_EQ(opener.opened, std::vector<std::string>{"http://www.ejemplo.org"});
}

}  // namespace
}  // namespace quillor::display
