#include "quillor/users/reader_cards.h"

#include <gtest/gtest.h>

#include <set>

#include "quillor/circulation/library_fixture.h"
#include "quillor/users/frm_usuarios.h"
#include "ui/testing/driver.h"

namespace quillor::users {
namespace {

// The character each run of nine elements stands for, read back from the
// elements with the standard Code 39 table written out independently.
std::string Decode(const std::vector<bool>& elements) {
  static const std::map<std::string, char> kTable = {
      {"000110100", '0'}, {"100100001", '1'}, {"001100001", '2'}, {"101100000", '3'},
      {"000110001", '4'}, {"100110000", '5'}, {"001110000", '6'}, {"000100101", '7'},
      {"100100100", '8'}, {"001100100", '9'}, {"100001001", 'A'}, {"001001001", 'B'},
      {"011000100", ' '}, {"010010100", '*'}, {"010000101", '-'}, {"000011001", 'D'},
  };
  std::string text;
  for (size_t at = 0; at + 9 <= elements.size(); at += 10) {
    std::string bits;
    for (size_t k = at; k < at + 9; ++k) bits += elements[k] ? '1' : '0';
    auto found = kTable.find(bits);
    text += found == kTable.end() ? '?' : found->second;
  }
  return text;
}

TEST(Code39Test, EncodesWhatItCanAndRefusesTheRest) {
  struct Case {
    const char* text;
    const char* decoded;  // "" when refused
  } cases[] = {
      {"30111222", "*30111222*"}, {"ab-1", "*AB-1*"}, {"D 9", "*D 9*"},
      {"", ""},                   {"12*3", ""},       {"N\xBA" "1", ""},
  };
  for (const Case& c : cases) {
    const auto elements = Code39Elements(c.text);
    EXPECT_EQ(elements ? Decode(*elements) : "", c.decoded) << c.text;
  }
  // Every character of the table: nine elements, three of them wide, all different.
  std::set<std::vector<bool>> seen;
  for (char c : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%")) {
    const auto elements = Code39Elements(std::string(1, c));
    ASSERT_TRUE(elements) << c;
    const std::vector<bool> own(elements->begin() + 10, elements->begin() + 19);
    EXPECT_EQ(std::count(own.begin(), own.end(), true), 3) << c;
    EXPECT_TRUE(seen.insert(own).second) << c;
  }
}

TEST(Code39Test, BarsAreTheOddElementsWithTheirWidths) {
  // "*1*": three characters, five bars each.
  const auto bars = Code39Bars("1", 100, 50);
  ASSERT_EQ(bars.size(), 15u);
  EXPECT_EQ(bars[0].left, 100);
  EXPECT_EQ(bars[0].top, 50);
  EXPECT_EQ(bars[0].height, kBarHeight);
  int wide = 0;
  for (const auto& b : bars) wide += b.width == 3 * kNarrowBar;
  EXPECT_EQ(wide, 6);  // two wide bars in each of "*", "1", "*"
  EXPECT_TRUE(Code39Bars("a*b", 0, 0).empty());
}

class ReaderCardsTest : public circulation::testing::LibraryTest {
 protected:
  ReaderCardsTest() : LibraryTest(/*demo=*/true) {}
  void SetUp() override {
    LibraryTest::SetUp();
    platform::SetPrinterSystem(&printers);
  }
  void TearDown() override {
    platform::SetPrinterSystem(nullptr);
    LibraryTest::TearDown();
  }
  platform::CapturePrinterSystem printers;
};

TEST_F(ReaderCardsTest, TenCardsAPageSkippingDeletedReaders) {
  engine::DeleteRecord(engine::UsersArea, 2);
  std::vector<int32_t> mfns;
  for (int32_t mfn = 1; mfn <= 12; ++mfn) mfns.push_back(mfn);
  mfns.push_back(999);  // no such reader
  auto printer = platform::Printers().OpenPrinter("");
  ASSERT_TRUE(PrintReaderCards(*printer, mfns, "Escuela 1234").ok);
  ASSERT_EQ(printers.documents().size(), 1u);
  const auto& items = printers.documents()[0].items;
  ASSERT_EQ(items.size(), 2u);
  ASSERT_TRUE(items[0].drawn);
  const platform::Drawing& first = items[0].drawing;
  // Ten cards of five lines each; the first is reader 1, the second reader 3.
  ASSERT_EQ(first.texts.size(), 50u);
  EXPECT_EQ(first.texts[0].text, "Escuela 1234");
  EXPECT_EQ(first.texts[1].text, "Acosta, Benjam\xEDn");
  EXPECT_EQ(first.texts[3].text, "Grado: 4.\xBA A   Turno: Tarde");
  EXPECT_EQ(first.texts[4].text, "DNI: 50109823");
  EXPECT_EQ(first.texts[6].text, "Rodr\xEDguez, Ramiro");
  // The second card of the row starts half a page's width to the right.
  EXPECT_EQ(first.texts[5].left - first.texts[0].left, (kPageWidth - 2 * kPageMargin) / 2);
  EXPECT_EQ(items[1].drawing.texts.size(), 5u);  // reader 12
  for (const auto& t : first.texts) {
    EXPECT_LT(t.top, kPageHeight - kPageMargin) << t.text;
  }
}

TEST_F(ReaderCardsTest, TheEditorPrintsTheReaderShownOrTheHits) {
  ui::testing::Driver d;
  UsersEditorHooks hooks;
  hooks.institution = "Escuela 1234";
  FrmUsuarios editor(shell::DeploymentMode::kEscolar, hooks);
  d.OnModal("FrmUsuarios", [&](ui::Form&) {
    d.Scroll(editor.ScrollMfn, 3);
    d.AnswerNext(ui::MsgAnswer::kNo);  // only the reader shown
    d.Click(editor.BtnCarnets);
    d.Paste(editor.TxtExpresion, "rodriguez");
    d.Click(editor.BotonBuscar);
    d.Click(editor.BtnCarnets);  // the hits, without a question
    EXPECT_EQ(editor.TxtApellido.text(), "Rodr\xEDguez");
    editor.Hide();
  });
  editor.Open();
  ASSERT_EQ(printers.documents().size(), 2u);
  EXPECT_EQ(printers.documents()[0].items[0].drawing.texts[1].text, "Rodr\xEDguez, Ramiro");
  EXPECT_EQ(printers.documents()[1].items[0].drawing.texts.size(), 5 * editor.hits().size());
}

}  // namespace
}  // namespace quillor::users
