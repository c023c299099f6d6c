#include "ui/testing/driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui::testing {
namespace {

// A subfield row as the worksheet makes it: a one-line rich text box that drops the CR LF
// the Enter key adds at its end, a choice-only selector, a pop-up menu on the right button.
class Worksheet : public Form {
 public:
  Worksheet() : Form("Form1") {
    TextoCampo.OnChange = [this](Control& c) {
      ++changes;
      std::string t = c.text();
      if (t.size() >= 2 && t.ends_with("\r\n")) {
        c.SetText(t.substr(0, t.size() - 2));
        c.SetSelStart(static_cast<int>(t.size()) - 2);
      }
    };
    ComboSubcampos.OnClick = [this](Control& c) { chosen.push_back(c.text()); };
    for (const char* entry : {"^a Título", "^b Subtítulo", "^c Mención"}) {
      ComboSubcampos.AddItem(entry);
    }
    ListTerminos.AddItem("PEREZ");
    ListTerminos.AddItem("QUIROGA");
    ListTerminos.OnDblClick = [this](Control& c) { TxtExpresion.SetText(c.text()); };
    TextoCampo.OnMouseDown = [this](const MouseEvent& e) {
      if (e.button == kRightButton) PopupMenu(Menusubcampos);
    };
    Menusubcampos.Add("MnuCopiar", "Copiar campo").OnClick = [this] { copied = TextoCampo.text(); };
    SetKeyPreview(true);
    OnKeyDown = [this](int& key, int) {
      if (key == key::kEscape) Hide();
    };
  }
  Control& TextoCampo = Add(ControlKind::kRichTextBox, "TextoCampo").SetMultiLine(true);
  Control& ComboSubcampos = Add(ControlKind::kComboBox, "ComboSubcampos").SetListOnly(true);
  Control& TxtExpresion = Add(ControlKind::kTextBox, "TxtExpresion");
  Control& ListTerminos = Add(ControlKind::kListBox, "ListTerminos");
  Control& Oculto = Add(ControlKind::kButton, "Oculto").SetVisible(false);
  Menu& Menusubcampos = AddMenu("Menusubcampos", "Subcampos").SetVisible(false);
  int changes = 0;
  std::vector<std::string> chosen;
  std::string copied;
};

TEST(Driver, TypingEditingKeysAndEnterAtTheEndOfASubfield) {
  Driver d;
  Worksheet w;
  w.Show();
  d.Type("TextoCampo", "Cuentos\r");
  EXPECT_EQ(w.TextoCampo.text(), "Cuentos");
  EXPECT_EQ(w.TextoCampo.sel_start(), 7);

  d.Press(key::kLeft);
  d.Press(key::kLeft);
  d.Press(key::kBack);
  d.Press(key::kDelete);
  EXPECT_EQ(w.TextoCampo.text(), "Cuens");
  d.Press(key::kHome);
  d.Type(w.TextoCampo, "Los ");
  EXPECT_EQ(w.TextoCampo.text(), "Los Cuens");
  w.changes = 0;
  d.Paste("TextoCampo", "Los cuentos");
  EXPECT_EQ(w.changes, 1);
  EXPECT_EQ(w.TextoCampo.text(), "Los cuentos");

  // Locked boxes take the keys but not the text.
  w.TxtExpresion.SetLocked(true);
  d.Type("TxtExpresion", "x");
  EXPECT_EQ(w.TxtExpresion.text(), "");
}

TEST(Driver, ListsByArrowsLettersClicksAndDoubleClicks) {
  Driver d;
  Worksheet w;
  w.Show();
  d.Choose("ComboSubcampos", "^b Subtítulo");
  d.Press(key::kDown);
  d.Press(key::kDown);  // no entry below the last
  d.Press(key::kUp);
  d.Type("ComboSubcampos", "^");  // the first entry starting with "^" after the current
  EXPECT_EQ(w.chosen,
            (std::vector<std::string>{"^b Subtítulo", "^c Mención", "^b Subtítulo", "^c Mención"}));
  d.Choose("ListTerminos", "QUIROGA");
  d.DblClick("ListTerminos");
  EXPECT_EQ(w.TxtExpresion.text(), "QUIROGA");
  EXPECT_NONFATAL_FAILURE(d.Choose("ListTerminos", "NADIE"), "has no entry");
}

TEST(Driver, FocusOrderPopupMenusAndFormKeys) {
  Driver d;
  Worksheet w;
  w.Show();
  d.Focus("TextoCampo");
  d.Press(key::kTab);
  EXPECT_TRUE(w.ComboSubcampos.has_focus());
  d.Press(key::kTab, kShiftMask);
  EXPECT_TRUE(w.TextoCampo.has_focus());

  w.TextoCampo.SetText("Pérez");
  d.PopupChoiceNext("MnuCopiar");
  d.RightClick("TextoCampo");
  EXPECT_EQ(w.copied, "Pérez");

  // Ctrl+T reaches KeyPress as character 20; Enter on a focused button clicks it.
  int typed = -1;
  w.ListTerminos.OnKeyPress = [&](int& ch) { typed = ch; };
  d.Press("ListTerminos", 'T', kCtrlMask);
  EXPECT_EQ(typed, 20);
  int clicks = 0;
  w.Oculto.SetVisible(true).OnClick = [&] { ++clicks; };
  d.Press("Oculto", key::kReturn);
  EXPECT_EQ(clicks, 1);

  // A picture button changes its picture under the mouse.
  w.Oculto.OnMouseMove = [](Control& c, const MouseEvent& e) {
    if (e.button == 0) c.SetPicture("menu_on.bmp");
  };
  d.MouseMove("Oculto");
  EXPECT_EQ(w.Oculto.picture(), "menu_on.bmp");

  d.Press(key::kEscape);  // the form sees the key first and hides itself
  EXPECT_FALSE(w.visible());
}

// The login dialog: a password box whose Enter presses the default button.
TEST(Driver, DefaultAndCancelButtonsTakeEnterAndEsc) {
  Driver d;
  Form f("FClaves");
  Control& clave = f.Add(ControlKind::kTextBox, "clave").SetPasswordChar('*');
  Control& aceptar = f.Add(ControlKind::kButton, "aceptar");
  Control& cancelar = f.Add(ControlKind::kButton, "cancelar");
  f.SetDefaultButton(&aceptar).SetCancelButton(&cancelar);
  std::vector<std::string> log;
  aceptar.OnClick = [&] { log.push_back("aceptar " + clave.text()); };
  cancelar.OnClick = [&] { log.push_back("cancelar"); };
  clave.OnKeyPress = [&](int& ch) { log.push_back("KeyPress " + std::to_string(ch)); };
  f.Show();
  d.Type("clave", "ab\r");
  d.Press(key::kEscape);
  EXPECT_EQ(log,
            (std::vector<std::string>{"KeyPress 97", "KeyPress 98", "aceptar ab", "cancelar"}));
}

TEST(Driver, RefusesWhatAUserCouldNotDo) {
  Driver d;
  Worksheet w;
  EXPECT_NONFATAL_FAILURE(d.Click(w.TextoCampo), "form is not shown");
  w.Show();
  EXPECT_NONFATAL_FAILURE(d.Click("Oculto"), "hidden");
  w.TxtExpresion.SetEnabled(false);
  EXPECT_NONFATAL_FAILURE(d.Type("TxtExpresion", "x"), "disabled");
  EXPECT_NONFATAL_FAILURE(d.Click("Nadie"), "no control Nadie");
  EXPECT_EQ(d.Find("Nadie"), nullptr);
}

}  // namespace
}  // namespace ui::testing
