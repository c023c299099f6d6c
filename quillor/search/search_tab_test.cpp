/*
 * Drives the search tab through the main window's controls, as a user would, and checks the
 * captions, texts and engine state that result. SetUp stores three records whose titles share a
 * word, so a title search on that word should yield exactly their MFNs, in store order. The tests
 * cover the hit pager and the no-hits state, the whole-database toggle with typed MFNs, the
 * assisted form and previous searches, the edit button and worksheet scope switch, and the format
 * cycle and record viewer. The helpers click, type and press Return by control name, so every
 * action takes the same handler path a user's would.
 */
#include "quillor/search/search_tab.h"

#include <gtest/gtest.h>

#include "quillor/catalog/catalog_test_fixture.h"
#include "quillor/display/record_display.h"

namespace quillor::search {
namespace {

using catalog::testing::CatalogTest;

class SearchTabTest : public CatalogTest {
 protected:
  // Each stored record gets a 245 title and a 902 field; the returned MFNs, kept in hits_, are the
  // expected hits. Messages are cleared last, so a test sees only the messages its own actions
  // raise.
  void SetUp() override {
    CatalogTest::SetUp();
    for (const char* title : {"Zorzalito uno", "Zorzalito dos", "Zorzalito tres"})
      hits_.push_back(Store({{245, std::string("10^a") + title}, {902, "1"}}));
    d.SelectTab(w->SolapadeCatalogacion, 1);
    d.ClearMessages();
  }
  ui::Control& Get(const char* name, int index = -1) { return *d.Get(name, index); }
  std::string Text(const char* name) { return Get(name).text(); }
  std::string Caption(const char* name) { return Get(name).caption(); }
  std::string Display() { return Get("RichDisplay").text(); }
  const CatalogSearch& state() { return w->search_tab().state(); }
  // The expression is set before the click, so the expert search reads the new text.
  void Expert(const std::string& expression) {
    Get("TextoBusquedaExperta").SetText(expression);
    d.Click("BuscarExperta");
  }
  void Page(int button) { d.Click("MueveenBusqueda", button); }
  // The text is set first because pressing Return in MfnActual is what makes the tab read and show
  // the typed MFN.
  void TypeMfn(const std::string& text) {
    Get("MfnActual").SetText(text);
    d.Press(Get("MfnActual"), ui::key::kReturn);
  }
  // The last MFN depends on the demo records plus those stored in SetUp, so it is read from the
  // engine rather than written as a number.
  int32_t Last() { return engine::LastMfn(engine::BibArea); }
  std::vector<int32_t> hits_;
};

TEST_F(SearchTabTest, HitsThePagerAndASearchWithoutHits) {
  Expert("T:ZORZALITO$");
  EXPECT_EQ(state().hits(), hits_);
  EXPECT_EQ(Caption("lblOrdinal"), "1 de 3");
  EXPECT_EQ(Text("MfnActual"), std::to_string(hits_[0]));
  EXPECT_TRUE(Get("MfnActual").enabled());
  EXPECT_TRUE(Get("FrameDisplay").visible());
  EXPECT_NE(Display().find("Zorzalito uno"), std::string::npos);
  const struct {
    int button;
    int position;
  } steps[] = {{2, 2}, {3, 3}, {2, 3}, {1, 2}, {0, 1}, {1, 1}};
  for (const auto& s : steps) {
    Page(s.button);
    EXPECT_EQ(Caption("lblOrdinal"), std::to_string(s.position) + " de 3");
    EXPECT_EQ(Text("MfnActual"), std::to_string(hits_[s.position - 1]));
    // The pager also moves the engine's current MFN, not only the box.
    EXPECT_EQ(engine::CurrentMfn, hits_[s.position - 1]);
  }
  // A search with no hits leaves MfnActual at 0 and disabled, with the display frame hidden and
  // empty.
  Expert("T:NOEXISTENADA");
  EXPECT_TRUE(state().hits().empty());
  EXPECT_EQ(Caption("lblOrdinal"), kNoHits);
  EXPECT_EQ(Text("MfnActual"), "0");
  EXPECT_FALSE(Get("MfnActual").enabled());
  EXPECT_FALSE(Get("FrameDisplay").visible());
  EXPECT_EQ(Display(), "");
  Page(2);  // walks nothing
  EXPECT_EQ(Caption("lblOrdinal"), kNoHits);
  // A malformed expression is the same quiet no-hits state.
  Expert("T:(((");
  EXPECT_EQ(Caption("lblOrdinal"), kNoHits);
  // The message list is also checked, so the malformed expression must not raise a message box.
  EXPECT_TRUE(d.Messages().empty());
}

TEST_F(SearchTabTest, WholeDatabaseToggleAndTypedMfns) {
  ui::Control& toggle = Get("OptionTodalaBase");
  // Entering the catalogue with no search pressed the toggle on the last record.
  EXPECT_EQ(toggle.value(), 1);
  d.Click(toggle);  // raising it with no search springs it back
  EXPECT_EQ(toggle.value(), 1);
  const struct {
    const char* typed;
    int32_t shown;
  } typed[] = {{"-5", 1}, {"0", 1}, {"abc", 1}, {"3", 3}, {"99999999", 0}};
  for (const auto& t : typed) {
    TypeMfn(t.typed);
    const int32_t shown = t.shown == 0 ? Last() : t.shown;
    EXPECT_EQ(Text("MfnActual"), std::to_string(shown)) << t.typed;
    // In whole-database mode lblOrdinal counts the MFN against the last MFN, not a hit position.
    EXPECT_EQ(Caption("lblOrdinal"), std::to_string(shown) + " de " + std::to_string(Last()));
    EXPECT_EQ(engine::RecordMfn(engine::BibArea), shown);
  }
  Page(2);  // at the last record ">" stays
  EXPECT_EQ(Text("MfnActual"), std::to_string(Last()));
  Page(1);
  EXPECT_EQ(Text("MfnActual"), std::to_string(Last() - 1));

  Expert("T:ZORZALITO$");  // a search raises the toggle: the pager walks the hits
  EXPECT_EQ(toggle.value(), 0);
  // Raised, the toggle has no back colour; pressed, it turns the green set at the next check.
  EXPECT_FALSE(toggle.back_color().has_value());
  d.Click(toggle);
  EXPECT_EQ(toggle.back_color(), (ui::Color{192, 255, 192}));
  EXPECT_FALSE(state().browseHits);
  // Typing 1 and paging to 2 shows that the pressed toggle makes the pager walk the database, not
  // the hits.
  TypeMfn("1");
  Page(2);
  EXPECT_EQ(Text("MfnActual"), "2");
  d.Click(toggle);  // raised again: the first hit
  EXPECT_EQ(Caption("lblOrdinal"), "1 de 3");
  EXPECT_EQ(Text("MfnActual"), std::to_string(hits_[0]));
}

// The operator button cycles OR, NOT, AND and leaves " * " as the tag for AND.
TEST_F(SearchTabTest, AssistedFormOperatorsClearingAndPreviousSearches) {
  ui::Control& op = Get("operadorbool", 1);
  for (const char* caption : {"OR", "NOT", "AND"}) {
    d.Click(op);
    EXPECT_EQ(op.caption(), caption);
  }
  EXPECT_EQ(op.tag(), " * ");
  // Return in value box 1 runs the assisted search; the expert box shows the expression it built.
  d.Paste(Get("txtvalor", 1), "zorzalito");
  d.Press(Get("txtvalor", 1), ui::key::kReturn);
  EXPECT_EQ(Text("TextoBusquedaExperta"), "T:zorzalito$");
  EXPECT_EQ(state().hits(), hits_);
  // After one search and this click, the combo holds two equal entries, each ending in a blank.
  d.Click("botonBusquedaAnterior");
  ui::Control& previous = Get("ComboBusquedasAnteriores");
  ASSERT_EQ(previous.list_count(), 2);
  EXPECT_EQ(previous.list(0), "T:zorzalito$ ");
  EXPECT_EQ(previous.list(1), "T:zorzalito$ ");
  EXPECT_EQ(Get("txtvalor", 1).text(), "");  // the form was cleared before
  // Limpiar empties the expert box and puts the field chooser's caption back to its default.
  Get("cmbcampo", 2).SetText("Otra cosa");
  d.Click("botonLimpia");
  EXPECT_EQ(Text("TextoBusquedaExperta"), "");
  EXPECT_EQ(Get("cmbcampo", 2).text(), "T\xE9rm. Controlado");
  d.Click("BtnVacios");
  EXPECT_EQ(Text("TextoBusquedaExperta"), "D:VACIOS");
}

// Editing asks the unsaved-edits question once; with the next answer set to No, the second hit
// still loads on tab 0 and the scope stays off.
TEST_F(SearchTabTest, EditAndScopeAskAboutUnsavedEditsThenLoadTheHit) {
  Expert("T:ZORZALITO$");
  Page(2);
  worksheet::RecordModified = true;
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.Click("BotonEditar");
  EXPECT_EQ(Questions(catalog::kModifiedQuestion), 1);
  EXPECT_EQ(w->SolapadeCatalogacion.tab(), 0);
  EXPECT_EQ(catalog::WorksheetMfn, hits_[1]);
  EXPECT_EQ(Shown(), std::to_string(hits_[1]));
  EXPECT_FALSE(state().worksheetInSearch);

  // The scope switch: the question, then the first hit on the worksheet; the navigation
  // then walks the hits.
  worksheet::RecordModified = true;
  d.ClearMessages();
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.Click("imgAlcance");
  EXPECT_EQ(Questions(catalog::kModifiedQuestion), 1);
  EXPECT_TRUE(state().worksheetInSearch);
  EXPECT_EQ(catalog::WorksheetMfn, hits_[0]);
  EXPECT_EQ(Caption("LabelBus"), "1 de 3");
  EXPECT_EQ(Caption("lblalcance"), "la b\xFAsqueda");
  // With the scope on, the worksheet's navigation walks hits 2 and 3, and LabelBus counts them.
  for (int k : {2, 3}) {
    Click("siguienteMfn");
    EXPECT_EQ(catalog::WorksheetMfn, hits_[k - 1]);
    EXPECT_EQ(Caption("LabelBus"), std::to_string(k) + " de 3");
  }
  Click("PrimerMfn");
  EXPECT_EQ(catalog::WorksheetMfn, hits_[0]);
  // A second click turns the scope off and hides LabelBus.
  d.Click("imgAlcance");
  EXPECT_FALSE(state().worksheetInSearch);
  EXPECT_FALSE(Get("LabelBus").visible());
}

TEST_F(SearchTabTest, FormatCycleBannersLoanStatusAndTheViewer) {
  TypeMfn("99");  // the demo's copy on loan
  EXPECT_NE(Display().find("Prestado hasta "), std::string::npos);
  // The demo is classified with the CDU and says so in its configuration.
  TypeMfn(std::to_string(Store({{245, "10^aClasificado"}, {80, "^a53"}})));
  EXPECT_NE(Display().find("CDU:\t53"), std::string::npos) << Display();
  // Each click of BotonFormato moves to the next format, in the order marc21, isbd, etiq.
  for (const char* format : {"marc21", "isbd", "etiq"}) {
    d.Click("BotonFormato");
    EXPECT_EQ(catalog::FormatoActual, format);
  }
  // A deleted record puts its banner in the RTF text, and the banner stays after the format
  // changes.
  engine::DeleteRecord(engine::BibArea, hits_[0]);
  TypeMfn(std::to_string(hits_[0]));
  EXPECT_EQ(Get("RichDisplay").text_rtf().find("REGISTRO BORRADO") != std::string::npos, true);
  d.Click("BotonFormato");
  EXPECT_NE(Display().find("REGISTRO BORRADO"), std::string::npos);
  d.Click("BotonFormato");  // isbd: the viewer shows no copy lines

  d.SelectTab(w->SolapadeCatalogacion, 0);
  Go(99);
  std::string labelled, dump, caption;
  double grown = 0;
  // The handler runs while the viewer is open modally. It records the caption, the labelled text
  // and the dump after OptionFormato, and the font growth from "mas". It then shrinks the form,
  // and Hide ends the modal.
  d.OnModal("FormVisualizaRegistro", [&](ui::Form& f) {
    caption = f.caption();
    labelled = d.Get("TextoRegistro")->text();
    d.Click("OptionFormato");
    dump = d.Get("TextoDump")->text();
    EXPECT_FALSE(d.Get("TextoRegistro")->visible());
    const double size = d.Get("TextoDump")->font().size;
    d.Click("mas");
    grown = d.Get("TextoDump")->font().size - size;
    f.SetSize(300, 500);
    EXPECT_EQ(d.Get("TextoDump")->width(), 0);
    f.Hide();
  });
  // This click opens the viewer, so the values the handler captured are checked only after it
  // returns.
  d.Click("BtnVerTodos");
  EXPECT_EQ(caption, "Quillor - Visualizaci\xF3n del registro 99");
  EXPECT_EQ(labelled.find("ACCESO:"), std::string::npos);
  EXPECT_NE(labelled.find("Registro 99"), std::string::npos) << labelled;
  EXPECT_NE(dump.find("<859>"), std::string::npos);
  EXPECT_EQ(grown, 1);
}

}  // namespace
}  // namespace quillor::search
