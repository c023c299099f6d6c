// Saving the worksheet: the stored record, its log entry, and the save's failures.
#include "quillor/catalog/catalog_test_fixture.h"
#include "quillor/catalog/record_layout.h"
#include "quillor/shell/program.h"

namespace quillor::catalog::testing {
namespace {

const char* const kFailurePrefix =
    "No se pudo grabar el registro. \xDAltima operaci\xF3n realizada: ";

class SaveTest : public CatalogTest {};

TEST_F(SaveTest, NewBookGetsEveryFixedFieldAndALogEntry) {
  const int32_t last = engine::LastMfn(engine::BibArea);
  Click("Command1");
  const int32_t mfn = WorksheetMfn;
  EXPECT_EQ(mfn, last + 1);
  EXPECT_EQ(Shown(), std::to_string(mfn));
  EXPECT_TRUE(worksheet::RecordModified);  // the language field was given its value
  d.Type(Box("24501a"), "Rayuela");
  d.Type(Box("10001a"), "Cort\xE1zar, Julio");
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(), "Registro  " + std::to_string(mfn) + " grabado");

  const Stored r = Read(mfn);
  const std::string today = Today();
  EXPECT_EQ(r(1), ControlNumber(mfn));
  EXPECT_EQ(r(2).substr(5), "nmm  2200000 a 4500");
  EXPECT_EQ(r(5), today + "000000.0");
  EXPECT_EQ(r(8).substr(2), "^aespa\xF1ol");
  EXPECT_EQ(r(18), today.substr(2, 6) + "n        ||||||||||||||000 | spa||");
  EXPECT_EQ(r(40), "##^aAR-SfEMM");
  EXPECT_EQ(r(852), "##^aBiblioteca Escolar \xABMariano Moreno\xBB^bSanta Fe");
  EXPECT_EQ(r(100), "1#^aCort\xE1zar, Julio");  // a comma in ^a: the name is inverted
  EXPECT_NE(r(245).find("^aRayuela^cJulio Cort\xE1zar"), std::string::npos) << r(245);
  EXPECT_EQ(r(859), "^ddomicilio");
  EXPECT_EQ(r(902), "1");
  EXPECT_EQ(r.count(959), 1);
  EXPECT_EQ(r(959), "  ^eAna^f" + today);
  // The leader counts the worksheet's fields: 8, 100 and 245 before its ^c.
  const size_t length = r(8).size() + r(100).size() + std::string("10^aRayuela").size();
  EXPECT_EQ(r(2).substr(0, 5),
            std::string(5 - std::to_string(length).size(), '0') + std::to_string(length));

  const std::string log = Log();
  EXPECT_EQ(log.rfind("<registro nro=" + std::to_string(mfn) + ">\r\n<", 0), 0u) << log;
  EXPECT_NE(log.find("<245>"), std::string::npos);
  EXPECT_EQ(log.substr(log.size() - 16), ">\r\n</registro>\r\n");
  // Loaded again, unmodified, with its cataloguer.
  EXPECT_FALSE(worksheet::RecordModified);
  ASSERT_EQ(w->ListaOperadores.list_count(), 1);
  EXPECT_EQ(w->ListaOperadores.list(0), "Ana - " + today);
}

// A demo record saved as it is by another operator comes back the same but for the date
// of the save and one more cataloguer.
TEST_F(SaveTest, DemoRecordSavedUnchangedKeepsItsFields) {
  for (int32_t mfn : {1, 185, 120}) {
    Go(mfn);
    const Stored before = Read(mfn);
    Click("grabarRegistro");
    const Stored after = Read(mfn);
    for (const auto& [tag, values] : before.fields) {
      if (tag == 5 || tag == 959) continue;
      EXPECT_EQ(after.fields.at(tag), values) << "MFN " << mfn << " tag " << tag;
    }
    EXPECT_EQ(after.fields.size(), before.fields.size()) << mfn;
    ASSERT_EQ(after.count(959), before.count(959) + 1) << mfn;
    EXPECT_EQ(after(959, after.count(959)), "  ^eAna^f" + Today());
    // The same operator on the same day is recorded once.
    Click("grabarRegistro");
    EXPECT_EQ(Read(mfn).count(959), after.count(959));
  }
}

// A record the master file cannot hold: the failure names the step reached, nothing is
// logged, the worksheet keeps the edits.
TEST_F(SaveTest, RefusedWriteKeepsTheWorksheetAndLogsNothing) {
  Go(7);
  const Stored before = Read(7);
  const std::string log = Log();
  const std::string huge(7000, 'x');
  for (const char* tag : {"24501a", "10001a", "26001a", "44001a", "65001a"})
    if (HasTagged("TextoCampo", tag)) d.Paste(Box(tag), huge);
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(), std::string(kFailurePrefix) +
                                 "Procesado de los holdings . Por favor, cont\xE1"
                                 "ctese con el equipo t\xE9"
                                 "cnico de Quillor");
  EXPECT_EQ(Log(), log);
  EXPECT_EQ(Read(7).fields, before.fields);
  EXPECT_EQ(Box("24501a").text(), huge);
  EXPECT_TRUE(worksheet::RecordModified);
  EXPECT_EQ(WorksheetMfn, 7);
}

TEST_F(SaveTest, DeletedRecordIsSavedOnlyWhenTheOperatorUndeletesIt) {
  Go(5);
  const Stored before = Read(5);
  d.AnswerNext(ui::MsgAnswer::kYes);
  Click("BorrarRegistro");
  EXPECT_EQ(d.Messages().front(),
            "Ana: \xBF"
            "Desea realmente borrar el registro?");
  EXPECT_EQ(d.LastMessage(), "Registro marcado como borrado");
  EXPECT_TRUE(w->Find("lblBorrado")->shown());
  EXPECT_TRUE(Read(5).deleted);
  const std::string log = Log();

  d.ClearMessages();
  d.AnswerNext(ui::MsgAnswer::kNo);
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(),
            "El Registro  5 estaba borrado. Desea grabarlo, y por ende sacarle la marca de "
            "borrado?");
  EXPECT_TRUE(Read(5).deleted);
  EXPECT_EQ(Read(5).fields, before.fields);
  EXPECT_EQ(Log(), log);

  d.AnswerNext(ui::MsgAnswer::kYes);
  Click("grabarRegistro");
  EXPECT_EQ(d.LastMessage(), "Registro  5 grabado");
  EXPECT_FALSE(Read(5).deleted);
  EXPECT_FALSE(w->Find("lblBorrado")->visible());
  EXPECT_NE(Log().find("<registro nro=5>"), std::string::npos);
}

// Edge cases of the record layout, each on a record stored for the test.
TEST_F(SaveTest, LayoutOfSavedRecords) {
  struct Case {
    const char* what;
    Fields fields;
    int tag;
    std::string expected;
  } cases[] = {
      {"series", {{902, "1"}, {245, "10^aLibro"}, {440, "#0^aSerie"}}, 2, "mc"},
      {"type 4", {{902, "4"}, {245, "10^aRevista"}}, 2, "ss"},
      {"no date of publication", {{245, "10^aX"}}, 18, "n    "},
      {"a year in 260", {{245, "10^aX"}, {260, "##^aBs. As.^c1999"}}, 18, "s1999"},
      {"245 ^c as typed",
       {{245, "10^aX^cpor Nadie"}, {100, "1#^aP\xE9rez, Juan"}},
       245,
       "^aX^cpor Nadie"},
      {"the statement on normas: none",
       {{902, "8"}, {245, "10^aNorma"}, {100, "1#^aPaz, Ana"}},
       245,
       "^aNorma"},
  };
  for (const Case& c : cases) {
    const int32_t mfn = Store(c.fields);
    Go(mfn);
    Click("grabarRegistro");
    const Stored r = Read(mfn);
    if (c.tag == 2)
      EXPECT_EQ(r(2).substr(6, 2), c.expected) << c.what;
    else if (c.tag == 18)
      EXPECT_EQ(r(18).substr(6, 5), c.expected) << c.what;
    else
      EXPECT_EQ(r(c.tag).substr(2), c.expected) << c.what;
  }
}

// Relator phrases reach 245 as the relator table writes them, capitals included.
TEST_F(SaveTest, RelatorPhrasesKeepTheirCapitals) {
  shell::RelatorTable = {{"ill", "ilustrador", "Ilustraciones de \xC1ngel"}};
  const int32_t mfn = Store(
      {{245, "10^aCuentos"}, {100, "1#^aP\xE9rez, Juan"}, {700, "1#^aG\xF3mez, Ana^eilustrador"}});
  Go(mfn);
  Click("grabarRegistro");
  EXPECT_EQ(Read(mfn)(245).substr(2),
            "^aCuentos^cJuan P\xE9rez , Ilustraciones de \xC1ngel Ana G\xF3mez");
}

// Without an installation's institution the save invents none: no field 40, and the
// record's own location stays.
TEST_F(SaveTest, EmptyInstitutionValuesChangeNothing) {
  shell::CurrentSettings.InstitutionCode.clear();
  shell::CurrentSettings.InstitutionLocation.clear();
  const int32_t mfn = Store({{245, "10^aX"}, {852, "##^aSala 2"}});
  Go(mfn);
  Click("grabarRegistro");
  const Stored r = Read(mfn);
  EXPECT_EQ(r.count(40), 0);
  EXPECT_EQ(r(852), "##^aSala 2");
}

// An occurrence emptied between filled ones leaves no gap; each keeps its indicators. A
// definition without indicator values gives "#".
TEST_F(SaveTest, OccurrencesAreNumberedDenselyWithTheirIndicators) {
  const int32_t mfn =
      Store({{245, "10^aX"}, {650, "#4^aUno"}, {650, "#4^aDos"}, {650, "#4^aTres"}});
  Go(mfn);
  d.Paste(Box("65002a"), "");
  for (worksheet::FieldDefinition& d : worksheet::FieldDefinitions)
    if (d.tag == 650) d.firstIndicators.clear();
  Click("grabarRegistro");
  const Stored r = Read(mfn);
  ASSERT_EQ(r.count(650), 2);
  EXPECT_EQ(r(650, 1), "#4^aUno");
  EXPECT_EQ(r(650, 2), "#4^aTres");
}

// A log that cannot be written does not turn a good save into a failure.
TEST_F(SaveTest, UnwritableLogIsReportedAfterTheSave) {
  std::filesystem::remove(home_path() / "log.txt");
  std::filesystem::create_directory(home_path() / "log.txt");
  Go(3);
  d.Type(Box("24501a"), "!");
  Click("grabarRegistro");
  const std::vector<std::string> m = d.Messages();
  ASSERT_GE(m.size(), 2u);
  EXPECT_EQ(m[m.size() - 2].rfind("El registro fue grabado, pero no se pudo anotar en ", 0), 0u);
  EXPECT_EQ(m.back(), "Registro  3 grabado");
  EXPECT_NE(Read(3)(245).find("!"), std::string::npos);
  EXPECT_FALSE(worksheet::RecordModified);
}

}  // namespace
}  // namespace quillor::catalog::testing
