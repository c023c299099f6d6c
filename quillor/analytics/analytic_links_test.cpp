// The host entry of tag 773, built from the host's title and publication.
#include "quillor/analytics/analytics_test_fixture.h"

namespace quillor::analytics::testing {
namespace {

using LinksTest = EmptyLibraryTest;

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

}  // namespace
}  // namespace quillor::analytics::testing
