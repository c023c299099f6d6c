// The frame "Cambios globales": its options, the check of the set-up and every edit, each
// run through "cambiar" and "aceptar" on a record of its own.
#include <gtest/gtest.h>

#include "quillor/globalchanges/global_changes_test_fixture.h"

namespace quillor::globalchanges::testing {
namespace {

// Each option shows its boxes and hides the others, emptying some of those it hides.
TEST_F(GlobalChangesTest, OptionsShowHideAndEmptyTheBoxes) {
  // One row per option: which boxes it shows, and whether the occurrence and old-text boxes keep
  // the text typed before the click.
  struct Case {
    int operation;
    bool occurrence, old_text, new_text, where_added;  // shown
    bool occurrence_kept, old_text_kept;               // text left in the box
  };
  // For instance option 4 shows only the new text and the before/after choice, and empties both
  // the occurrence and old-text boxes.
  const Case cases[] = {
      {0, false, false, true, false, false, true}, {1, true, true, true, false, true, true},
      {2, true, true, false, false, true, true},   {3, false, true, true, false, false, true},
      {4, false, false, true, true, false, false}, {5, false, true, false, false, false, true},
  };
  Frame5& f = frame();
  // No option clicked yet: operation 0's boxes, and "despuésdel actual" chosen.
  EXPECT_FALSE(f.TxtOcurrencia.visible());
  EXPECT_TRUE(f.TxtNuevoTexto.visible());
  EXPECT_EQ(f.OptionAgregar[1]->value(), 1);
  EXPECT_EQ(f.SetUp().operation, Operation::kAddOccurrence);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The boxes are refilled before each click so that each row checks only what its own option
    // empties, not what the previous option left.
    f.TxtOcurrencia.SetText("2");
    f.TxtViejoTexto.SetText("viejo");
    f.TxtNuevoTexto.SetText("nuevo");
    d.Click(*f.OptionGlobales[c.operation]);
    EXPECT_EQ(f.TxtOcurrencia.visible(), c.occurrence);
    EXPECT_EQ(w->Find("LblOcurrencia")->visible(), c.occurrence);
    EXPECT_EQ(f.TxtViejoTexto.visible(), c.old_text);
    // "Agregar texto" leaves the label "texto anterior" shown.
    EXPECT_EQ(w->Find("LblViejoTexto")->visible(), c.old_text || c.operation == 4);
    EXPECT_EQ(f.TxtNuevoTexto.visible(), c.new_text);
    EXPECT_EQ(f.OptionAgregar[0]->visible(), c.where_added);
    EXPECT_EQ(f.OptionAgregar[1]->visible(), c.where_added);
    // The box keeps "2" only where the row says so; otherwise the option emptied it.
    EXPECT_EQ(f.TxtOcurrencia.text(), c.occurrence_kept ? "2" : "");
    EXPECT_EQ(f.TxtViejoTexto.text(), c.old_text_kept ? "viejo" : "");
    // No option empties the new-text box.
    EXPECT_EQ(f.TxtNuevoTexto.text(), "nuevo");
    EXPECT_EQ(f.SetUp().operation, static_cast<Operation>(c.operation));
  }
  // On screen the options stand in the order 0, 1, 2, 4, 3, 5.
  std::vector<int> order;
  // Collects the index of each OptionGlobales control in the order the window lists its controls;
  // the loop after it checks that their tops increase in that same order.
  for (ui::Control* c : w->controls())
    if (c->name() == "OptionGlobales") order.push_back(c->index());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 4, 3, 5}));
  for (size_t i = 1; i < order.size(); ++i)
    EXPECT_GT(f.OptionGlobales[order[i]]->top(), f.OptionGlobales[order[i - 1]]->top());
}

// The boxes read as the set-up: numbers by their leading digits, a blank subfield as none,
// and the short boxes take no more characters than they hold.
TEST_F(GlobalChangesTest, SetUpReadsTheBoxes) {
  // "02" must read as 2, and a blank subfield must read as none, which operation 1 turns into "a".
  Type({.operation = 1, .tag = "650", .occurrence = "02", .subfield = " "});
  GlobalChange c = frame().SetUp();
  EXPECT_EQ(c.tag, 650);
  EXPECT_EQ(c.occurrence, 2);
  EXPECT_EQ(c.subfield, "a");  // operations 0 and 1 take "a" for none
  EXPECT_EQ(c.indicators, "#4");
  // Typing a fourth character leaves "650", because the tag box holds three characters.
  d.Type(frame().CampoGlobal, "9");
  EXPECT_EQ(frame().CampoGlobal.text(), "650");
  // "12x" reads by its leading digits as 12, a tag with no worksheet definition.
  Type({.operation = 2, .tag = "12x", .subfield = "b"});
  c = frame().SetUp();
  EXPECT_EQ(c.tag, 12);
  EXPECT_EQ(c.indicators, "##");  // no worksheet definition
}

// The default indicators come from the last definition of the tag in the worksheet in use.
TEST(DefaultIndicators, LastDefinitionWinsAndMissingOnesAreBlank) {
  // Builds a definition with only the tag and the two indicator lists set.
  auto field = [](int16_t tag, std::vector<std::string> first, std::vector<std::string> second) {
    worksheet::FieldDefinition f;
    f.tag = tag;
    f.firstIndicators = std::move(first);
    f.secondIndicators = std::move(second);
    return f;
  };
  // Entry 0 stays empty. The second 650 definition is the one read, so 650 gives "#4", not "10".
  // 700 has no second-indicator values and gives "1#", and 959 is undefined and gives "##".
  worksheet::FieldDefinitions = {
      {},
      field(650, {"1 Primario"}, {"0 LC"}),
      field(650, {"# Sin informaci\xF3n"}, {"4 Fuente no especificada"}),
      field(700, {"1 Apellido"}, {}),
  };
  EXPECT_EQ(DefaultIndicators(650), "#4");
  EXPECT_EQ(DefaultIndicators(700), "1#");
  EXPECT_EQ(DefaultIndicators(959), "##");
  // Emptied again so later tests do not see these definitions.
  worksheet::FieldDefinitions.clear();
}

// Input that cannot make a sound change is refused before the window opens.
TEST_F(GlobalChangesTest, RefusesAnIncompleteSetUp) {
  struct Case {
    Typed typed;
    const char* message;
  };
  // Each row leaves out one piece of input that its operation needs, or types a tag that reads as
  // 0.
  const Case cases[] = {
      {{.operation = 0, .tag = "", .new_text = "Historia"}, kBadTagMessage},
      {{.operation = 0, .tag = "abc", .new_text = "Historia"}, kBadTagMessage},
      {{.operation = 0, .tag = "650"}, kNeedsNewTextMessage},
      {{.operation = 1, .tag = "650", .new_text = "Historia"}, kNeedsOccurrenceOrOldTextMessage},
      {{.operation = 2, .tag = "650"}, kNeedsOccurrenceOrOldTextMessage},
      {{.operation = 3, .tag = "650", .new_text = "Historia"}, kNeedsOldTextMessage},
      {{.operation = 4, .tag = "650"}, kNeedsNewTextMessage},
      {{.operation = 5, .tag = "650"}, kNeedsOldTextMessage},
  };
  // The master file's size before the cases; an unchanged size at the end shows that no record was
  // written.
  const uintmax_t size = MasterFileSize();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    d.ClearMessages();
    // Records from the previous case are cleared so each refusal is checked on its own.
    d.backend().ClearRecords();
    Type(c.typed);
    Cambiar();
    // Exactly one message, the refusal, and no form shown means the window never opened.
    EXPECT_EQ(d.Messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(d.backend().forms_shown().empty());
  }
  EXPECT_EQ(MasterFileSize(), size);
}

// Every edit on a record of its own: the field before, the field after, the task line.
TEST_F(GlobalChangesTest, EditsKeepTheRecordLayout) {
  struct Case {
    const char* name;
    Typed typed;
    int tag;
    Occurrences before, after;
    const char* task;
  };
  // Among the rows, "##^aa" becomes "##^ab" and "Animales" becomes "AnimAles": only values change,
  // never the indicators or the code a. Matching is case-sensitive, so the leading capital A
  // stays.
  const Case cases[] = {
      {"new occurrence with the tag's indicators",
       {.operation = 0, .tag = "650", .new_text = "Historia"},
       650,
       {"#4^aCuentos"},
       {"#4^aCuentos", "#4^aHistoria"},
       "Agregar una ocurrencia del campo 650, subcampo ^a con el texto Historia"},
      {"new occurrence of a tag the worksheet does not define, record without it",
       {.operation = 0, .tag = "699", .subfield = "x", .new_text = "Nota"},
       699,
       {},
       {"##^xNota"},
       "Agregar una ocurrencia del campo 699, subcampo ^x con el texto Nota"},
      {"only the first subfield b of the occurrence",
       {.operation = 1,
        .tag = "260",
        .occurrence = "1",
        .subfield = "b",
        .new_text = "Buenos Aires"},
       260,
       {"##^aMadrid^bMadrid^c2001", "##^bMadrid"},
       {"##^aMadrid^bBuenos Aires^c2001", "##^bMadrid"},
       "Reemplazar el subcampo ^b de la 1\xAA ocurrencia del campo 260 con el texto Buenos Aires"},
      {"a short value leaves indicators and codes alone",
       {.operation = 1, .tag = "650", .occurrence = "1", .new_text = "b"},
       650,
       {"##^aa"},
       {"##^ab"},
       "Reemplazar el subcampo ^a de la 1\xAA ocurrencia del campo 650 con el texto b"},
      {"occurrences holding the old text",
       {.operation = 1, .tag = "650", .old_text = "argentina", .new_text = "de Argentina"},
       650,
       {"#4^aHistoria argentina", "#4^aGeografia"},
       {"#4^aHistoria de Argentina", "#4^aGeografia"},
       "Reemplazar la ocurrencia del campo 650 que contenga el texto argentina con el texto "
       "de Argentina"},
      {"the second of three",
       {.operation = 2, .tag = "650", .occurrence = "2"},
       650,
       {"#4^aUno", "#4^aDos", "#4^aTres"},
       {"#4^aUno", "#4^aTres"},
       "Borrar la 2\xAA ocurrencia del campo 650"},
      {"the only one: the field goes",
       {.operation = 2, .tag = "650", .occurrence = "1"},
       650,
       {"#4^aUno"},
       {},
       "Borrar la 1\xAA ocurrencia del campo 650"},
      {"those holding the old text",
       {.operation = 2, .tag = "650", .old_text = "Dos"},
       650,
       {"#4^aUno", "#4^aDos", "#4^aTres^xDos"},
       {"#4^aUno"},
       "Borrar la ocurrencia del campo 650 que contenga el texto 'Dos'"},
      {"replace text, keeping 959's blank indicators",
       {.operation = 3, .tag = "959", .old_text = "Jorge Ledesma", .new_text = "Jorge A. Ledesma"},
       959,
       {"  ^eJorge Ledesma^f20230308", "  ^eAna^f20240101"},
       {"  ^eJorge A. Ledesma^f20230308", "  ^eAna^f20240101"},
       "Reemplazar en el campo 959 el texto 'Jorge Ledesma' por 'Jorge A. Ledesma'"},
      {"replace text in values only",
       {.operation = 3, .tag = "650", .old_text = "a", .new_text = "A"},
       650,
       {"#4^aAnimales"},
       {"#4^aAnimAles"},
       "Reemplazar en el campo 650 el texto 'a' por 'A'"},
      {"replace text holding @",
       {.operation = 3, .tag = "500", .old_text = "info@", .new_text = "biblioteca@"},
       500,
       {"##^aEscribir a info@escuela.edu.ar"},
       {"##^aEscribir a biblioteca@escuela.edu.ar"},
       "Reemplazar en el campo 500 el texto 'info@' por 'biblioteca@'"},
      {"after every occurrence",
       {.operation = 4, .tag = "650", .new_text = " (tema)"},
       650,
       {"#4^aUno", "#4^aDos^xSiglo XX"},
       {"#4^aUno (tema)", "#4^aDos^xSiglo XX (tema)"},
       "Agregar en la ocurrencia del campo 650 que contenga '', el texto ' (tema)' "
       "despu\xE9s del texto original"},
      {"before the text of a, never inside another subfield",
       {.operation = 4, .tag = "650", .new_text = "Argentina. ", .before = true},
       650,
       {"#4^aHistoria", "#4^xEdad Media"},
       {"#4^aArgentina. Historia", "#4^xEdad Media"},
       "Agregar en la ocurrencia del campo 650 que contenga '', el texto 'Argentina. ' "
       "antes del texto original"},
      {"delete text, keeping 773's blank indicators",
       {.operation = 5, .tag = "773", .old_text = " Anual"},
       773,
       {"  ^tRevista Anual^d2001"},
       {"  ^tRevista^d2001"},
       "Borrar en el campo 773  el texto  Anual"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each record also gets a 245 field, which must come through the change untouched.
    Fields fields{{245, "10^aPrueba"}};
    for (const std::string& occ : c.before) fields.push_back({c.tag, occ});
    const int32_t mfn = WriteRecord(fields);
    // hits holds only this case's record.
    hits = {mfn};
    Type(c.typed);
    d.ClearMessages();
    std::string task;
    // While the window is open the callback captures the task caption, checks which record is
    // shown, and clicks Command1; after that, Done(1) and the stored occurrences are checked.
    Cambiar([&] {
      task = walk().lblTarea.caption();
      EXPECT_EQ(Shown(), mfn);
      d.Click(walk().Command1);
    });
    EXPECT_EQ(task, std::string("Tarea: ") + c.task);
    EXPECT_EQ(d.LastMessage(), Done(1));
    EXPECT_EQ(Stored(mfn, c.tag), c.after);
    EXPECT_EQ(Stored(mfn, 245), Occurrences{"10^aPrueba"});
  }
}

// A record the change leaves as it is is neither offered nor written: without the field no
// empty occurrence appears, and without "^a" nothing goes before it.
TEST_F(GlobalChangesTest, LeavesRecordsTheChangeDoesNotAlter) {
  struct Case {
    const char* name;
    Typed typed;
    Fields fields;
  };
  // One row each for a missing field, a field without "^a" for text added before, and an
  // occurrence number beyond the count.
  const Case cases[] = {
      {"no field to delete text from",
       {.operation = 5, .tag = "650", .old_text = "Uno"},
       {{245, "10^aPrueba"}}},
      {"no subfield a to add before",
       {.operation = 4, .tag = "959", .new_text = "X", .before = true},
       {{959, "  ^eJorge Ledesma^f20230308"}}},
      {"no such occurrence", {.operation = 2, .tag = "650", .occurrence = "3"}, {{650, "#4^aUno"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t mfn = WriteRecord(c.fields);
    // The comma operator reads the record into BibArea first and then takes its raw dump, used to
    // compare with the record after the run.
    const std::string before =
        (engine::ReadRecord(engine::BibArea, mfn), engine::DumpRecordRaw(engine::BibArea));
    hits = {mfn};
    Type(c.typed);
    d.ClearMessages();
    // Taken right before the run, so an unchanged size shows that nothing was appended to the
    // master file.
    const uintmax_t size = MasterFileSize();
    Cambiar();  // the window closes at once
    EXPECT_EQ(d.LastMessage(), Done(0));
    EXPECT_EQ(MasterFileSize(), size);
    // The record is read back so that its raw dump can be compared with the one taken before the
    // run.
    engine::ReadRecord(engine::BibArea, mfn);
    EXPECT_EQ(engine::DumpRecordRaw(engine::BibArea), before);
  }
}

}  // namespace
}  // namespace quillor::globalchanges::testing
