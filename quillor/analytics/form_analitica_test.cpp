// FormAnalitica and its "Proceder": a new analytic of the record shown, the record shown
// made an analytic of another, one of its analytics opened.
#include "engine/messages.h"
#include "quillor/analytics/analytics_test_fixture.h"
#include "ui/backend.h"

namespace quillor::analytics::testing {
namespace {

const std::string kQuestion = catalog::kModifiedQuestion;

TEST_F(AnalyticsTest, DialogShowsTheControlsOfTheOptionChosen) {
  Go(1);
  WithDialog([&](FormAnalitica& f) {
    EXPECT_EQ(f.caption(), "Quillor- Anal\xEDticas");
    EXPECT_TRUE(f.modal());
    EXPECT_EQ(f.left(), 19200 / 2);
    EXPECT_EQ(f.top(), 12000 / 6);
    EXPECT_EQ(f.Option1()[0]->caption(), "Crear una anal\xEDtica de este registro");
    EXPECT_EQ(f.Option1()[1]->caption(), "Transformar este registro en una anal\xEDtica de otro");
    EXPECT_EQ(f.Option1()[2]->caption(), "Ver las anal\xEDticas de este registro");
    EXPECT_EQ(f.LabelMadre.caption(), "Mfn del registro madre");
    EXPECT_EQ(f.Command1.caption(), "Proceder");
    EXPECT_EQ(f.Command2.caption(), "Cancelar");
    struct Case {
      int option;
      bool host_box;
      bool list;
    } cases[] = {{1, true, false}, {2, false, true}, {0, false, false}};
    for (const Case& c : cases) {
      d.Click(*f.Option1()[c.option]);
      EXPECT_EQ(f.LabelMadre.shown(), c.host_box) << c.option;
      EXPECT_EQ(f.TextMadre.shown(), c.host_box) << c.option;
      EXPECT_EQ(f.List1.shown(), c.list) << c.option;
    }
    d.Click(*f.Option1()[1]);
    d.Type(f.TextMadre, "7");
    d.Press(ui::key::kEscape);
    EXPECT_FALSE(f.visible());
  });
  // Opened again: the host's MFN is empty, and the list shows each analytic of the record
  // (demo record 1 is the host of 185 to 187) by its MFN and title.
  WithDialog([&](FormAnalitica& f) {
    EXPECT_EQ(f.TextMadre.text(), "");
    EXPECT_TRUE(f.TextMadre.shown());
    d.Click(*f.Option1()[2]);
    ASSERT_EQ(f.List1.list_count(), 3);
    for (int i = 0; i < 3; ++i) {
      const int32_t mfn = 185 + i;
      EXPECT_EQ(f.List1.list(i), std::to_string(mfn) + " - " + Title(mfn));
    }
    d.Click(f.Command2);
    EXPECT_FALSE(f.visible());
  });
  EXPECT_EQ(WorksheetMfn, 1);
}

// Option 0 on host 10 of a database whose last MFN is 41: the analytic is 42, stored at once
// and listed by its host; it starts grey, without the host's copies, and saves as an analytic.
TEST_F(EmptyLibraryTest, CreatingAnAnalyticStoresItAndListsItInItsHost) {
  for (int n = 1; n <= 41; ++n) {
    if (n != 10) {
      Store({{245, "10^aRegistro " + std::to_string(n)}, {902, "1"}});
      continue;
    }
    Store({{100, "1#^aQuiroga, Horacio"},
           {245, "10^aCuentos^bde la selva"},
           {260, "##^aBuenos Aires^bLosada^c2008"},
           {859, "^a000010^ddomicilio"},
           {859, "^a000011^dsala"},
           {902, "1"}});
  }
  Go(10);
  ASSERT_EQ(w->SolapadeExistencias.tab_count(), 2);
  ASSERT_TRUE(Proceed(FormAnalitica::kCreate));
  EXPECT_EQ(Listed(10), std::vector<std::string>{"42"});
  const Stored made = Read(42);
  EXPECT_EQ(made(773), "  ^tCuentos : de la selva^dBuenos Aires : Losada, 2008");
  EXPECT_EQ(made(901), "10");
  EXPECT_EQ(HostMfn, 10);
  EXPECT_EQ(WorksheetMfn, 42);
  EXPECT_EQ(Shown(), "42");
  EXPECT_TRUE(Grey());
  EXPECT_EQ(w->Find("BotonAnalitica")->caption(), "M");
  EXPECT_EQ(worksheet::WorksheetType, worksheet::kAnalyticsWorksheet);
  EXPECT_FALSE(w->FramedeExistencias.shown());
  EXPECT_EQ(w->SolapadeExistencias.tab_count(), 1);
  EXPECT_EQ(w->Find("EditaInventario")->text(), "");
  EXPECT_EQ(Box("77301t").text(), "Cuentos : de la selva");
  EXPECT_TRUE(worksheet::RecordModified);
  // Completed and saved: an analytic of type 7 without copies.
  d.Type(Box("24501a"), "El loro pelado");
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(), "Registro  42 grabado");
  const Stored saved = Read(42);
  EXPECT_EQ(saved(902), "7");
  EXPECT_EQ(saved(2).substr(6, 2), "aa");
  EXPECT_EQ(saved.count(859), 0);
  EXPECT_EQ(saved(901), "10");
  EXPECT_EQ(saved(773).substr(2), made(773).substr(2));  // with the worksheet's indicators
  EXPECT_EQ(Read(10).count(859), 2);
  EXPECT_EQ(Listed(10), std::vector<std::string>{"42"});
}

// Forwards to the driver's backend and runs `during` once, when the message box `text` opens.
class BackendWithInterruption : public ui::Backend {
 public:
  BackendWithInterruption(ui::HeadlessBackend& inner, std::string text,
                          std::function<void()> during)
      : inner_(inner), text_(std::move(text)), during_(std::move(during)) {}
  ui::MsgAnswer MessageBox(const ui::MessageBoxRequest& request) override {
    if (request.text == text_ && during_) std::exchange(during_, nullptr)();
    return inner_.MessageBox(request);
  }
  void FormLoaded(ui::Form& f) override { inner_.FormLoaded(f); }
  void FormUnloaded(ui::Form& f) override { inner_.FormUnloaded(f); }
  void FormDestroyed(ui::Form& f) override { inner_.FormDestroyed(f); }
  void ShowForm(ui::Form& f) override { inner_.ShowForm(f); }
  void HideForm(ui::Form& f) override { inner_.HideForm(f); }
  void RunModal(ui::Form& f) override { inner_.RunModal(f); }
  void PopupMenu(ui::Form& f, ui::Menu& m) override { inner_.PopupMenu(f, m); }
  std::optional<std::string> InputBox(const ui::InputBoxRequest& r) override {
    return inner_.InputBox(r);
  }
  std::string FileDialog(const ui::FileDialogRequest& r) override { return inner_.FileDialog(r); }
  void ClearClipboard() override { inner_.ClearClipboard(); }
  void SetClipboardText(const std::string& t) override { inner_.SetClipboardText(t); }
  void SetClipboardRtf(const std::string& r, const std::string& p) override {
    inner_.SetClipboardRtf(r, p);
  }
  std::string ClipboardText() override { return inner_.ClipboardText(); }
  std::string ClipboardRtf() override { return inner_.ClipboardRtf(); }
  void SetMousePointer(ui::MousePointer p) override { inner_.SetMousePointer(p); }
  void DoEvents() override { inner_.DoEvents(); }
  ui::Size ScreenSize() override { return inner_.ScreenSize(); }
  long long NowMs() override { return inner_.NowMs(); }

 private:
  ui::HeadlessBackend& inner_;
  std::string text_;
  std::function<void()> during_;
};

// A copy-cataloguing program adds a record while the question about the host's edits is
// open: the host still lists the analytic by the number the analytic has.
TEST_F(EmptyLibraryTest, CreatingAnAnalyticWhileAnotherProgramWritesListsTheRightRecord) {
  for (int n = 1; n <= 12; ++n)
    Store({{245, "10^aRegistro " + std::to_string(n)}, {260, "##^aLugar"}, {902, "1"}});
  int32_t others = 0;
  auto other_program_writes = [&] {
    const int32_t space = IsisSpaNew(engine::EngineApp);
    ASSERT_EQ(IsisSpaMf(space, engine::BibArea.path().c_str()), 0);
    ASSERT_EQ(IsisRecNew(space, 0), 0);
    ASSERT_EQ(IsisRecFieldUpdate(space, 0, "a245|10^aDe otro programa|"), 0);
    ASSERT_EQ(IsisRecWrite(space, 0), 0);
    others = IsisRecMfn(space, 0);
    IsisSpaDelete(space);
  };
  BackendWithInterruption backend(d.backend(), kQuestion, other_program_writes);
  ui::BackendScope scope(backend);
  Go(10);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  ASSERT_TRUE(Proceed(FormAnalitica::kCreate));
  ASSERT_EQ(Questions(kQuestion), 1);
  ASSERT_EQ(others, 13);
  EXPECT_EQ(WorksheetMfn, 14);
  EXPECT_EQ(Listed(10), std::vector<std::string>{"14"});
  EXPECT_EQ(Read(14)(901), "10");
  EXPECT_EQ(Read(13).count(901), 0);
  EXPECT_EQ(Read(13)(245), "10^aDe otro programa");
}

// Option 1 takes a host from 1 to the last MFN other than the record itself; with a good
// one the record, asked about its edits first, becomes an analytic listed by its host, with
// one host entry: the host's.
TEST_F(AnalyticsTest, TransformingChecksTheHostAndLinksBothWays) {
  const int32_t last = engine::LastMfn(engine::BibArea);
  Go(5);
  const Stored before = Read(5);
  for (const std::string& refused :
       {std::string("0"), std::to_string(last + 1), std::string("5"), std::string("letras")}) {
    d.ClearMessages();
    EXPECT_FALSE(Proceed(FormAnalitica::kTransform, refused)) << refused;
    EXPECT_EQ(d.Messages(), std::vector<std::string>{kInvalidHostMessage}) << refused;
  }
  EXPECT_EQ(Read(5).fields, before.fields);
  std::vector<std::string> by_2 = Listed(2);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.ClearMessages();
  ASSERT_TRUE(Proceed(FormAnalitica::kTransform, "2"));
  EXPECT_EQ(d.Messages(),
            (std::vector<std::string>{kQuestion, std::string(kHostChangedMessage) + "2"}));
  const Stored made = Read(5);
  EXPECT_EQ(made(901), "2");
  EXPECT_EQ(made(902), "7");
  ASSERT_EQ(made.count(773), 1);
  EXPECT_EQ(made(773), EntryOf(2));
  by_2.push_back("5");
  EXPECT_EQ(Listed(2), by_2);
  // The worksheet shows the record as stored, an analytic; a save keeps its host entry.
  EXPECT_FALSE(worksheet::RecordModified);
  EXPECT_EQ(Box("24501a").text(), Title(5));
  EXPECT_TRUE(Grey());
  EXPECT_EQ(Box("77301t").text(), Title(2));
  Click("grabarRegistro");
  EXPECT_EQ(Read(5)(773).substr(2), EntryOf(2).substr(2));
  EXPECT_EQ(Read(5)(901), "2");
  // A record with a host entry of its own keeps one: the new host's.
  const int32_t part = Store({{245, "10^aParte"}, {773, "  ^tOtra obra^d"}, {902, "1"}});
  Go(part);
  ASSERT_TRUE(Proceed(FormAnalitica::kTransform, "3"));
  const Stored moved = Read(part);
  ASSERT_EQ(moved.count(773), 1);
  EXPECT_EQ(moved(773), EntryOf(3));
  EXPECT_EQ(Listed(3).back(), std::to_string(part));
}

// Option 2 opens the analytic chosen, after the question about the record's edits; a save
// that fails keeps the record and the dialog.
TEST_F(AnalyticsTest, OpeningAnAnalyticAsksFirstAndStopsWhenTheSaveFails) {
  Go(1);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kNo);
  ASSERT_FALSE(Proceed(FormAnalitica::kList));  // nothing chosen: nothing happens
  EXPECT_EQ(Questions(kQuestion), 0);
  EXPECT_TRUE(Proceed(FormAnalitica::kList, "", 1));
  EXPECT_EQ(Questions(kQuestion), 1);
  EXPECT_EQ(WorksheetMfn, 186);
  EXPECT_EQ(Shown(), "186");
  EXPECT_TRUE(Grey());
  // Another desk holds the host: its save is refused, and the worksheet stays on it.
  const int32_t other = IsisSpaNew(engine::EngineApp);
  ASSERT_EQ(IsisSpaMf(other, engine::BibArea.path().c_str()), 0);
  ASSERT_EQ(IsisRecLock(other, 1), 0);
  Go(1);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.ClearMessages();
  EXPECT_FALSE(Proceed(FormAnalitica::kList, "", 0));
  EXPECT_EQ(d.Messages(), (std::vector<std::string>{kQuestion, engine::kRecordInUseMessage}));
  EXPECT_EQ(WorksheetMfn, 1);
  EXPECT_TRUE(worksheet::RecordModified);
  IsisSpaDelete(other);
}

}  // namespace
}  // namespace quillor::analytics::testing
