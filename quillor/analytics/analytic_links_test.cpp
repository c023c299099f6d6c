// The host entry of tag 773, built from the host's title and publication.
#include "quillor/analytics/analytics_test_fixture.h"

namespace quillor::analytics::testing {
namespace {

using LinksTest = EmptyLibraryTest;

// Each case stores a fresh record and loads it into BibArea's buffer, because ArmaCampo773 takes
// no argument and reads only that buffer. The separators go with the pieces, not between them:
// with no publisher, the place still gets " : " and the date still gets ", ", giving "Lugar : ,
// 1990". With no 260 at all, the entry still ends in "^d".
TEST_F(LinksTest, HostEntryTakesThePiecesInOrderWithNothingBetweenThem) {
  struct Case {
    const char* what;
    Fields fields;
    std::string entry;
  } cases[] = {
      {"all pieces",
       {{245, "10^aT\xEDtulo^bSubt\xEDtulo"}, {260, "##^aLugar^bEditor^c1990"}},
       "  ^tT\xEDtulo : Subt\xEDtulo^dLugar : Editor, 1990"},
      {"no subtitle",
       {{245, "10^aT\xEDtulo"}, {260, "##^aLugar^bEditor^c1990"}},
       "  ^tT\xEDtulo^dLugar : Editor, 1990"},
      {"no publisher",
       {{245, "10^aT\xEDtulo^bSubt\xEDtulo"}, {260, "##^aLugar^c1990"}},
       "  ^tT\xEDtulo : Subt\xEDtulo^dLugar : , 1990"},
      {"no date",
       {{245, "10^aT\xEDtulo"}, {260, "##^aLugar^bEditor"}},
       "  ^tT\xEDtulo^dLugar : Editor"},
      {"no place",
       {{245, "10^aT\xEDtulo"}, {260, "##^bEditor^c1990"}},
       "  ^tT\xEDtulo^dEditor, 1990"},
      {"no 260", {{245, "10^aT\xEDtulo^bSubt\xEDtulo"}}, "  ^tT\xEDtulo : Subt\xEDtulo^d"},
      {"second occurrences ignored",
       {{245, "10^aUno"}, {245, "10^aDos"}, {260, "##^aA"}, {260, "##^bB"}},
       "  ^tUno^dA : "},
  };
  for (const Case& c : cases) {
    const int32_t mfn = Store(c.fields);
    engine::ReadRecord(engine::BibArea, mfn);
    EXPECT_EQ(ArmaCampo773(), c.entry) << c.what;
  }
}

// A new host: the analytic's 901, 902 and its one 773 are the new host's, the old host lists
// it no more (its other analytics stay, in order), the new host lists it once.
TEST_F(LinksTest, RelinkMovesTheAnalyticFromOneHostsListToTheOther) {
  const int32_t old_host = Store({{245, "10^aViejo"}, {902, "1"}});
  const int32_t new_host =
      Store({{245, "10^aNuevo^bTomo 2"}, {260, "##^aRosario^bEditorial^c2001"}, {902, "1"}});
  const int32_t analytic = Store({{245, "10^aCap\xEDtulo"},
                                  {901, std::to_string(old_host)},
                                  {902, "2"},
                                  {773, "  ^tViejo^d"},
                                  {773, "  ^tOtro^d"}});
  const int32_t sibling = Store({{245, "10^aOtro cap\xEDtulo"}, {901, std::to_string(old_host)}});
  // MFN sibling + 100 names no stored record yet is listed, and analytic is given twice. The
  // three-entry list checked next shows that ListAnalytic skips a number that 900 already names.
  for (int32_t listed : {sibling, analytic, sibling + 100, analytic})
    ASSERT_TRUE(ListAnalytic(old_host, listed));
  ASSERT_EQ(Listed(old_host),
            (std::vector<std::string>{std::to_string(sibling), std::to_string(analytic),
                                      std::to_string(sibling + 100)}));
  // The leading space in host_text shows that 901 stores the text as given. Passing true makes 902
  // become "7".
  ASSERT_TRUE(Relink({analytic, new_host, " " + std::to_string(new_host), true}));
  const Stored moved = Read(analytic);
  EXPECT_EQ(moved(901), " " + std::to_string(new_host));  // as given
  EXPECT_EQ(moved(902), "7");
  // The analytic had two 773 occurrences, and Relink leaves exactly one.
  ASSERT_EQ(moved.count(773), 1);
  EXPECT_EQ(moved(773), "  ^tNuevo : Tomo 2^dRosario : Editorial, 2001");
  // Only analytic's occurrence leaves the old host's 900; sibling and sibling + 100 keep their
  // order.
  EXPECT_EQ(Listed(old_host),
            (std::vector<std::string>{std::to_string(sibling), std::to_string(sibling + 100)}));
  EXPECT_EQ(Listed(new_host), std::vector<std::string>{std::to_string(analytic)});
  // Again to the same host: nothing is listed twice.
  ASSERT_TRUE(Relink({analytic, new_host, std::to_string(new_host), false}));
  // Relinking to the host that already lists the analytic adds no second occurrence.
  EXPECT_EQ(Listed(new_host), std::vector<std::string>{std::to_string(analytic)});
  // sets_worksheet_type was false, so 902 keeps the "7" set by the first Relink.
  EXPECT_EQ(Read(analytic)(902), "7");
}

}  // namespace
}  // namespace quillor::analytics::testing
