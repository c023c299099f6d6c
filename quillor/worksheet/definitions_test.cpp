// The definitions read for each worksheet: the shipped specification databases, and odd
// definitions in a small specification database made for the test.
#include "quillor/worksheet/definitions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "engine/records.h"
#include "quillor/shell/program.h"
#include "quillor/worksheet/worksheet_test_fixture.h"

namespace quillor::worksheet {
namespace {

using testing::WorksheetTest;

std::vector<int> TagsOfTheTable() {
  std::vector<int> tags;
  // Position 0 of the table is the empty slot and is skipped.
  for (size_t i = 1; i < FieldDefinitions.size(); ++i) tags.push_back(FieldDefinitions[i].tag);
  return tags;
}

// The tags of each worksheet in the shipped definitions' text, in record order.
std::map<std::string, std::vector<int>> ShippedTagsByWorksheet() {
  // Records in the text are runs of tag-TAB-value lines; tag 10 sets the current field tag and
  // each tag 30 posts it under a worksheet name, so a record with two 30 lines is posted twice.
  std::ifstream in(install::DefaultDataDir() / "marcesp" / "marcsp.txt");
  std::map<std::string, std::vector<int>> sheets;
  int tag = 0;
  for (std::string line; std::getline(in, line);) {
    // Drops the CR of a CR LF line end.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t tab = line.find('\t');
    // Comments, the blank lines between records, and lines without a tab carry no tag.
    if (line.empty() || line[0] == '#' || tab == std::string::npos) continue;
    const std::string field = line.substr(0, tab), value = line.substr(tab + 1);
    if (field == "10") tag = std::stoi(value);
    // Uses the tag of the last 10 line read, so 10 must come before 30 within a record.
    if (field == "30") sheets[value].push_back(tag);
  }
  return sheets;
}

using ShippedDefinitionsTest = WorksheetTest;

TEST_F(ShippedDefinitionsTest, EachWorksheetShowsTheFieldsPostedUnderItsName) {
  const auto shipped = ShippedTagsByWorksheet();
  // One entry for each of the eight worksheet names.
  ASSERT_EQ(shipped.size(), 8u);
  struct Case {
    int type;
    const char* sheet;
  };
  const Case cases[] = {
      {1, "libros"},
      {2, "recursos electronicos"},
      {3, "material cartografico"},
      {4, "publicaciones periodicas"},
      {5, "material visual"},
      {6, "partituras y grabaciones"},
      {7, "analiticas"},
      {8, "normas"},
      // A type without a name looks up "hoja:" alone: the first worksheet in key order.
      {0, "analiticas"},
      {9, "analiticas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ShowRecord(99, c.type);
    EXPECT_EQ(TagsOfTheTable(), shipped.at(c.sheet));
    // The label array holds one more element than there are fields: the hidden element 0.
    EXPECT_EQ(Array("labelcampo").Count(), static_cast<int>(shipped.at(c.sheet).size()) + 1);
  }
}

TEST_F(ShippedDefinitionsTest, ADefinitionReadsItsListSubfieldsAndIndicators) {
  ShowRecord(99, 1);
  // Field index 1 is the worksheet's first posting, tag 8.
  const FieldDefinition& language = FieldDefinitions[1];
  EXPECT_EQ(language.tag, 8);
  EXPECT_EQ(language.name, "Idioma");
  EXPECT_TRUE(language.dictionaryAllowed);
  EXPECT_FALSE(language.repeatable);
  EXPECT_EQ(language.listSubfield, "a");
  ASSERT_FALSE(language.listValues.empty());
  EXPECT_EQ(language.listValues.front(), "espa\xF1ol");
  EXPECT_EQ(language.listValues.back(), "otro");
  ASSERT_EQ(language.subfields.size(), 1u);
  EXPECT_EQ(language.subfields[0].code(), 'a');
  // The definition's third character is 'N', which makes the subfield non-repeatable.
  EXPECT_FALSE(language.subfields[0].repeatable());
  EXPECT_EQ(language.subfields[0].prefix(), "L");
  // Characters 1-2 plus character 5 onward; the prefix "L" at character 4 is left out.
  EXPECT_EQ(language.subfields[0].caption(), "^aIdioma");
  EXPECT_EQ(language.firstIndicators, std::vector<std::string>{"# No definido"});
  EXPECT_EQ(language.secondIndicators, std::vector<std::string>{"#"});
  EXPECT_EQ(language.labelColour, 1);
  // content is filled while the worksheet is built from the shown record, unlike
  // ReadFieldDefinition, which leaves it empty.
  EXPECT_EQ(language.content, "##^aespa\xF1ol");
}

// The save takes default indicators from the definitions: every shipped specification
// database gives each field a second indicator, and a first one unless its tag ends in 00
// or 10.
TEST_F(ShippedDefinitionsTest, EveryShippedDefinitionHasTheIndicatorsTheSaveNeeds) {
  // The three shipped specification databases, each opened through its own copy of the spec work
  // area.
  for (const char* database : {"marcesp/marcsp", "marcbe/marcbe", "marcdo/marcdo"}) {
    SCOPED_TRACE(database);
    engine::WorkArea spec = engine::SpecArea;
    const std::filesystem::path path = home_path() / database;
    spec.folder = path.parent_path().string() + "/";
    spec.name = path.filename().string();
    ASSERT_TRUE(engine::OpenDatabase(spec));
    const int32_t last = engine::LastMfn(spec);
    EXPECT_GT(last, 0);
    for (int32_t mfn = 1; mfn <= last; ++mfn) {
      engine::ReadRecord(spec, mfn);
      const FieldDefinition field = ReadFieldDefinition(spec);
      SCOPED_TRACE(field.tag);
      EXPECT_FALSE(field.secondIndicators.empty());
      // For example, tags 100 and 110 are exempt (remainders 0 and 10), while 245 must have a
      // first indicator.
      if (field.tag % 100 != 0 && field.tag % 100 != 10) {
        EXPECT_FALSE(field.firstIndicators.empty());
      }
    }
  }
  // Reopens the program's own specification area after the copies have been opened.
  engine::OpenDatabase(engine::SpecArea);
}

TEST(NumberOrZero, ReadsWholeNumbersOnly) {
  struct Case {
    const char* text;
    int value;
  };
  // " 20 " is trimmed; 2.5 and 3.5 round to the even 2 and 4; 40000 does not fit 16 bits.
  const Case cases[] = {{"245", 245}, {" 20 ", 20}, {"2.5", 2}, {"3.5", 4},  {"-7", -7},
                        {"abc", 0},   {"12a", 0},   {"", 0},    {"40000", 0}};
  for (const Case& c : cases) EXPECT_EQ(NumberOrZero(c.text), c.value) << c.text;
}

TEST(ColorDeCampo, EightShadesAndBlackBeyond) {
  EXPECT_EQ(ColorDeCampo(1), ui::Rgb(227, 241, 209));
  EXPECT_EQ(ColorDeCampo(8), ui::Rgb(129, 113, 81));
  // 0, 9 and -1 all lie outside 1..8.
  for (int outside : {0, 9, -1}) EXPECT_EQ(ColorDeCampo(outside), ui::Rgb(0, 0, 0));
}

// A specification database with odd definitions, all on "libros".
constexpr const char* kOddDefinitions =
    "10\t100\n20\tAutor\n30\tlibros\n50\t1\n60\t1\n120\t^aN0Nombre\n131\t1 Apellido\n"
    "132\t#Sin informacion\n200\t12\n\n"
    "10\t245\n20\tSin subcampos\n30\tlibros\n131\t1 Con entrada\n132\t0\n\n"
    "10\t100\n20\tAutor otra vez\n30\tlibros\n30\tlibros\n50\t1\n120\t^aRXNombre\n"
    "131\t1 Apellido\n132\t#\n\n"
    "10\t110\n20\tEntidad\n30\tlibros\n50\tx\n120\t^aNAEntidad\n"
    "131\t2 Nombre en orden directo\n131\t1 Nombre de jurisdiccion\n132\t#Sin informacion\n\n"
    "10\t650\n20\tMateria\n30\tlibros\n50\t1\n120\t^aN Termino\n131\t#\n132\t4\n\n"
    "10\tabc\n20\tSin etiqueta\n30\tlibros\n131\t#\n132\t#\n\n"
    "10\t810\n20\tSerie\n30\tlibros\n120\t^aNKSerie\n131\t1 Unico\n132\t#\n";

const std::filesystem::path& OddLibrary() {
  // Built once for every test of the suite: the default data folder is copied to a static temp
  // folder that lives until exit, and its definitions text is replaced.
  static const std::filesystem::path library = [] {
    static testsupport::TempDir data;
    std::filesystem::copy(install::DefaultDataDir(), data.path(),
                          std::filesystem::copy_options::recursive);
    testsupport::WriteFileBytes(data.path() / "marcesp" / "marcsp.txt", kOddDefinitions);
    return testing::MakeLibrary(data.path(), false);
  }();
  return library;
}

class OddDefinitionsTest : public WorksheetTest {
 protected:
  // Points the fixture at the library with the odd definitions.
  const std::filesystem::path& Library() override { return OddLibrary(); }
  void SetUp() override {
    WorksheetTest::SetUp();
    // Counts pick-list requests instead of opening one.
    w->open_pick_list = [this](PickList) { ++pick_lists; };
    ShowRecord(1);
  }
  int pick_lists = 0;
};

TEST_F(OddDefinitionsTest, EveryPostingIsAFieldInRecordOrder) {
  // Records in order: 100, 245, 100 posted twice by its two 30 lines, 110, 650, "abc" read as 0,
  // then 810; eight fields.
  EXPECT_EQ(TagsOfTheTable(), (std::vector<int>{100, 245, 100, 100, 110, 650, 0, 810}));
  // Tag 0 is shown zero-padded to three digits.
  EXPECT_EQ(Array("labelcampo")[7]->caption(), "000 - Sin etiqueta");
  // Colour index 12 is outside 1..8, so the label is black.
  EXPECT_EQ(Array("labelcampo")[1]->back_color(), ui::Rgb(0, 0, 0));
  // "#Sin informacion" keeps only its first character.
  EXPECT_EQ(FieldDefinitions[1].secondIndicators, std::vector<std::string>{"#"});
  // Field 5 is tag 110, whose tag 50 value "x" reads as 0.
  EXPECT_FALSE(FieldDefinitions[5].dictionaryAllowed);
  // A field without subfield definitions: its header and an empty selector, no row.
  EXPECT_EQ(Tagged("ComboSubcampos", "24501").list_count(), 0);
  EXPECT_FALSE(HasTagged("Labelsubcampo", "24501"));
  // The 245 field has no subfield rows, yet the next label still lies 1110 below its own.
  EXPECT_EQ(Array("labelcampo")[3]->top(), Array("labelcampo")[2]->top() + 1110);
  // The first-indicator list shows its first value, which begins with 2.
  const ui::Control& indicator = *Array("ComboIndicador1")[5];
  EXPECT_TRUE(indicator.visible());
  EXPECT_EQ(indicator.text(), "2 Nombre en orden directo");
  // One value: the list is there, hidden, holding it.
  const ui::Control& single = *Array("ComboIndicador1")[8];
  EXPECT_FALSE(single.visible());
  EXPECT_EQ(single.text(), "1 Unico");
}

TEST_F(OddDefinitionsTest, TheLastDefinitionOfATagGivesThePrefix) {
  d.Focus(Tagged("TextoCampo", "10001a"));
  // Tag 100's last definition is field 4, "^aRXNombre", whose fourth character is X; field 1's
  // "^aN0Nombre" would give 0.
  EXPECT_EQ(DictionaryPrefix, "X");
  d.Focus(Tagged("TextoCampo", "11001a"));
  // Tag 110's own prefix is A, but it is a corporate name tag and its shown first indicator begins
  // with 2, so the prefix becomes B.
  EXPECT_EQ(DictionaryPrefix, "B");
}

TEST_F(OddDefinitionsTest, ASubfieldOnceWithABlankPrefixHasNoHintButF3Opens) {
  shell::CurrentSettings.ShowF3Notice = true;
  ui::Control& box = Tagged("TextoCampo", "65001a");
  d.Focus(box);
  // Tag 650's "^aN Termino" has a blank prefix: no hint is shown, but blank is not "-", and the
  // field allows a dictionary, so F3 still makes a request.
  EXPECT_EQ(DictionaryPrefix, " ");
  EXPECT_FALSE(Array("TxtAvisodeF3").Exists(1));
  d.Press(box, ui::key::kF3);
  EXPECT_EQ(pick_lists, 1);
  d.Choose(Tagged("ComboSubcampos", "65001"), "^aTermino");
  // The 'N' in the definition refuses a second ^a in the occurrence.
  EXPECT_EQ(d.LastMessage(), "El subcampo no es repetible");
}

}  // namespace
}  // namespace quillor::worksheet
