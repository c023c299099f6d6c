#include "quillor/analytics/form_analitica.h"

#include "ui/dialogs.h"

namespace quillor::analytics {

namespace {

using ui::ControlKind;

constexpr const char* kOptionCaptions[] = {
    "Crear una anal\xEDtica de este registro",
    "Transformar este registro en una anal\xEDtica de otro",
    "Ver las anal\xEDticas de este registro",
};
constexpr int kOptionTop = 240;
constexpr int kOptionStep = 360;

}  // namespace

FormAnalitica::FormAnalitica(std::function<std::vector<std::string>()> analytics)
    : Form("FormAnalitica"),
      LabelMadre(Add(ControlKind::kLabel, "LabelMadre")),
      TextMadre(Add(ControlKind::kTextBox, "TextMadre")),
      List1(Add(ControlKind::kListBox, "List1")),
      Command1(Add(ControlKind::kButton, "Command1")),
      Command2(Add(ControlKind::kButton, "Command2")),
      analytics_(std::move(analytics)) {
  SetCaption(
      "Quillor- Anal\xED"
      "ticas")
      .SetSize(5700, 3750);
  for (int i = 0; i < 3; ++i) {
    Add(ControlKind::kOptionButton, "Option1", i)
        .Move(240, kOptionTop + i * kOptionStep, 5100, 315)
        .SetCaption(kOptionCaptions[i]);
  }
  LabelMadre.Move(480, 1440, 2100, 285).SetCaption("Mfn del registro madre");
  TextMadre.Move(2640, 1400, 1200, 315);
  List1.Move(240, 1400, 5100, 1180);
  Command1.Move(1320, 2760, 1400, 400).SetCaption("Proceder");
  Command2.Move(2940, 2760, 1400, 400).SetCaption("Cancelar");
  // The tab order follows the eye: the options, the host's MFN or the list, the buttons.
  int position = 0;
  for (ui::Control* c : Option1().Elements()) c->SetTabIndex(position++);
  for (ui::Control* c : {&TextMadre, &List1, &Command1, &Command2}) c->SetTabIndex(position++);
  Option1()[kCreate]->SetValue(1);
  ShowControlsOfOption();
  for (ui::Control* c : Option1().Elements())
    c->OnClick = [this] {
      FillList();
      ShowControlsOfOption();
    };
  Command2.OnClick = [this] { Hide(); };
  SetCancelButton(&Command2);  // Esc
  OnActivate = [this] { Activated(); };
}

int FormAnalitica::option() {
  for (ui::Control* c : Option1().Elements())
    if (c->value() == 1) return c->index();
  return kCreate;
}

// Each opening: half the screen's width from the left, a sixth of its height from the top,
// the host's MFN and the list empty, the list filled when its option is chosen.
void FormAnalitica::Activated() {
  const ui::Size screen = ui::ScreenSize();
  Move(screen.width / 2, screen.height / 6);
  TextMadre.SetText("");
  List1.Clear();
  FillList();
  ShowControlsOfOption();
}

void FormAnalitica::ShowControlsOfOption() {
  const int chosen = option();
  LabelMadre.SetVisible(chosen == kTransform);
  TextMadre.SetVisible(chosen == kTransform);
  List1.SetVisible(chosen == kList);
}

void FormAnalitica::FillList() {
  if (option() != kList) return;
  List1.Clear();
  if (!analytics_) return;
  for (const std::string& entry : analytics_()) List1.AddItem(entry);
}

}  // namespace quillor::analytics
