#include "ui/dialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/headless.h"
#include "ui/richtext.h"
#include "ui/testing/driver.h"

namespace ui {
namespace {

using testing::Driver;

// A modal dialog that asks for a number of days.
class DaysDialog : public Form {
 public:
  DaysDialog() : Form("FrmDias") {
    Aceptar.OnClick = [this] {
      accepted = true;
      Hide();
    };
    Cancelar.OnClick = [this] { Unload(); };
  }
  Control& TxtDias = Add(ControlKind::kTextBox, "TxtDias");
  Control& Aceptar = Add(ControlKind::kButton, "Aceptar").SetCaption("Aceptar");
  Control& Cancelar = Add(ControlKind::kButton, "Cancelar").SetCaption("Cancelar");
  bool accepted = false;
};

class Desk : public Form {
 public:
  Desk() : Form("Form1") {
    OnActivate = [this] { log.push_back("Form1.Activate"); };
    dialog.OnActivate = [this] { log.push_back("FrmDias.Activate"); };
    BotonRenovar.OnClick = [this] {
      dialog.accepted = false;
      dialog.ShowModal();
      log.push_back("after modal");
      if (dialog.accepted) days = dialog.TxtDias.text();
    };
    BotonDevolver.OnClick = [this] {
      if (MsgBox("¿Desea devolver el documento 000123?", MsgButtons::kYesNo, MsgIcon::kQuestion) ==
          MsgAnswer::kYes) {
        MsgBox("Item devuelto");
      }
    };
  }
  Control& BotonRenovar = Add(ControlKind::kButton, "BotonRenovar");
  Control& BotonDevolver = Add(ControlKind::kButton, "BotonDevolver");
  DaysDialog dialog;
  std::string days;
  std::vector<std::string> log;
};

TEST(ModalForms, ScriptRunsUntilTheFormHidesThenTheCallerGoesOn) {
  Driver d;
  Desk desk;
  desk.Show();
  desk.log.clear();

  d.OnModal("FrmDias", [&](Form& f) {
    EXPECT_EQ(&f, &desk.dialog);
    EXPECT_EQ(d.active_form(), &desk.dialog);
    EXPECT_TRUE(f.modal());
    d.Type("TxtDias", "14");
    d.Click("Aceptar");
  });
  d.Click("BotonRenovar");
  EXPECT_EQ(desk.days, "14");
  EXPECT_EQ(desk.log,
            (std::vector<std::string>{"FrmDias.Activate", "Form1.Activate", "after modal"}));
  EXPECT_EQ(d.active_form(), &desk);

  // Cancelling unloads the dialog: the caller goes on without an answer.
  desk.days.clear();
  d.OnModal("FrmDias", [&](Form&) { d.Click("Cancelar"); });
  d.Click("BotonRenovar");
  EXPECT_EQ(desk.days, "");
  EXPECT_FALSE(desk.dialog.loaded());
  EXPECT_EQ(d.backend().forms_shown(),
            (std::vector<std::string>{"Form1", "FrmDias (modal)", "FrmDias (modal)"}));
}

TEST(ModalForms, AModalFormWithoutScriptOrLeftOpenFailsTheTest) {
  Driver d;
  Desk desk;
  desk.Show();
  EXPECT_NONFATAL_FAILURE(d.Click("BotonRenovar"), "FrmDias shown without a script");
  EXPECT_FALSE(desk.dialog.visible());
  d.OnModal("FrmDias", [](Form&) {});
  EXPECT_NONFATAL_FAILURE(d.Click("BotonRenovar"), "still shown after its script");
  EXPECT_FALSE(desk.dialog.visible());
}

TEST(MessageBoxes, ScriptedAnswersAndEveryMessageRecorded) {
  Driver d;
  Desk desk;
  desk.Show();
  d.AnswerNext(MsgAnswer::kYes);
  d.Click("BotonDevolver");
  d.AnswerNext(MsgAnswer::kNo);
  d.Click("BotonDevolver");
  EXPECT_EQ(d.Messages(),
            (std::vector<std::string>{"¿Desea devolver el documento 000123?", "Item devuelto",
                                      "¿Desea devolver el documento 000123?"}));
  const ShownMessage& question = d.backend().messages()[0];
  EXPECT_EQ(question.request.buttons, MsgButtons::kYesNo);
  EXPECT_EQ(question.request.icon, MsgIcon::kQuestion);
  EXPECT_EQ(question.request.title, "Quillor");  // the application's title by default

  // A question without a queued answer takes the default button and fails the test.
  EXPECT_NONFATAL_FAILURE(d.Click("BotonDevolver"), "no answer queued");
  EXPECT_EQ(d.LastMessage(), "Item devuelto");
  // An answer the box cannot give is refused the same way.
  d.AnswerNext(MsgAnswer::kCancel);
  EXPECT_NONFATAL_FAILURE(MsgBox("x", MsgButtons::kYesNo, MsgIcon::kNone, "", 1), "impossible");
  EXPECT_EQ(d.backend().messages().back().answer, MsgAnswer::kNo);
}

TEST(InputBoxes, AnswerOrEmptyOnCancel) {
  Driver d;
  d.InputNext("7");
  d.CancelNextInput();
  EXPECT_EQ(InputBox("¿Por cuántos días renovará el préstamo?", "Quillor - Renovación", "7"), "7");
  EXPECT_EQ(InputBox("Ingrese el MFN del Documento mayor de la analítica", "Quillor - Doc. Mayor",
                     "", Point{400, 400}),
            "");
  const auto& boxes = d.backend().input_boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].request.title, "Quillor - Renovación");
  EXPECT_EQ(boxes[0].request.default_text, "7");
  EXPECT_EQ(boxes[1].request.position, (Point{400, 400}));
  EXPECT_FALSE(boxes[1].answer.has_value());
}

TEST(FileDialogs, FilterTextsAndCancel) {
  struct Case {
    const char* filter;
    std::vector<FileFilter> parsed;
  };
  const Case cases[] = {
      {"Archivos RTF (*.rtf)|*.rtf", {{"Archivos RTF (*.rtf)", {"*.rtf"}}}},
      {"ISO (*.iso)|*.iso|Todos|*.*", {{"ISO (*.iso)", {"*.iso"}}, {"Todos", {"*.*"}}}},
      {"Registros|*.iso; *.txt", {{"Registros", {"*.iso", "*.txt"}}}},
      {"Sin patrón", {{"Sin patrón", {"*"}}}},
      {"|*.mst|", {{"*.mst", {"*.mst"}}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFileFilter(c.filter), c.parsed) << c.filter;

  Driver d;
  d.FileNext("/tmp/listado.rtf");
  d.FileNext("");
  EXPECT_EQ(AskSaveFile("Archivos RTF (*.rtf)|*.rtf"), "/tmp/listado.rtf");
  EXPECT_EQ(AskOpenFile("ISO (*.iso)|*.iso|Todos|*.*"), "");
  const auto& dialogs = d.backend().file_dialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  EXPECT_TRUE(dialogs[0].save);
  EXPECT_FALSE(dialogs[1].save);
  EXPECT_EQ(dialogs[1].filters.size(), 2u);
  EXPECT_TRUE(dialogs[1].hide_read_only);
}

TEST(Desktop, ClipboardPointerAndScreen) {
  Driver d;
  // A subfield copied "under the rich-text format" goes out as valid RTF and comes back as
  // the same text; what another program copied as RTF or as plain text pastes as its text.
  clipboard::SetRtf("P\xe9rez, {Juan}");
  EXPECT_TRUE(IsRtf(clipboard::Rtf()));
  EXPECT_EQ(clipboard::RtfAsText(), "P\xe9rez, {Juan}");
  EXPECT_EQ(clipboard::Text(), "P\xe9rez, {Juan}");
  clipboard::SetRtf("{\\rtf1 {\\b Juan}}");
  EXPECT_EQ(clipboard::Rtf(), "{\\rtf1 {\\b Juan}}");
  EXPECT_EQ(clipboard::RtfAsText(), "Juan");
  clipboard::SetText("plain");
  EXPECT_EQ(clipboard::Rtf(), "");
  EXPECT_EQ(clipboard::RtfAsText(), "plain");
  clipboard::Clear();
  EXPECT_EQ(clipboard::RtfAsText(), "");

  {
    HourglassScope busy;
    EXPECT_EQ(d.backend().mouse_pointer(), MousePointer::kHourglass);
    DoEvents();
  }
  EXPECT_EQ(d.backend().mouse_pointer(), MousePointer::kDefault);
  EXPECT_EQ(d.backend().do_events_count(), 1);
  d.backend().SetScreenSize({19200, 14400});
  EXPECT_EQ(ScreenSize(), (Size{19200, 14400}));
}

}  // namespace
}  // namespace ui
