// BotonAnalitica on an analytic ("M"): to its host, or another host for it; and the host
// summary shown while the mouse passes over it.
#include "quillor/analytics/analytics_test_fixture.h"

namespace quillor::analytics::testing {
namespace {

const std::string kQuestion = catalog::kModifiedQuestion;

// Demo record 185 is an analytic of record 1, a book.
TEST_F(AnalyticsTest, DemoAnalyticLoadsGreyOnItsWorksheetWithItsHostsTypePressed) {
  Go(185);
  EXPECT_EQ(worksheet::WorksheetType, worksheet::kAnalyticsWorksheet);
  EXPECT_EQ(w->OptionSoporte()[0]->value(), 1);  // "Libros", the host's type
  EXPECT_EQ(w->Find("BotonAnalitica")->caption(), "M");
  EXPECT_TRUE(w->Find("BotonAnalitica")->usable());
  EXPECT_TRUE(Grey());
  EXPECT_FALSE(w->FramedeExistencias.shown());
  EXPECT_TRUE(HasTagged("TextoCampo", "77301t"));
}

TEST_F(AnalyticsTest, YesOpensTheHostAfterTheQuestionAboutEdits) {
  Go(185);
  Modify();
  d.AnswerNext(ui::MsgAnswer::kYes);  // edit the host
  d.AnswerNext(ui::MsgAnswer::kNo);   // the edits are not saved
  d.ClearMessages();
  Click("BotonAnalitica");
  ASSERT_EQ(d.Messages(), (std::vector<std::string>{kEditHostQuestion, kQuestion}));
  EXPECT_EQ(d.backend().messages()[0].request.title, kAnalyticsTitle);
  EXPECT_EQ(WorksheetMfn, 1);
  EXPECT_EQ(engine::CurrentMfn, 1);
  EXPECT_EQ(Shown(), "1");
  EXPECT_EQ(w->Find("BotonAnalitica")->caption(), "A");
  EXPECT_EQ(w->Find("BotonAnalitica")->tool_tip(), "Crear una anal\xEDtica de este registro");
  EXPECT_FALSE(Grey());
  EXPECT_TRUE(w->FramedeExistencias.shown());
  EXPECT_EQ(Title(185).find("(bis)"), std::string::npos);  // the edits were dropped
}

// "cambiar": answers that are no number are asked again, numbers that name no possible host
// are refused, an empty answer changes nothing.
TEST_F(AnalyticsTest, ChangingTheHostAsksUntilAValidNumberOrNothing) {
  const int32_t last = engine::LastMfn(engine::BibArea);
  Go(185);
  const Stored before = Read(185);
  const std::vector<std::string> listed_by_1 = Listed(1);
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.AnswerNext(ui::MsgAnswer::kYes);
  for (const std::string& answer :
       {std::string("letras"), std::string("0"), std::to_string(last + 1), std::string("185"),
        std::string("-3"), std::string("")})
    d.InputNext(answer);
  d.ClearMessages();
  Click("BotonAnalitica");
  EXPECT_EQ(d.Messages(),
            (std::vector<std::string>{kEditHostQuestion, kChangeHostQuestion, kInvalidHostMessage,
                                      kInvalidHostMessage, kInvalidHostMessage}));
  EXPECT_EQ(d.backend().messages()[1].request.title, kAnalyticsTitle);
  const std::vector<ui::ShownInputBox>& boxes = d.backend().input_boxes();
  ASSERT_EQ(boxes.size(), 6u);
  EXPECT_EQ(boxes[0].request.prompt, kHostPrompt);
  EXPECT_EQ(boxes[0].request.title, kHostPromptTitle);
  EXPECT_EQ(boxes[0].request.position, (ui::Point{400, 400}));
  EXPECT_EQ(Read(185).fields, before.fields);
  EXPECT_EQ(Listed(1), listed_by_1);
  // No at the second question does nothing either.
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.AnswerNext(ui::MsgAnswer::kNo);
  Click("BotonAnalitica");
  EXPECT_EQ(d.backend().input_boxes().size(), 6u);
  EXPECT_EQ(Read(185).fields, before.fields);
}

// A valid host: the analytic leaves its old host's list for the new one's, and its host
// entry is the new host's, on disk and on the worksheet.
TEST_F(AnalyticsTest, ChangingTheHostMovesTheLinks) {
  std::vector<std::string> by_3 = Listed(3);
  Go(187);
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.AnswerNext(ui::MsgAnswer::kYes);
  d.InputNext("3");
  Click("BotonAnalitica");
  EXPECT_EQ(d.LastMessage(), std::string(kHostChangedMessage) + "3");
  const Stored moved = Read(187);
  EXPECT_EQ(moved(901), "3");
  ASSERT_EQ(moved.count(773), 1);
  EXPECT_EQ(moved(773), EntryOf(3));
  EXPECT_EQ(Listed(1), (std::vector<std::string>{"185", "186"}));
  by_3.push_back("187");
  EXPECT_EQ(Listed(3), by_3);
  EXPECT_EQ(HostMfn, 3);
  EXPECT_EQ(Box("77301t").text(), Title(3));
  EXPECT_FALSE(worksheet::RecordModified);
}

// The summary: the host's main entry, title and inventory numbers, for one second of the
// clock; nothing over "A".
TEST_F(AnalyticsTest, HostSummaryShowsForOneSecond) {
  ui::Control& summary = w->TxtMadre;
  EXPECT_EQ(summary.kind(), ui::ControlKind::kTextBox);
  EXPECT_TRUE(summary.locked());
  EXPECT_TRUE(summary.multi_line());
  EXPECT_EQ(summary.back_color(), ui::Color(255, 255, 192));
  const int32_t corporate = Store({{110,
                                    "2#^aMinisterio de Educaci\xF3"
                                    "n"},
                                   {245,
                                    "10^aGu\xED"
                                    "a docente"},
                                   {859, "^a000901"},
                                   {859, "^a000902"},
                                   {902, "1"}});
  const int32_t no_copies = Store({{100,
                                    "1#^aWalsh, Mar\xED"
                                    "a Elena"},
                                   {245, "10^aCanciones"}});
  struct Case {
    int32_t host;
    std::string text;
  } cases[] = {
      {1, "Quiroga, Horacio: Cuentos de la selva. inv: 000001; 000002; 000003; 000004; "},
      {corporate,
       "Ministerio de Educaci\xF3"
       "n: Gu\xED"
       "a docente. inv: 000901; 000902; "},
      {no_copies,
       "Walsh, Mar\xED"
       "a Elena: Canciones"},
  };
  for (const Case& c : cases) {
    const int32_t part = Store({{245, "10^aParte"}, {901, std::to_string(c.host)}, {902, "7"}});
    Go(part);
    d.MouseMove(*w->Find("BotonAnalitica"));
    EXPECT_TRUE(summary.shown()) << c.host;
    EXPECT_EQ(summary.text(), c.text);
    d.AdvanceTime(999);
    EXPECT_TRUE(summary.shown()) << c.host;
    d.AdvanceTime(1);
    EXPECT_FALSE(summary.shown()) << c.host;
    EXPECT_FALSE(w->Timer1.enabled());
  }
  Go(1);
  d.MouseMove(*w->Find("BotonAnalitica"));
  EXPECT_FALSE(summary.shown());
}

}  // namespace
}  // namespace quillor::analytics::testing
