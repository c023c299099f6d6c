// Editing on the worksheet of demo record 99 ("libros"): typing, the F-keys of boxes, lists
// and selectors, "+" and "?", field help, the F3 request, the hint and copy and paste.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "quillor/shell/about_box.h"
#include "quillor/shell/program.h"
#include "quillor/worksheet/worksheet_test_fixture.h"
#include "ui/dialogs.h"

namespace quillor::worksheet {
namespace {

using testing::WorksheetTest;

// Every test here starts with record 99 on the worksheet, and with the pick-list hook replaced so
// that a request is only recorded in `opened`.
class EditingTest : public WorksheetTest {
 protected:
  void SetUp() override {
    WorksheetTest::SetUp();
    // The hook is set before the record is shown. F3 cases compare `opened` with the list they
    // expect, where nullopt means no list was asked for.
    w->open_pick_list = [this](PickList list) { opened = list; };
    ShowRecord(99);
  }
  // Row tags join the three-digit field, the two-digit occurrence and the subfield code. For
  // example, "65003a" is subfield a of the third occurrence of 650.
  ui::Control& Box(const std::string& tag) { return Tagged("TextoCampo", tag); }
  // The row a choice in occurrence `tag_occurrence`'s selector adds (its box has the focus).
  ui::Control& AddRow(const std::string& tag_occurrence, const std::string& entry) {
    d.Choose(Tagged("ComboSubcampos", tag_occurrence), entry);
    // The tag is not looked up here. The new row is taken from the focus, which the choice moves
    // into its box.
    return *w->active_control();
  }

  // Holds the last list the worksheet asked to open. The F3 test resets it for each case, so a
  // refused request leaves it empty.
  std::optional<PickList> opened;
};

// The expected texts show that line breaks inside the pasted text become single spaces and a
// trailing one is dropped. For example, "Cuadernos\npara\nel aula\r\n" ends as "Cuadernos para el
// aula".
TEST_F(EditingTest, TypingKeepsASubfieldOnOneLineAndMarksTheRecord) {
  struct Case {
    const char* name;
    const char* pasted;
    const char* text;
  };
  const Case cases[] = {
      {"Enter at the end", "Cuadernos para el aula\r\n", "Cuadernos para el aula"},
      {"a pasted line break", "Cuadernos\r\npara el aula", "Cuadernos para el aula"},
      {"bare line feeds", "Cuadernos\npara\nel aula\r\n", "Cuadernos para el aula"},
      {"Enter alone", "\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so each paste must mark the record on its own and not rely on an
    // earlier one.
    RecordModified = false;
    ui::Control& box = Box("24501a");
    // The "Enter alone" case expects "", so a paste replaces the whole text. The record therefore
    // need not be shown again between cases.
    d.Paste(box, c.pasted);
    EXPECT_EQ(box.text(), c.text);
    // The caret ends after the last character. For "Cuadernos para el aula" that is position 22.
    EXPECT_EQ(box.sel_start(), static_cast<int>(box.text().size()));
    EXPECT_TRUE(RecordModified);
  }
}

// 00801a is list-valued and so is a ComboCampo. The flag is cleared between the two actions, so
// typing and choosing are each shown to mark the record.
TEST_F(EditingTest, ListValuedSubfieldsMarkTheRecordWhenTypedOrChosen) {
  ui::Control& language = Tagged("ComboCampo", "00801a");
  d.Type(language, "s");
  EXPECT_TRUE(RecordModified);
  RecordModified = false;
  d.Choose(language, "ingl\xE9s");
  EXPECT_TRUE(RecordModified);
}

// The keys of a subfield box: each case presses one key in one box, after an optional paste.
TEST_F(EditingTest, FunctionKeysOfASubfieldBox) {
  struct Case {
    const char* name;
    const char* box;
    const char* pasted;  // nullptr: the stored value stays
    int key;
    const char* message;  // "" none; "{top}" stands for the box's top
    const char* text;     // the box's text after the key
    const char* added;    // selector that the key adds, "" none
  };
  // The F7 cases differ in where the new occurrence goes. 245 has one stored occurrence, so it
  // gets 24502. In 650 the key is pressed in 65002a but the new occurrence is 65004, after the
  // stored 65003.
  const Case cases[] = {
      {"F4 shows the prefix", "24501a", nullptr, ui::key::kF4,
       "El prefijo de este subcampo en el diccionario es  T:", "Cuadernos para el aula", ""},
      {"F5 shows tag and top", "24501a", nullptr, ui::key::kF5, "24501a    {top}",
       "Cuadernos para el aula", ""},
      {"F6 empties", "24501a", nullptr, ui::key::kF6, "", "", ""},
      {"F7 in an empty box does nothing", "02001a", nullptr, ui::key::kF7, "", "", ""},
      {"F7 adds to a field that does not repeat", "24501a", nullptr, ui::key::kF7, "",
       "Cuadernos para el aula", "24502"},
      {"F7 numbers after the last occurrence", "65002a", nullptr, ui::key::kF7, "",
       "Did\xE1\x63tica", "65004"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // F6 empties a box and F7 adds rows, so each case starts again from the stored record.
    ShowRecord(99);
    // With no earlier messages, LastMessage is "" when the key shows nothing, which matches the ""
    // cases.
    d.ClearMessages();
    ui::Control& box = Box(c.box);
    if (c.pasted) d.Paste(box, c.pasted);
    d.Press(box, c.key);
    std::string message = c.message;  // the top once the focus brought the box into view
    // 5 is the length of "{top}".
    if (const size_t at = message.find("{top}"); at != std::string::npos)
      message.replace(at, 5, std::to_string(box.top()));
    EXPECT_EQ(d.LastMessage(), message);
    EXPECT_EQ(box.text(), c.text);
    // Only keys that add an occurrence get these checks: its selector, its separator line, and
    // focus on its first subfield.
    if (*c.added) {
      EXPECT_TRUE(HasTagged("ComboSubcampos", c.added));
      EXPECT_TRUE(HasTagged("LineaOcu", c.added));
      EXPECT_EQ(w->active_control()->tag(), std::string(c.added) + "a");
    }
  }
}

// In the first case the start text is what follows the last mark: "^aP\xE9rez^bJuan" gives "Juan".
// The same text in 65001a opens kFAutoridades instead of kDiccionario once authorities are in use.
TEST_F(EditingTest, F3RequestsThePickListOfTheSubfieldsThatHaveOne) {
  struct Case {
    const char* name;
    const char* occurrence;  // a row is added for `entry` there, or "" to use `box`
    const char* entry;
    const char* box;
    const char* pasted;
    bool authorities;
    std::optional<PickList> opened;
    const char* start;
  };
  const Case cases[] = {
      {"the text after the last mark", "", "", "65001a", "^aP\xE9rez^bJuan", false,
       PickList::kDiccionario, "Juan"},
      {"a plain value", "", "", "65001a", "Matem\xE1tica", false, PickList::kDiccionario,
       "Matem\xE1tica"},
      {"with the authorities in use", "", "", "65001a", "Matem\xE1tica", true,
       PickList::kFAutoridades, "Matem\xE1tica"},
      {"a blank prefix still opens", "10001", "^bNumeraci\xF3n", "", "II", false,
       PickList::kDiccionario, "II"},
      {"a dash refuses", "24501", "^cMenci\xF3n de responsabilidad", "", "Ana", false, std::nullopt,
       ""},
      {"a field without dictionary", "", "", "02001a", "950", false, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowRecord(99);
    opened.reset();
    // Cleared so that every value checked below comes from this press alone.
    PedidoDiccionario = {};
    // This is a global setting, so every case sets it and none inherits it from the case before.
    shell::CurrentSettings.UseAuthorities = c.authorities;
    // A non-empty occurrence adds a row by choosing `entry` in that occurrence's selector. This is
    // how subfields absent from the record, such as 10001b and 24501c, get a box to press F3 in.
    ui::Control& box = *c.occurrence ? AddRow(c.occurrence, c.entry) : Box(c.box);
    d.Paste(box, c.pasted);
    d.Press(box, ui::key::kF3);
    EXPECT_EQ(opened, c.opened);
    // The pressed box is recorded as the current one even when no list opens.
    EXPECT_EQ(PedidoDiccionario.CurrentSubfieldBox, box.index());
    if (c.opened) {
      // The start text and the worksheet flag are only checked for requests that opened a list.
      EXPECT_EQ(PedidoDiccionario.DictionaryStartText, c.start);
      EXPECT_TRUE(PedidoDiccionario.DictionaryFromWorksheet);
    }
  }
}

// TxtAvisodeF3 element 1 exists only while ShowF3Notice is on and the focused box is one whose
// subfield has a dictionary.
TEST_F(EditingTest, TheHintFollowsTheFocusedSubfieldWhenItHasADictionary) {
  shell::CurrentSettings.ShowF3Notice = true;
  ui::ControlArray& hints = Array("TxtAvisodeF3");
  struct Case {
    const char* box;
    bool shown;
  };
  const Case cases[] = {{"24501a", true}, {"02001a", false}, {"30001a", false}, {"65001a", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    ui::Control& box = Box(c.box);
    d.Focus(box);
    // This is an ASSERT because the checks below dereference element 1, which must exist.
    ASSERT_EQ(hints.Exists(1), c.shown);
    if (!c.shown) continue;
    const ui::Control& hint = *hints[1];
    EXPECT_TRUE(hint.shown());
    EXPECT_EQ(hint.caption(), "Presione F3 para usar la  lista de validaci\xF3n de este subcampo");
    // The hint sits 600 twips right of the box's left and 20 below its bottom. For a box at left
    // 5160, the hint's left is 5760.
    EXPECT_EQ(hint.left(), box.left() + 600);
    EXPECT_EQ(hint.top(), box.top() + box.height() + 20);
    // Drawn over the rows, the next row's box included.
    EXPECT_EQ(w->controls().back(), &hint);
  }
  // Focusing a selector drops the hint. Then, with the setting off, even a box with a dictionary
  // shows none.
  d.Focus(Tagged("ComboSubcampos", "24501"));
  EXPECT_FALSE(hints.Exists(1));
  shell::CurrentSettings.ShowF3Notice = false;
  d.Focus(Box("24501a"));
  EXPECT_FALSE(hints.Exists(1));
}

// Focusing 110's subfield a with the stored indicator "2 Nombre en orden directo" gives prefix B.
TEST_F(EditingTest, CorporateNamesInDirectOrderUseTheEntityPickList) {
  d.Focus(Box("11001a"));
  EXPECT_EQ(DictionaryPrefix, "B");
  // Element 7 of ComboIndicador1 is 110's indicator list, because 110 is the seventh field of this
  // worksheet.
  d.Choose(*Array("ComboIndicador1")[7], "1 Nombre de jurisdicci\xF3n");
  // The test leaves the box and focuses it again, so the changed indicator is taken into account
  // when the box gets focus.
  d.Focus(Box("11001b"));
  d.Focus(Box("11001a"));
  EXPECT_EQ(DictionaryPrefix, "A");
  // A row without a definition keeps the prefix of the last one.
  d.Focus(Box("24501a"));
  // Focusing 24501a first sets T, the prefix that F4 reports for that subfield. Then a row whose
  // code has no definition is faked by retagging 24501b as 24501q.
  Box("24501b").SetTag("24501q");
  d.Focus(Box("24501q"));
  EXPECT_EQ(DictionaryPrefix, "T");
}

TEST_F(EditingTest, ASubfieldThatAppearsOnceIsRefusedTheSecondTime) {
  ui::Control& selector = Tagged("ComboSubcampos", "30001");
  d.Choose(selector, "^bOtros detalles f\xEDsicos");
  EXPECT_TRUE(HasTagged("TextoCampo", "30001b"));
  EXPECT_TRUE(d.Messages().empty());
  // Rows are counted after the first ^b was added. This count is the base for both the refusal and
  // the two 260 rows.
  const int rows = Array("TextoCampo").Count();
  d.Choose(selector, "^bOtros detalles f\xEDsicos");
  EXPECT_EQ(d.LastMessage(), "El subcampo no es repetible");
  EXPECT_EQ(Array("TextoCampo").Count(), rows);
  // A repeatable subfield comes again.
  d.Choose(Tagged("ComboSubcampos", "26001"), "^bEditorial");
  d.Choose(Tagged("ComboSubcampos", "26001"), "^bEditorial");
  // The last message is still the earlier refusal, which shows that adding ^b to 260 twice raised
  // no new one.
  EXPECT_EQ(d.LastMessage(), "El subcampo no es repetible");
  EXPECT_EQ(Array("TextoCampo").Count(), rows + 2);
}

// Field 500's "+" is found through its header's element number. The click is refused while 50001a
// is empty and accepted once it has text.
TEST_F(EditingTest, TheNewOccurrenceButtonWantsContentInTheLastOne) {
  ui::Control& plus = *Array("botonNuevaOcurrencia")[Header("500").index()];
  d.Click(plus);
  EXPECT_EQ(d.LastMessage(),
            "Antes de crear una nueva ocurrencia asigne alg\xFAn contenido a la anterior");
  EXPECT_FALSE(HasTagged("ComboSubcampos", "50002"));
  d.Type(Box("50001a"), "Incluye glosario");
  d.Click(plus);
  EXPECT_TRUE(HasTagged("ComboSubcampos", "50002"));
  EXPECT_TRUE(HasTagged("LineaOcu", "50002"));
  EXPECT_EQ(w->active_control()->tag(), "50002a");
  EXPECT_EQ(Tagged("Labelsubcampo", "50002").caption(), "^aNota");
}

TEST_F(EditingTest, SelectorKeysMoveBetweenOccurrencesAndScrollNearTheEdges) {
  struct Step {
    const char* from;
    int key;
    const char* to;
    int scroll_value;
  };
  // Presses go to the named selectors, but the scroll value carries from step to step. The numbers
  // in the notes are the target's top at the current value. For example, at value 3 the sheet sits
  // 1200 higher, so 00801's 650 reads -550.
  const Step steps[] = {
      {"00801", ui::key::kF2, "00901", 1},  // 1660: inside the frame
      {"02001", ui::key::kF2, "08001", 3},  // 4140: below 3700, two units down
      {"00901", ui::key::kF3, "00801", 1},  // -550: above 100, two units up
      {"00801", ui::key::kF3, "00801", 1},  // none above
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.from) + " " + std::to_string(s.key));
    d.Press(Tagged("ComboSubcampos", s.from), s.key);
    EXPECT_EQ(w->active_control()->tag(), s.to);
    EXPECT_EQ(w->ScrollCampos.value(), s.scroll_value);
  }
  // F2 in a box goes to the next selector below without scrolling.
  d.Press(Box("24501a"), ui::key::kF2);
  EXPECT_EQ(w->active_control()->tag(), "24601");
}

TEST_F(EditingTest, FieldHelpOpensBesideTheBoxOrFallsBack) {
  // The file is deleted so that 082's "?" has no help file and must show the fallback text.
  std::filesystem::remove(home_path() / "helps" / "082.rtf");
  ui::Control& box = Box("24501a");
  d.Press(box, ui::key::kF1);
  // The cast yields nullptr when the active form is not the help form.
  auto* help = dynamic_cast<shell::FrmAyuda*>(d.active_form());
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->visible());
  EXPECT_FALSE(help->modal());
  EXPECT_EQ(help->RTFAyuda.text().substr(0, 9), "Campo 245");
  EXPECT_EQ(help->left(), box.left() + 1000);
  EXPECT_EQ(help->top(), box.top());
  d.Click(*Array("btnayuda")[Header("082").index()]);
  EXPECT_EQ(help->RTFAyuda.text().substr(0, 25), "Sin ayuda para este campo");
  // F1 in a list-valued subfield shows its own field's help.
  help->Hide();
  d.Press(Tagged("ComboCampo", "00901a"), ui::key::kF1);
  EXPECT_EQ(help->RTFAyuda.text().substr(0, 9), "Campo 009");
}

// F7 adds 00902 while 00901a holds "ag Argentina". After F6 empties the box, F7 adds nothing, just
// as F7 in an empty text box does.
TEST_F(EditingTest, FunctionKeysOfAListValuedSubfield) {
  ui::Control& country = Tagged("ComboCampo", "00901a");
  d.Press(country, ui::key::kF5);
  EXPECT_EQ(d.LastMessage(), "00901a    1660 -   2");
  d.Press(country, ui::key::kF7);
  EXPECT_TRUE(HasTagged("ComboSubcampos", "00902"));
  d.Press(country, ui::key::kF6);
  EXPECT_EQ(country.text(), "");
  const int selectors = Array("ComboSubcampos").Count();
  d.Press(country, ui::key::kF7);
  EXPECT_EQ(Array("ComboSubcampos").Count(), selectors);
}

// The menu paste takes rich text when only rich text is present and plain text when only plain
// text is. With neither present, 65001a keeps its stored "Matem\xE1tica".
TEST_F(EditingTest, PasteTakesRichOrPlainTextAndAnEmptyClipboardChangesNothing) {
  struct Case {
    const char* name;
    const char* rtf;    // "" none
    const char* plain;  // "" none
    const char* text;
  };
  const Case cases[] = {
      {"rich text", "{\\rtf1\\ansi Aritm\\'e9tica}", "", "Aritm\xE9tica"},
      {"plain text only", "",
       "Geometr\xED"
       "a",
       "Geometr\xED"
       "a"},
      {"an empty clipboard", "", "", "Matem\xE1tica"},
      {"several lines", "", "Uno\r\nDos\r\n", "Uno Dos"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Shown again so that each case starts from 65001a's stored text.
    ShowRecord(99);
    ui::clipboard::Clear();
    if (*c.plain) ui::clipboard::SetText(c.plain);
    if (*c.rtf) ui::clipboard::SetRtf(c.rtf);
    ui::Control& box = Box("65001a");
    // The menu choice is queued before the right click that opens the pop-up menu.
    d.PopupChoiceNext("MnuPegar");
    d.RightClick(box);
    // The right click makes the box the current one, and that current box is the one pasted into.
    EXPECT_EQ(PedidoDiccionario.CurrentSubfieldBox, box.index());
    EXPECT_EQ(box.text(), c.text);
  }
}

// Copying from 65002a fills both clipboard formats with the same text. Pasting it into 65003a then
// gives that box the same value.
TEST_F(EditingTest, CopyPutsTheSubfieldAsRichAndPlainText) {
  ui::clipboard::Clear();
  d.PopupChoiceNext("MnuCopiar");
  d.RightClick(Box("65002a"));
  EXPECT_EQ(ui::clipboard::Text(), "Did\xE1\x63tica");
  EXPECT_EQ(ui::clipboard::RtfAsText(), "Did\xE1\x63tica");
  // And it pastes into another subfield.
  d.PopupChoiceNext("MnuPegar");
  d.RightClick(Box("65003a"));
  EXPECT_EQ(Box("65003a").text(), "Did\xE1\x63tica");
}

}  // namespace
}  // namespace quillor::worksheet
