// The worksheet's layout on demo record 99 ("libros"): places, tags and texts of the rows,
// rows added and removed, scrolling.
#include <gtest/gtest.h>

#include <cmath>

#include "quillor/worksheet/worksheet_test_fixture.h"

namespace quillor::worksheet {
namespace {

using testing::WorksheetTest;

// Every layout test starts from record 99 on the worksheet, built with ArmaHoja from scratch.
class LayoutTest : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    ShowRecord(99);
  }
  // Answers the question of a click on the subfield row `tag`'s label.
  void RemoveRow(const std::string& tag, ui::MsgAnswer answer = ui::MsgAnswer::kYes) {
    // The answer is queued before the click, because the click on the label asks whether to remove
    // the subfield.
    d.AnswerNext(answer);
    d.Click(Tagged("Labelsubcampo", tag));
  }
};

// The first fields of the book worksheet: 008 and 009 (list-valued subfield a), 080 with a
// value, 082 and 100 empty, 110 with its indicator list and two subfields.
TEST_F(LayoutTest, RowsOfTheFirstFieldsSitAtTheirPlacesWithTheirTagsAndTexts) {
  struct Row {
    const char* array;
    int element;
    const char* tag;
    const char* text;  // caption of labels, text of boxes and lists
    int left;
    int top;
  };
  // A field with one stored row spans 1010 twips to the next header. For example, 009's header is
  // at 1210 and 020's is at 2220. An empty field spans 1470: 020 at 2220 and 080 at 3690.
  const Row rows[] = {
      {"labelcampo", 1, "", "008 - Idioma", 120, 200},
      {"ComboSubcampos", 1, "00801", "", 120, 650},
      {"Labelsubcampo", 1, "00801a", "^aIdioma", 2565, 650},
      {"ComboCampo", 1, "00801a", "espa\xF1ol", 5160, 650},
      {"labelcampo", 2, "", "009 - Pa\xEDs de publicaci\xF3n", 120, 1210},
      {"ComboCampo", 2, "00901a", "ag Argentina", 5160, 1660},
      {"labelcampo", 3, "", "020 - ISBN", 120, 2220},
      {"Labelsubcampo", 3, "02001a", "^aISBN", 2565, 2670},
      {"TextoCampo", 3, "02001a", "", 5160, 2670},
      {"labelcampo", 4, "", "080 - Clasificaci\xF3n Decimal Universal (CDU)", 120, 3690},
      {"TextoCampo", 4, "08001a", "37.016:51", 5160, 4140},
      {"labelcampo", 5, "", "082 - Clasificaci\xF3n Decimal Dewey (CDD)", 120, 4700},
      {"TextoCampo", 5, "08201a", "", 5160, 5150},
      {"labelcampo", 6, "", "100 - Autor personal", 120, 6170},
      {"TextoCampo", 6, "10001a", "", 5160, 6620},
      {"labelcampo", 7, "", "110 - Autor institucional", 120, 7640},
      {"ComboIndicador1", 7, "110", "2 Nombre en orden directo", 5040, 7640},
      {"btnayuda", 7, "", "?", 9960, 7640},
      {"botonNuevaOcurrencia", 7, "", "+", 10320, 7640},
      {"ComboSubcampos", 7, "11001", "", 120, 8090},
      {"Labelsubcampo", 7, "11001a", "^aEntidad", 2565, 8090},
      {"TextoCampo", 7, "11001a", "Argentina", 5160, 8090},
      {"Labelsubcampo", 8, "11001b", "^bUnidad subordinada", 2565, 8450},
      {"TextoCampo", 8, "11001b", "Ministerio de Educaci\xF3n", 5160, 8450},
      {"labelcampo", 8, "", "111 - Congreso o reuni\xF3n", 120, 9010},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.array) + "(" + std::to_string(r.element) + ")");
    const ui::Control* c = Array(r.array)[r.element];
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tag(), r.tag);
    // An empty text skips the text check. Tag, place and visibility are still checked.
    if (*r.text) {
      EXPECT_EQ(c->text(), r.text);
    }
    EXPECT_EQ(c->left(), r.left);
    EXPECT_EQ(c->top(), r.top);
    EXPECT_TRUE(c->visible());
  }
  // 008 repeats nowhere: its "+" is disabled; 110's indicator list shows its stored "2".
  EXPECT_FALSE(Array("botonNuevaOcurrencia")[1]->enabled());
  // 110's indicator list holds three values. Entry 1 of its selector is the second subfield, ^b.
  EXPECT_EQ(Array("ComboIndicador1")[7]->list_count(), 3);
  EXPECT_EQ(Array("ComboSubcampos")[7]->list(1), "^bUnidad subordinada");
  // Rows copy the look of their array's element 0.
  EXPECT_EQ(Array("Labelsubcampo")[7]->width(), 2475);
  EXPECT_EQ(Array("TextoCampo")[7]->width(), Array("TextoCampo")[0]->width());
  EXPECT_EQ(Array("labelcampo")[7]->back_color(), ColorDeCampo(2));
}

TEST_F(LayoutTest, AStoredSubfieldWithoutDefinitionKeepsItsValueUnderAnEmptyLabel) {
  // A ^q that 500 does not define is stored, and the sheet is rebuilt as worksheet type 1.
  engine::AddField(engine::BibArea, "500", "##^aIncluye glosario^qsin definici\xF3n");
  w->worksheet().ArmaHoja(1);
  EXPECT_EQ(Tagged("Labelsubcampo", "50001q").caption(), "");
  EXPECT_EQ(Tagged("TextoCampo", "50001q").text(), "sin definici\xF3n");
  // The undefined row follows ^a one kRowStep (360) lower.
  EXPECT_EQ(Tagged("TextoCampo", "50001q").top(), Tagged("TextoCampo", "50001a").top() + 360);
}

TEST_F(LayoutTest, TheScrollMaximumComesFromTheLastHeaderOnASheetThatReachesIt) {
  ui::ControlArray& headers = Array("labelcampo");
  // A header's top is y0 + 200 and layout_y_ ends at y0 + 1110, so the last header's top gives the
  // final layout_y_.
  const int layout_y = headers[headers.UBound()]->top() - 200 + 1110;
  // nearbyint in the default rounding mode rounds halves to even, as UnitsRoundedHalfToEven does.
  EXPECT_EQ(w->ScrollCampos.max(), static_cast<int>(std::nearbyint(layout_y / 600.0)));
  EXPECT_EQ(w->ScrollCampos.min(), 1);
}

TEST_F(LayoutTest, StoredOccurrencesFollowEachOtherWithTheirSelectorsAndLines) {
  // The occurrences' boxes are 560 apart: 200 for the occurrence plus the 360 row step.
  const int header = Header("650").top();
  struct Occurrence {
    const char* tag;
    const char* text;
    int row;  // below the header
  };
  const Occurrence occurrences[] = {
      {"65001", "Matem\xE1tica", 450},
      {"65002", "Did\xE1\x63tica", 1010},
      {"65003", "Ense\xF1\x61nza primaria", 1570},
  };
  for (const Occurrence& o : occurrences) {
    SCOPED_TRACE(o.tag);
    const ui::Control& box = Tagged("TextoCampo", std::string(o.tag) + "a");
    EXPECT_EQ(box.text(), o.text);
    EXPECT_EQ(box.top(), header + o.row);
    const bool first = std::string(o.tag) == "65001";
    // The first occurrence's selector shares its row's top. Later selectors sit 20 above their box
    // and their lines sit 70 above.
    EXPECT_EQ(Tagged("ComboSubcampos", o.tag).top(), header + o.row - (first ? 0 : 20));
    EXPECT_EQ(HasTagged("LineaOcu", o.tag), !first);
    if (!first) {
      const ui::Control& line = Tagged("LineaOcu", o.tag);
      EXPECT_EQ(line.y1(), header + o.row - 70);
      EXPECT_EQ(line.y2(), line.y1());
      EXPECT_EQ(line.x1(), 120);
      EXPECT_EQ(line.x2(), 10920);
      EXPECT_EQ(line.border_color(), ui::Rgb(192, 0, 0));
    }
  }
  // The next field's header is 560 below the last row.
  EXPECT_EQ(Header("651").top(), header + 1570 + 560);
}

TEST_F(LayoutTest, TheScrollRangeReachesTheLowestRowAfterOccurrencesAreAdded) {
  ui::Control& bar = w->ScrollCampos;
  const int part_maximum = bar.max();
  // Occurrences added at the end of the last field go below the last header's reach.
  ui::ControlArray& boxes = Array("TextoCampo");
  // Lines loaded from here on have higher element numbers, so they are the new occurrences' lines.
  const int stored_lines = Array("LineaOcu").UBound();
  // F7 only adds an occurrence after a box with content. Typing first makes each press add one
  // more occurrence at the end of the last field.
  for (int i = 0; i < 20; ++i) {
    d.Type(*boxes[boxes.UBound()], "T\xEDtulo");
    d.Press(*boxes[boxes.UBound()], ui::key::kF7);
  }
  EXPECT_GT(bar.max(), part_maximum);
  // Each new occurrence's line stays 80 above its selector, however far its row scrolled.
  for (ui::Control* line : Array("LineaOcu").Elements())
    if (line->index() > stored_lines) {
      EXPECT_EQ(line->y1(), Tagged("ComboSubcampos", line->tag()).top() - 80) << line->tag();
    }
  // At the maximum, the lowest box's bottom must fit the frame and be less than one unit from its
  // bottom edge.
  d.Scroll(bar, bar.max());
  int lowest = 0;
  for (ui::Control* c : boxes.Elements())
    if (!c->design_time()) lowest = std::max(lowest, c->top() + c->height());
  EXPECT_LE(lowest, w->Fields.height());
  EXPECT_GT(lowest, w->Fields.height() - kScrollUnit);
}

TEST_F(LayoutTest, AddingASubfieldPushesTheRowsBelowDown) {
  const auto before = Tops();
  // Element 8 of TextoCampo is 11001b, the last row of 110's first occurrence.
  const int last_row = before.at({"TextoCampo", 8});  // 11001b
  d.Choose(Tagged("ComboSubcampos", "11001"), "^cSede");
  const ui::Control& box = Tagged("TextoCampo", "11001c");
  EXPECT_EQ(Tops().at({"TextoCampo", box.index()}), last_row + 360);
  EXPECT_TRUE(box.has_focus());
  // The new label carries the occurrence tag "11001", while its box carries "11001c".
  EXPECT_EQ(Array("Labelsubcampo")[box.index()]->tag(), "11001");
  EXPECT_EQ(Array("Labelsubcampo")[box.index()]->caption(), "^cSede");
  // Adding an empty subfield does not mark the record.
  EXPECT_FALSE(RecordModified);
  // Tab reaches it from the occurrence's last row; the window's order keeps it last.
  EXPECT_EQ(box.tab_index(), Tagged("TextoCampo", "11001b").tab_index() + 1);
  EXPECT_EQ(w->controls().back(), Array("Labelsubcampo")[box.index()]);
  d.Focus(Tagged("TextoCampo", "11001b"));
  d.Press(ui::key::kTab);
  EXPECT_EQ(w->active_control(), &box);
  for (const auto& [key, top] : Tops()) {
    if (!before.count(key)) continue;
    SCOPED_TRACE(key.first + "(" + std::to_string(key.second) + ")");
    // Rows that lie more than 360 below the old last row move down by 360. Rows above them keep
    // their tops.
    EXPECT_EQ(top, before.at(key) + (before.at(key) > last_row + 360 ? 360 : 0));
  }
}

TEST_F(LayoutTest, TheOnlyRowOfTheFirstOccurrenceLeavesItsGapAndSelector) {
  const auto before = Tops();
  // 08201a is the only row of a first occurrence. Removing it marks the record but moves nothing,
  // and the selector stays.
  RemoveRow("08201a");
  EXPECT_FALSE(HasTagged("TextoCampo", "08201a"));
  EXPECT_TRUE(RecordModified);
  for (const auto& [key, top] : Tops()) EXPECT_EQ(top, before.at(key)) << key.first;
  // A subfield chosen again lands on the selector's line, moving nothing.
  ui::Control& selector = Tagged("ComboSubcampos", "08201");
  d.Choose(selector, "^bN\xFAmero de \xEDtem");
  // The new row takes the top the removed row had, which is the first occurrence's selector top.
  EXPECT_EQ(Tagged("TextoCampo", "08201b").top(), selector.top());
  for (const auto& [key, top] : Tops())
    if (before.count(key)) {
      EXPECT_EQ(top, before.at(key)) << key.first;
    }
}

TEST_F(LayoutTest, TheOnlyRowOfALaterOccurrenceTakesItsSelectorAndLineAlong) {
  const auto before = Tops();
  const int row = before.at({"TextoCampo", Tagged("TextoCampo", "65003a").index()});
  RemoveRow("65003a");
  EXPECT_FALSE(HasTagged("ComboSubcampos", "65003"));
  EXPECT_FALSE(HasTagged("LineaOcu", "65003"));
  for (const auto& [key, top] : Tops()) {
    SCOPED_TRACE(key.first + "(" + std::to_string(key.second) + ")");
    // Rows that were more than 360 below the removed row rise by 540. Rows above that point stay.
    EXPECT_EQ(top, before.at(key) - (before.at(key) > row + 360 ? 540 : 0));
  }
}

TEST_F(LayoutTest, ARowKeptByNoLeavesEverythingAndTheLabelGreyAgain) {
  const auto before = Tops();
  RemoveRow("65003a", ui::MsgAnswer::kNo);
  EXPECT_EQ(d.LastMessage(),
            "\xBF"
            "Desea eliminar este subcampo?");
  EXPECT_EQ(Tops(), before);
  // The label is marked while the question is asked and turns grey again after a No.
  EXPECT_EQ(Tagged("Labelsubcampo", "65003a").back_color(), ui::Rgb(224, 224, 224));
  EXPECT_FALSE(RecordModified);
}

TEST_F(LayoutTest, ScrollingMovesTheWholeWorksheetDesignTimeElementsIncluded) {
  std::map<const ui::Control*, int> before;
  for (const ui::Control* c : w->controls())
    if (c->container() == &w->Fields)
      before[c] = c->kind() == ui::ControlKind::kLine ? c->y1() : c->top();
  d.Scroll(w->ScrollCampos, 4);
  for (const auto& [c, top] : before) {
    // Scrolling to 4 from 1 moves everything in Fields up by three units of 600, that is 1800. The
    // scroll bar is the only control that stays put.
    const int moved = c->name() == "ScrollCampos" ? 0 : 1800;
    EXPECT_EQ(c->kind() == ui::ControlKind::kLine ? c->y1() : c->top(), top - moved)
        << c->name() << "(" << c->index() << ")";
  }
  EXPECT_EQ(w->worksheet().last_scroll_value(), 4);
  // Element 0, at 600 before the scroll, moves with the rest to -1200.
  EXPECT_EQ(Array("TextoCampo")[0]->top(), 600 - 1800);
}

TEST_F(LayoutTest, ASubfieldReachedOutsideTheFrameScrollsIntoViewByWholeUnits) {
  const int frame = w->Fields.height();
  ui::Control* below = nullptr;
  // This finds the first box whose bottom lies below the frame.
  for (ui::Control* c : Array("TextoCampo").Elements())
    if (!below && c->top() + c->height() > frame) below = c;
  ASSERT_NE(below, nullptr);
  d.Focus(*below);
  // The sheet scrolls by the fewest whole units that bring the box's bottom inside the frame.
  EXPECT_LE(below->top() + below->height(), frame);
  EXPECT_GT(below->top() + below->height(), frame - kScrollUnit);
  EXPECT_EQ(w->worksheet().last_scroll_value(), w->ScrollCampos.value());
  // Back to the first subfield: the sheet scrolls up until it shows.
  ui::Control& first = *Array("ComboCampo")[1];
  d.Focus(first);
  EXPECT_GE(first.top(), 0);
  EXPECT_LT(first.top(), kScrollUnit);
  // A box in view moves nothing.
  const int value = w->ScrollCampos.value();
  // 02001a is already in view after the scroll back up, so focusing it leaves the value alone.
  d.Focus(Tagged("TextoCampo", "02001a"));
  EXPECT_EQ(w->ScrollCampos.value(), value);
}

TEST_F(LayoutTest, ABuildStartsAgainFromTheTopAndHidesTheHoldingsForAnalytics) {
  d.Scroll(w->ScrollCampos, 3);
  // Rebuilding as analytics resets the scroll to 1 and places the first header at 200 again. The
  // holdings controls are hidden, and a rebuild as type 1 shows them again.
  ShowRecord(99, kAnalyticsWorksheet);
  EXPECT_EQ(w->ScrollCampos.value(), 1);
  EXPECT_EQ(Array("labelcampo")[1]->top(), 200);
  EXPECT_FALSE(w->FramedeExistencias.visible());
  EXPECT_FALSE(w->SolapadeExistencias.visible());
  ShowRecord(99, 1);
  EXPECT_TRUE(w->FramedeExistencias.visible());
  EXPECT_TRUE(w->SolapadeExistencias.visible());
}

}  // namespace
}  // namespace quillor::worksheet
