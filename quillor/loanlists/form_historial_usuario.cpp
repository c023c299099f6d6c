/*
 * A modal window listing one reader's loans. Open stores the DNI and name and calls Fill, which
 * rebuilds the list from HistoryLines while a two-label bar shows how far the scan has gone. Print
 * sends every listed line, headers included, as a titled text printout.
 */
#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/loanlists/loan_lists.h"
#include "quillor/loanlists/loan_windows.h"
#include "ui/dialogs.h"

namespace quillor::loanlists {

FormHistorialUsuario::FormHistorialUsuario(LoanViewHooks hooks)
    : Form("FormHistorialUsuario"),
      Label1(Add(ui::ControlKind::kLabel, "Label1")),
      List1(Add(ui::ControlKind::kListBox, "List1")),
      Continente(Add(ui::ControlKind::kLabel, "Continente")),
      Contenido(Add(ui::ControlKind::kLabel, "Contenido")),
      BotonImprime(Add(ui::ControlKind::kButton, "BotonImprime")),
      hooks_(std::move(hooks)) {
  SetCaption("Quillor - Historial del usuario").Move(0, 0, 11400, 6600).SetCloseOnEscape(true);
  Label1.Move(120, 120, 9000, 315);
  List1.Move(120, 480, 11040, 4800);
  List1.SetFontName("Courier New").SetFontSize(9.75);
  Continente.Move(120, 5400, 6000, 255).SetCaption("recorriendo el historial");
  Continente.SetBackColor(ui::Color{255, 255, 255});
  // Contenido starts one twip wide in the same place as Continente and is widened over it as the
  // scan advances, so the pair reads as a progress bar.
  Contenido.Move(120, 5400, 1, 255).SetBackColor(ui::Color{0, 0, 128});
  BotonImprime.Move(9660, 5400, 1500, 435).SetCaption("Imprimir");
  BotonImprime.SetToolTip("Imprimir los pr\xE9stamos de este usuario");
  BotonImprime.OnClick = [this](ui::Control&) { Print(); };
}

void FormHistorialUsuario::Open(const std::string& dni, const std::string& name) {
  dni_ = dni;
  name_ = name;
  Fill();
  ShowModal();
}

void FormHistorialUsuario::Fill() {
  Label1.SetCaption("Historial de " + name_ + " (DNI: " + dni_ + ")");
  // The hourglass is held until Fill returns. The bar is shown and reset to one twip before the
  // list is cleared, so a second Fill starts from an empty bar.
  ui::HourglassScope hourglass;
  Continente.SetVisible(true);
  Contenido.SetVisible(true).SetWidth(1);
  List1.Clear();
  List1.AddItem(kHistoryHeader1);
  List1.AddItem(kHistoryHeader2);
  for (const std::string& line :
       HistoryLines(dni_, [this](int32_t mfn, int32_t last) { ShowProgress(mfn, last); })) {
    List1.AddItem(line);
  }
  Contenido.SetVisible(false);
  Continente.SetVisible(false);
}

void FormHistorialUsuario::ShowProgress(int32_t mfn, int32_t last) {
  // The product is taken in 64 bits so the width times the MFN cannot overflow an int. For
  // example, a width of 6000 at MFN 500 of 2000 gives 1500. DoEvents lets the window repaint
  // between steps.
  Contenido.SetWidth(static_cast<int>(int64_t{Continente.width()} * mfn / last));
  ui::DoEvents();
}

void FormHistorialUsuario::Print() {
  // An empty list prints nothing.
  if (List1.list_count() == 0) return;
  std::vector<std::string> lines;
  // The two header rows added by Fill are copied too, so the printout keeps the list's columns.
  for (int i = 0; i < List1.list_count(); ++i) lines.push_back(List1.list(i));
  PrintTextDocument(
      PrintoutText(hooks_.ticket_header, "Historial de pr\xE9stamos de " + name_, lines),
      hooks_.open_pdf);
}

}  // namespace quillor::loanlists
