/*
 * Tests the pick list's prefix and stored-form rules, then drives the "Diccionario" window from
 * three kinds of box on the main window: a search row, the holdings editor's boxes and a worksheet
 * subfield. Each test opens the list with F3, lets the refresh timer fill it, chooses a term and
 * checks the text pasted back. Choose advances the clock by kRefreshMs before it looks at
 * ListadeAutores, so the list is read only after Timer1 has had time to fill it.
 */
#include "quillor/picklists/pick_list.h"

#include <gtest/gtest.h>

#include "quillor/catalog/catalog_test_fixture.h"

namespace quillor::picklists {
namespace {

using catalog::testing::CatalogTest;

// The ChequeaExpresion cases cover a match on `value`, a match found only on the second occurrence
// line (where the ^a text comes back trimmed and without the ^b subfield), no match at all, and
// keys that agree only in their first 28 characters.
TEST(PickListRules, PrefixesAndTheStoredFormOfATerm) {
  const std::pair<const char*, const char*> prefixes[] = {
      {"S", "S:"}, {"S:", "S:"}, {"0:x", "0:"}, {"", ""}};
  for (const auto& [given, used] : prefixes) EXPECT_EQ(NormalisedPrefix(given), used);
  const struct {
    const char* value;
    const char* occurrences;
    const char* entry;
    const char* result;
  } cases[] = {
      {"P\xE9rez, Ana", "^aP\xE9rez, Ana", "PEREZ, ANA", "P\xE9rez, Ana"},
      {"Otro", "^aOtro\r\n^aG\xFCiraldes, Ricardo ^b1", "GUIRALDES, RICARDO",
       "G\xFCiraldes, Ricardo"},
      {"Otro", "^aOtro", "NADA", ""},
      // Only the first 28 characters of the keys are compared.
      {"Una historia muy larga de contar y m\xE1s", "", "UNA HISTORIA MUY LARGA DE CONXXX",
       "Una historia muy larga de contar y m\xE1s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChequeaExpresion(c.value, c.occurrences, c.entry), c.result) << c.entry;
}

class PickListTest : public CatalogTest {
 protected:
  // Finds controls on whatever form the driver has active, so In reaches the pick list's controls
  // only while that window is in front.
  ui::Form& Window() { return *d.active_form(); }
  ui::Control& In(const char* name) { return *Window().Find(name); }
  // Refreshes the open list and chooses the entry that starts with `start`.
  void Choose(const std::string& start) {
    // The prefix test rfind(start, 0) == 0 picks the first entry that starts with `start`; when
    // none does, the test fails without choosing anything.
    d.AdvanceTime(kRefreshMs);
    ui::Control& list = In("ListadeAutores");
    for (int i = 0; i < list.list_count(); ++i)
      if (list.list(i).rfind(start, 0) == 0) {
        list.SetListIndex(i);
        return;
      }
    ADD_FAILURE() << "no entry " << start;
  }
};

TEST_F(PickListTest, SearchRowListsTermsAfterTheTimerAndPastesTheTerm) {
  Store({{245, "10^aZorzal del monte"}});
  d.SelectTab(w->SolapadeCatalogacion, 1);
  ui::Control& value = *w->Array("txtvalor")[1];
  d.Paste(value, "zorz\xF1");
  d.Press(value, ui::key::kF3);
  ui::Form& window = Window();
  ASSERT_EQ(window.name(), "Diccionario");
  EXPECT_EQ(window.caption(), "Quillor - Diccionario");
  EXPECT_EQ(In("lblPrefijo").caption(), "T:");
  EXPECT_EQ(In("Edita_autor").text(), "zorzn");
  // With no entry chosen, PegarAutor only reports kNothingChosen.
  d.ClearMessages();
  d.Click(In("PegarAutor"));
  EXPECT_EQ(d.Messages(), std::vector<std::string>{kNothingChosen});
  // Typing restarts the timer: the list follows 900 ms after the last key.
  d.Type(In("Edita_autor"), "\b\b");
  d.AdvanceTime(500);
  d.Type(In("Edita_autor"), "z");
  d.AdvanceTime(500);
  // 1000 ms have passed since the first key but only 500 ms since the last one, so the list is
  // still empty: each key restarts the 900 ms timer.
  EXPECT_EQ(In("ListadeAutores").list_count(), 0);
  Choose("ZORZAL DEL MONTE");
  d.Click(In("PegarAutor"));
  // A successful paste hides the window, and the search row gets the term as the list shows it, in
  // capitals.
  EXPECT_FALSE(window.visible());
  EXPECT_EQ(value.text(), "ZORZAL DEL MONTE");
}

// Each holdings box, opened under "S:" with the same entry "REF 82.44 GAR", gets only its own
// subfield of the 859 field: ^l REF, ^m 82.44 and ^n GAR.
TEST_F(PickListTest, HoldingsBoxesPasteTheirSubfieldOfTheCopy) {
  Store({{245, "10^aSignado"}, {859, "^a000950^lREF^m82.44^nGAR"}});
  Click("Command1");
  const struct {
    const char* box;
    const char* pasted;
  } cases[] = {{"EditaPrefijo", "REF"}, {"EditaCDU", "82.44"}, {"EditaLibristica", "GAR"}};
  for (const auto& c : cases) {
    ui::Control& box = *w->Find(c.box);
    d.Paste(box, "REF 82");
    d.Press(box, ui::key::kF3);
    EXPECT_EQ(In("lblPrefijo").caption(), "S:");
    Choose("REF 82.44 GAR");
    d.Click(In("PegarAutor"));
    EXPECT_EQ(box.text(), c.pasted) << c.box;
  }
}

TEST_F(PickListTest, WorksheetPasteBringsBackAccentsAndKeepsTheNewRecord) {
  Store({{245, "10^aAcentos"}, {100, "1#^aG\xFCiraldes, Ricardo"}});
  Click("Command1");
  // The worksheet's MFN is taken before any paste, so the saved record can be read back under it.
  const int32_t reserved = catalog::WorksheetMfn;
  d.Paste(Box("24501a"), "Nuevo");
  ui::Control& author = Box("10001a");
  d.Focus(author);
  d.Paste(author, "guir");
  d.Press(author, ui::key::kF3);
  ASSERT_EQ(Window().name(), "Diccionario");
  EXPECT_EQ(In("lblPrefijo").caption(), "0:");
  Choose("GUIRALDES, RICARDO");
  d.Click(In("PegarAutor"));
  // The paste gives the stored form from field 100, with its accent, not the upper-case index
  // term.
  EXPECT_EQ(author.text(), "G\xFCiraldes, Ricardo");
  Click("grabarRegistro");
  // Saving writes the pasted value into the reserved record, so reading the authority's record for
  // the paste left the worksheet's new record in the area alone.
  EXPECT_EQ(Read(reserved)(100), "1#^aG\xFCiraldes, Ricardo");
}

}  // namespace
}  // namespace quillor::picklists
