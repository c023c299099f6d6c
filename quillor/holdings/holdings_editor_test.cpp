// The holdings editor on the main window, in a copy of the demo library (inventory numbers
// 000001 onward, all beginning with "0").
#include "quillor/holdings/holdings_editor.h"

#include "common/text.h"
#include "engine/terms.h"
#include "quillor/catalog/catalog_test_fixture.h"
#include "quillor/shell/program.h"

namespace quillor::holdings {
namespace {

using catalog::testing::CatalogTest;

class HoldingsTest : public CatalogTest {
 protected:
  ui::Control& Inventory() { return *w->Find("EditaInventario"); }
  ui::Control& Tabs() { return w->SolapadeExistencias; }
  // Takes the nine characters after I: of the last term and cuts them to six, dropping the
  // dictionary's blanks.
  std::string LastDemoInventory() {
    return InventoryOfTerm(LastInventoryTermByWalk(engine::BibArea)).substr(0, 6);
  }
  // The menu choice is queued before the right click that pops up the menu.
  void NewCopy() {
    d.PopupChoiceNext("Nuevo_Ejemplar");
    d.RightClick(Tabs());
  }
};

// Inventory numbers that begin with "0" (the six digits the system writes) are numbered on.
TEST_F(HoldingsTest, NewCopyGetsTheNextNumberUnlessTheSettingOrTheModeSaysNo) {
  const std::string last = LastDemoInventory();
  ASSERT_EQ(last[0], '0');
  // The expected number ignores copies, so it holds only while record 1's first copy is not above
  // the demo's last inventory.
  const std::string next = ProximoInventario(last, {});
  struct Case {
    bool automatic;
    shell::DeploymentMode mode;
    bool numbered;
  } cases[] = {{true, shell::DeploymentMode::kEscolar, true},
               {false, shell::DeploymentMode::kEscolar, false},
               {true, shell::DeploymentMode::kQrb, false}};
  // In the kQrb mode, numbering is expected to stay off even with the setting on, so the
  // automatic_inventory hook must answer false there.
  for (const Case& c : cases) {
    shell::CurrentSettings.AutoInventory = c.automatic;
    shell::CurrentMode = c.mode;
    worksheet::RecordModified = false;  // the copy added before is dropped
    Go(1);
    const std::string first = Inventory().text();
    worksheet::RecordModified = false;
    NewCopy();
    // The new tab is the last one, is selected, and is captioned with its position from 1.
    EXPECT_EQ(Tabs().tab(), Tabs().tab_count() - 1);
    EXPECT_EQ(Tabs().tab_caption(Tabs().tab()), " " + std::to_string(Tabs().tab_count()));
    EXPECT_TRUE(worksheet::RecordModified);
    // Without numbering, the box keeps the number of the copy shown before, which the new copy
    // duplicates.
    EXPECT_EQ(Inventory().text(), c.numbered ? next : first) << c.automatic;
  }
  shell::CurrentMode = shell::DeploymentMode::kEscolar;
}

TEST_F(HoldingsTest, F3ProposesTheNextNumberAboveTheRecordsCopies) {
  const std::string last = LastDemoInventory();
  const long long above = LeadingNumber(last) + 5;
  // The record's highest copy lies five above the demo's last number, written as six digits, so
  // the answer must come from the copies: one more than that.
  const std::string high = std::to_string(1000000 + above).substr(1);
  const int32_t mfn = Store({{245, "10^aX"}, {859, "^a000005"}, {859, "^a" + high}});
  Go(mfn);
  d.Press(Inventory(), ui::key::kF3);
  EXPECT_EQ(Inventory().text(), std::to_string(1000000 + above + 1).substr(1));
}

TEST_F(HoldingsTest, AlphanumericInventoriesStopF3) {
  Store({{245, "10^aX"}, {859, "^aZZ-1"}});
  // Record 2 is shown rather than the stored one, because the stop depends only on the last
  // dictionary term, which ZZ-1 is expected to be since it sorts after digit numbers.
  Go(2);
  const std::string before = Inventory().text();
  d.Press(Inventory(), ui::key::kF3);
  EXPECT_EQ(d.LastMessage(), kAlphanumericInventoryMessage);
  EXPECT_EQ(Inventory().text(), before);
}

TEST_F(HoldingsTest, LeavingTheInventoryBoxPadsNumbersAndRefusesDuplicates) {
  shell::CurrentSettings.NoDuplicateInventory = true;
  const int32_t mfn = Store({{245, "10^aX"}, {859, "^a500001"}, {859, "^a500002"}});
  Go(mfn);
  struct Case {
    const char* typed;
    const char* kept;
    bool refused;
  } cases[] = {
      {"98765", "098765", false},
      {"A-17", "A-17", false},
      {"1", "", true},              // 000001 belongs to the demo's first record
      {"500002", "", true},         // another copy of this record
      {"500001", "500001", false},  // this copy's own number
      {"1234567", "1234567", false},
  };
  for (const Case& c : cases) {
    d.ClearMessages();
    // Moving the focus to another box fires the inventory box's lost-focus handler.
    d.Paste(Inventory(), c.typed);
    d.Focus(*w->Find("EditaVolumen"));
    EXPECT_EQ(Inventory().text(), c.kept) << c.typed;
    EXPECT_EQ(d.LastMessage(), c.refused ? kDuplicateInventoryMessage : "") << c.typed;
  }
  // With the setting off, the same 1 is padded and kept even though another record holds 000001.
  shell::CurrentSettings.NoDuplicateInventory = false;
  d.Paste(Inventory(), "1");
  d.Focus(*w->Find("EditaVolumen"));
  EXPECT_EQ(Inventory().text(), "000001");
}

TEST_F(HoldingsTest, DeletingCopies) {
  const int32_t mfn =
      Store({{245, "10^aX"}, {859, "^a700001"}, {859, "^a700002"}, {859, "^a700003"}});
  Go(mfn);
  // The second of three copies is deleted, and its tab now shows the third.
  d.SelectTab(Tabs(), 1);
  d.PopupChoiceNext("Borrar_Ejemplar");
  d.RightClick(Tabs());
  ASSERT_EQ(Tabs().tab_count(), 2);
  EXPECT_EQ(Tabs().tab(), 1);
  EXPECT_EQ(Inventory().text(), "700003");
  d.SelectTab(Tabs(), 0);
  EXPECT_EQ(Inventory().text(), "700001");
  Click("grabarRegistro");
  const catalog::testing::Stored r = Read(mfn);
  ASSERT_EQ(r.count(859), 2);
  // The two copies left are written in tab order.
  EXPECT_EQ(r(859, 2), "^a700003");
  // The only copy left is emptied, and then written as none.
  d.PopupChoiceNext("Borrar_Ejemplar");
  d.RightClick(Tabs());
  d.PopupChoiceNext("Borrar_Ejemplar");
  d.RightClick(Tabs());
  EXPECT_EQ(Tabs().tab_count(), 1);
  EXPECT_EQ(Inventory().text(), "");
  Click("grabarRegistro");
  EXPECT_EQ(Read(mfn).count(859), 0);
}

TEST_F(HoldingsTest, TypingIntoAnyBoxMarksTheRecordModified) {
  for (const char* box : {"EditaInventario", "EditaParte", "EditaEstado", "EligeProcedencia"}) {
    worksheet::RecordModified = false;  // the change made before is dropped
    // Record 3 is reloaded each time, so only typing into the current box can set the flag.
    Go(3);
    ASSERT_FALSE(worksheet::RecordModified);
    d.Type(*w->Find(box), "1");
    EXPECT_TRUE(worksheet::RecordModified) << box;
  }
}

// A copy that is out on loan is removed only after a question.
TEST_F(HoldingsTest, DeletingACopyOnLoanAsksFirst) {
  std::string lent;
  // Looks for a record whose shown number is a key of the loans file, normalized the same way as
  // those keys.
  for (int32_t mfn = 1; mfn <= engine::LastMfn(engine::BibArea) && lent.empty(); ++mfn) {
    Go(mfn);
    const std::string inventory = Inventory().text();
    if (!inventory.empty() && engine::TermExists(engine::LoansArea, NormalizeKey(inventory)))
      lent = inventory;
  }
  ASSERT_FALSE(lent.empty()) << "the demo lends copies";
  const int tabs = Tabs().tab_count();
  // No is answered to the question, so the copy, its tab and its number stay.
  d.AnswerNext(ui::MsgAnswer::kNo);
  d.PopupChoiceNext("Borrar_Ejemplar");
  d.RightClick(Tabs());
  EXPECT_EQ(d.LastMessage(), kOnLoanQuestion);
  EXPECT_EQ(Tabs().tab_count(), tabs);
  EXPECT_EQ(Inventory().text(), lent);
}

}  // namespace
}  // namespace quillor::holdings
