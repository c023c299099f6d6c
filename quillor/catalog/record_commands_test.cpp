// Loading records, the record commands and the navigation, with the question about unsaved
// edits before any record is left.
#include "engine/messages.h"
#include "quillor/catalog/catalog_test_fixture.h"

namespace quillor::catalog::testing {
namespace {

class CommandsTest : public CatalogTest {
 protected:
  ui::Control& Option(int i) { return *w->OptionSoporte()[i]; }
  // Types into the worksheet so that the record counts as modified.
  void Modify() {
    d.Type(Box("24501a"), " (bis)");
    ASSERT_TRUE(worksheet::RecordModified);
  }
  int Tabs() { return w->SolapadeExistencias.tab_count(); }
};

TEST_F(CommandsTest, LoadingPicksTheWorksheetButtonAndMarksOfTheRecord) {
  const int32_t plain = Store({{245, "10^aSin tipo"}});
  const int32_t normas = Store({{902, "8"}, {245, "10^aNorma"}});
  const int32_t map = Store({{902, "3"}, {245, "10^aAtlas"}});
  const int32_t analytic =
      Store({{902, "7"}, {901, std::to_string(map)}, {245, "10^aCap\xEDtulo"}});
  const int32_t odd = Store({{902, "2"}, {901, std::to_string(map)}, {245, "10^aParte"}});
  struct Case {
    int32_t mfn;
    int pressed;  // OptionSoporte
    int sheet;    // WorksheetType
    bool grey;
  } cases[] = {
      {plain, 0, 1, false},
      {normas, 7, 8, false},
      {analytic, 2, 7, true},
      {odd, 1, 7, true},
  };
  for (const Case& c : cases) {
    d.ClearMessages();
    Go(c.mfn);
    EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
    EXPECT_EQ(Option(c.pressed).value(), 1) << c.mfn;
    EXPECT_EQ(worksheet::WorksheetType, c.sheet) << c.mfn;
    EXPECT_EQ(w->Find("BotonAnalitica")->caption(), c.grey ? "M" : "A") << c.mfn;
    EXPECT_EQ(w->Fields.back_color() == ui::Color(142, 142, 142), c.grey) << c.mfn;
    EXPECT_EQ(w->FramedeExistencias.visible(), !c.grey) << c.mfn;
    EXPECT_FALSE(worksheet::RecordModified);
  }
}

TEST_F(CommandsTest, LoadingFillsCopiesCataloguersAndTheDeletedMark) {
  const int32_t three = Store({{245, "10^aX"},
                               {859, "^a000101^ddomicilio"},
                               {859, "^a000102^c2"},
                               {859, "^a000103"},
                               {959, "  ^eana^f20200101"},
                               {959, "  ^eluis^f20210202"}});
  const int32_t none = Store({{245, "10^aY"}});
  Go(three);
  ASSERT_EQ(Tabs(), 3);
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(w->SolapadeExistencias.tab_caption(k), " " + std::to_string(k + 1));
  EXPECT_EQ(w->Find("EditaInventario")->text(), "000101");
  EXPECT_EQ(w->Find("Elige_Disponibilidad")->text(), "domicilio");
  ASSERT_EQ(w->ListaOperadores.list_count(), 2);
  EXPECT_EQ(w->ListaOperadores.list(0), "ana - 20200101");
  EXPECT_EQ(w->ListaOperadores.list(1), "luis - 20210202");
  // A record without copies shows one empty copy, and saves none.
  Go(none);
  EXPECT_EQ(Tabs(), 1);
  EXPECT_EQ(w->Find("EditaInventario")->text(), "");
  EXPECT_EQ(w->Find("Elige_Disponibilidad")->text(), "");
  Click("grabarRegistro");
  EXPECT_EQ(Read(none).count(859), 0);
  // A deleted record loads whole, with the label.
  engine::DeleteRecord(engine::BibArea, three);
  Go(three);
  EXPECT_TRUE(w->Find("lblBorrado")->shown());
  EXPECT_EQ(Box("24501a").text(), "X");
}

TEST_F(CommandsTest, NavigationOverTheDatabase) {
  const int32_t n = engine::LastMfn(engine::BibArea);
  Go(1);
  Modify();
  Click("AnteriorMfn");  // on MFN 1: nothing, not even the question
  EXPECT_TRUE(d.Messages().empty());
  d.AnswerNext(ui::MsgAnswer::kNo);
  Click("siguienteMfn");
  EXPECT_EQ(d.LastMessage(), kModifiedQuestion);
  EXPECT_EQ(WorksheetMfn, 2);
  Click("UltimoMfn");
  EXPECT_EQ(WorksheetMfn, n);
  EXPECT_FALSE(w->Find("siguienteMfn")->enabled());
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.Click(*w->Find("siguienteMfn")->container());  // disabled: a click reaches nothing
  EXPECT_EQ(WorksheetMfn, n);
  Click("PrimerMfn");
  EXPECT_EQ(Shown(), "1");
  EXPECT_FALSE(w->Find("AnteriorMfn")->enabled());
}

TEST_F(CommandsTest, LastRecordReloadsOnNextAfterTheQuestion) {
  const int32_t n = engine::LastMfn(engine::BibArea);
  Go(n - 1);
  Click("siguienteMfn");
  EXPECT_EQ(WorksheetMfn, n);
  w->Find("siguienteMfn")->SetEnabled(true);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  Click("siguienteMfn");
  EXPECT_EQ(d.LastMessage(), kModifiedQuestion);
  EXPECT_EQ(WorksheetMfn, n);
  EXPECT_FALSE(worksheet::RecordModified);  // reloaded
}

TEST_F(CommandsTest, TheMfnBoxAsksFirstAndKeepsItsNumbersInRange) {
  const int32_t n = engine::LastMfn(engine::BibArea);
  struct Case {
    std::string typed;
    int32_t loaded;
    std::string shown;
  } cases[] = {
      {"0", 1, "1"},
      {"-5", 1, "1"},
      {"abc", 1, "1"},
      {"7", 7, " 7"},
      {std::to_string(n + 50), n, std::to_string(n)},
  };
  for (const Case& c : cases) {
    Go(c.loaded == 1 ? 2 : 1);
    d.Paste(*w->Find("MuestraMfn"), c.typed);
    d.Press(*w->Find("MuestraMfn"), ui::key::kReturn);
    EXPECT_EQ(WorksheetMfn, c.loaded) << c.typed;
    EXPECT_EQ(Shown(), c.shown) << c.typed;
  }
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.Press(*w->Find("MuestraMfn"), '5');
  EXPECT_EQ(d.LastMessage(), kModifiedQuestion);
}

TEST_F(CommandsTest, NavigationOverTheHitsOfASearch) {
  w->search_scope = {true, {4, 9, 12}, 3};
  Click("PrimerMfn");
  EXPECT_EQ(w->Find("LabelBus")->caption(), "1 de 3");
  EXPECT_EQ(WorksheetMfn, 4);
  EXPECT_TRUE(w->Find("siguienteMfn")->enabled());
  Click("UltimoMfn");
  EXPECT_EQ(w->Find("LabelBus")->caption(), "3 de 3");
  EXPECT_EQ(WorksheetMfn, 12);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  Click("siguienteMfn");
  EXPECT_EQ(d.LastMessage(), kModifiedQuestion);
  EXPECT_EQ(w->Find("LabelBus")->caption(), "3 de 3");
  EXPECT_EQ(Shown(), "12");
  d.AnswerNext(ui::MsgAnswer::kNo);
  Click("AnteriorMfn");
  EXPECT_EQ(WorksheetMfn, 9);
  EXPECT_EQ(w->Find("LabelBus")->caption(), "2 de 3");
  EXPECT_TRUE(w->Find("AnteriorMfn")->enabled());
}

// After Yes at the question a save that fails stops the command: no edit is lost.
TEST_F(CommandsTest, FailedSaveAtTheQuestionStopsTheCommand) {
  Go(7);
  d.Paste(Box("24501a"), std::string(7000, 'x'));
  for (const char* tag : {"10001a", "26001a", "65001a", "50001a"})
    if (HasTagged("TextoCampo", tag)) d.Paste(Box(tag), std::string(7000, 'y'));
  struct Command {
    const char* button;
  } commands[] = {{"siguienteMfn"}, {"PrimerMfn"}, {"UltimoMfn"}, {"Command1"}};
  for (const Command& c : commands) {
    d.AnswerNext(ui::MsgAnswer::kYes);
    Click(c.button);
    EXPECT_EQ(WorksheetMfn, 7) << c.button;
    EXPECT_EQ(Box("24501a").text().size(), 7000u) << c.button;
  }
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.Click(Option(3));  // "Revistas"
  EXPECT_EQ(worksheet::WorksheetType, 1);
  EXPECT_EQ(Option(0).value(), 1);
  EXPECT_EQ(Box("24501a").text().size(), 7000u);
}

// A new record after a No is prepared without asking again for the "Libros" button.
TEST_F(CommandsTest, NewRecordAsksOnce) {
  Go(3);
  Modify();
  d.ClearMessages();
  d.AnswerNext(ui::MsgAnswer::kNo);
  Click("Command1");
  EXPECT_EQ(Questions(kModifiedQuestion), 1);
  EXPECT_TRUE(editor().new_record());
}

TEST_F(CommandsTest, MaterialButtonAsksThenRebuildsFromTheStoredRecord) {
  Go(3);
  const std::string title = Box("24501a").text();
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.Click(Option(3));
  EXPECT_EQ(d.LastMessage(), kModifiedQuestion);
  EXPECT_EQ(worksheet::WorksheetType, 4);
  EXPECT_EQ(Box("24501a").text(), title);
  // Yes saves the edit first; the chosen button stays pressed over its worksheet.
  Modify();
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.Click(Option(1));
  EXPECT_EQ(d.LastMessage(), "Registro  3 grabado");
  EXPECT_EQ(worksheet::WorksheetType, 2);
  EXPECT_EQ(Option(1).value(), 1);
  EXPECT_EQ(Read(3)(902), "4");
}

// A new record after an analytic is no analytic: it is saved without tag 901.
TEST_F(CommandsTest, NewRecordClearsTheAnalyticMarks) {
  const int32_t host = Store({{902, "1"}, {245, "10^aLibro"}});
  const int32_t part = Store({{902, "7"}, {901, std::to_string(host)}, {245, "10^aCap"}});
  Go(part);
  HostMfn = host;
  Click("Command1");
  EXPECT_EQ(w->Find("BotonAnalitica")->caption(), "A");
  d.Type(Box("24501a"), "Otro");
  Click("grabarRegistro");
  EXPECT_EQ(Read(WorksheetMfn).count(901), 0);
}

TEST_F(CommandsTest, DuplicateTakesTheFieldsButNotTheCopiesNorTheHistory) {
  const int32_t host = Store({{902, "1"}, {245, "10^aLibro"}});
  const int32_t other_host = Store({{902, "1"}, {245, "10^aOtro"}});
  const int32_t original = Store({{245, "10^aCuentos"},
                                  {650, "#4^aCuentos"},
                                  {859, "^a000201"},
                                  {859, "^a000202"},
                                  {959, "  ^eluis^f20200101"},
                                  {902, "1"}});
  const int32_t part = Store({{902, "7"}, {901, std::to_string(host)}, {245, "10^aCap"}});
  Go(original);
  Click("DuplicarRegistro");
  const int32_t copy = WorksheetMfn;
  EXPECT_EQ(d.LastMessage(), "Registro duplicado. Nuevo MFN: " + std::to_string(copy));
  const Stored r = Read(copy);
  EXPECT_EQ(r(245).substr(2), "^aCuentos");
  EXPECT_EQ(r(650), Read(original)(650));
  EXPECT_EQ(r.count(859), 0);
  EXPECT_EQ(r.count(959), 1);
  EXPECT_EQ(r(1), "QRB" + std::string(6 - std::to_string(copy).size(), '0') + std::to_string(copy));
  // An analytic's copy belongs to the analytic's own host.
  HostMfn = other_host;
  Go(part);
  Click("DuplicarRegistro");
  EXPECT_EQ(Read(WorksheetMfn)(901), std::to_string(host));
}

// Delete and undo act on the worksheet's record, whatever other parts of the program read.
TEST_F(CommandsTest, DeleteAndUndoActOnTheWorksheetsRecord) {
  Go(6);
  const std::string title = Box("24501a").text();
  Modify();
  engine::ReadRecord(engine::BibArea, 8);
  engine::CurrentMfn = 8;
  Click("AnularCambios");
  EXPECT_EQ(WorksheetMfn, 6);
  EXPECT_EQ(Box("24501a").text(), title);
  engine::CurrentMfn = 8;
  d.AnswerNext(ui::MsgAnswer::kYes);
  Click("BorrarRegistro");
  EXPECT_TRUE(Read(6).deleted);
  EXPECT_FALSE(Read(8).deleted);
}

// A new record lives in the buffer under its reserved MFN until saved: other tabs and
// reads do not lose it, undo shows it empty, delete says it was never saved.
TEST_F(CommandsTest, NewRecordSurvivesOtherReadsAndSavesAtItsMfn) {
  Click("Command1");
  const int32_t mfn = WorksheetMfn;
  d.Type(Box("24501a"), "Nuevo");
  d.SelectTab(w->SolapadeCatalogacion, 1);
  engine::ReadRecord(engine::BibArea, 2);
  d.SelectTab(w->SolapadeCatalogacion, 0);
  EXPECT_EQ(engine::RecordMfn(engine::BibArea), mfn);
  Click("BorrarRegistro");
  EXPECT_EQ(d.LastMessage(), kNotYetSavedMessage);
  engine::ReadRecord(engine::BibArea, 2);  // a pick list, say
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(), "Registro  " + std::to_string(mfn) + " grabado");
  EXPECT_EQ(Read(mfn)(245).substr(2), "^aNuevo");
  EXPECT_EQ(Box("24501a").text(), "Nuevo");
  EXPECT_EQ(engine::LastMfn(engine::BibArea), mfn);

  Click("Command1");
  const int32_t second = WorksheetMfn;
  d.Type(Box("24501a"), "Borrador");
  Click("AnularCambios");
  EXPECT_EQ(WorksheetMfn, second);
  EXPECT_EQ(Box("24501a").text(), "");
  EXPECT_FALSE(Read(second).exists);
}

// A new record whose reservation went with the engine (an operator change restarts it) is
// never written under another MFN.
TEST_F(CommandsTest, NewRecordWithoutItsReservationIsNotWrittenElsewhere) {
  Click("Command1");
  d.Type(Box("24501a"), "Hu\xE9rfano");
  d.OnModal("FClaves", [this](ui::Form&) { d.Type("clave", "ana\r"); });
  w->ChangeOperator();
  const int32_t last = engine::LastMfn(engine::BibArea);
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.ClickMenu("mnuCatalogacion");
  EXPECT_EQ(d.LastMessage().rfind("No se pudo grabar el registro.", 0), 0u) << d.LastMessage();
  EXPECT_EQ(engine::LastMfn(engine::BibArea), last);
  EXPECT_EQ(Box("24501a").text(), "Hu\xE9rfano");
}

// A record another desk edits is shown, but not saved over the other desk's work.
TEST_F(CommandsTest, RecordLockedElsewhereIsShownButNotSaved) {
  const int32_t other = IsisSpaNew(engine::EngineApp);
  ASSERT_EQ(IsisSpaMf(other, engine::BibArea.path().c_str()), 0);
  ASSERT_EQ(IsisRecLock(other, 9), 0);
  Go(9);
  EXPECT_EQ(d.LastMessage(), engine::kRecordInUseMessage);
  const Stored before = Read(9);
  Modify();
  d.ClearMessages();
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(), engine::kRecordInUseMessage);
  EXPECT_EQ(Read(9).fields, before.fields);
  IsisSpaDelete(other);
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(), "Registro  9 grabado");
}

// Leaving the program asks about the modified record, and a Yes saves it.
TEST_F(CommandsTest, ExitAsksAboutTheModifiedRecord) {
  Go(4);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kYes);
  w->Unload();
  EXPECT_EQ(d.Messages()[d.Messages().size() - 2], kModifiedQuestion);
  EXPECT_EQ(d.LastMessage(), "Registro  4 grabado");
  const std::string log = Log();
  EXPECT_NE(log.find(" (bis)", log.find("<registro nro=4>")), std::string::npos);
  w.reset();
}

}  // namespace
}  // namespace quillor::catalog::testing
