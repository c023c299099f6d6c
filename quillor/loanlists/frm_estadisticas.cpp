#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/loan_windows.h"

namespace quillor::loanlists {

FrmEstadisticas::FrmEstadisticas(LoanViewHooks hooks)
    : Form("FrmEstadisticas"),
      RichTextBox1(Add(ui::ControlKind::kRichTextBox, "RichTextBox1")),
      BotonImprimir(Add(ui::ControlKind::kButton, "BotonImprimir")),
      hooks_(std::move(hooks)) {
  SetCaption("Quillor - Estad\xEDsticas de Circulaci\xF3n").Move(0, 0, 6600, 6900);
  SetCloseOnEscape(true);
  RichTextBox1.Move(120, 120, 6240, 5640).SetLocked(true);
  BotonImprimir.Move(120, 5880, 1500, 435).SetCaption("Imprimir");
  // The counts, headed like the other printouts of circulation.
  BotonImprimir.OnClick = [this](ui::Control&) {
    PrintTextDocument(PrintoutText(hooks_.ticket_header, "Estad\xEDsticas de circulaci\xF3n",
                                   {RichTextBox1.text()}),
                      hooks_.open_pdf);
  };
}

void FrmEstadisticas::Open() {
  RichTextBox1.SetText(StatisticsText());
  Show();
}

}  // namespace quillor::loanlists
