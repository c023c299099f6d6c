/*
 * Previews a class list before any reader is written, then writes the accepted rows on request.
 * Open fills the list from PreviewReaders, shows the counts, and blocks in ShowModal. "Grabar"
 * calls ImportReaders on the same rows_ and stores the count in written_. "Cancelar" only hides
 * the form, so written_ stays at the 0 that Open set. Open returns that count once the form
 * closes.
 */
#include "quillor/users/frm_importar_usuarios.h"

#include <algorithm>

#include "ui/dialogs.h"

namespace quillor::users {

FrmImportarUsuarios::FrmImportarUsuarios()
    : Form("FrmImportarUsuarios"),
      lblResumen(Add(ui::ControlKind::kLabel, "lblResumen")),
      ListFilas(Add(ui::ControlKind::kListBox, "ListFilas")),
      BtnGrabar(Add(ui::ControlKind::kButton, "BtnGrabar")),
      BtnCancelar(Add(ui::ControlKind::kButton, "BtnCancelar")) {
  SetCaption("Importar usuarios").Move(0, 0, 10200, 6300);
  lblResumen.Move(120, 120, 9800, 315);
  ListFilas.Move(120, 480, 9800, 4800);
  BtnGrabar.Move(7160, 5400, 1300, 375).SetCaption("&Grabar");
  BtnCancelar.Move(8620, 5400, 1300, 375).SetCaption("&Cancelar");
  SetCancelButton(&BtnCancelar);
  BtnGrabar.OnClick = [this](ui::Control&) { Save(); };
  BtnCancelar.OnClick = [this](ui::Control&) { Hide(); };
}

std::string FrmImportarUsuarios::AddedMessage(int count) {
  return "Se agregaron " + std::to_string(count) + " usuarios.";
}

int FrmImportarUsuarios::Open(std::string_view text) {
  rows_ = PreviewReaders(text);
  // Reset on every Open, so a reused form that is cancelled reports 0 rather than the previous
  // import's count.
  written_ = 0;
  ListFilas.Clear();
  for (const ImportRow& row : rows_) ListFilas.AddItem(PreviewLine(row));
  // Only rows with status kNew count as accepted; every other status is counted as rejected, e.g.
  // 12 rows with 9 new show "9 usuarios nuevos, 3 rechazados".
  const auto accepted = std::count_if(rows_.begin(), rows_.end(), [](const ImportRow& r) {
    return r.status == ImportStatus::kNew;
  });
  lblResumen.SetCaption(std::to_string(accepted) + " usuarios nuevos, " +
                        std::to_string(rows_.size() - accepted) + " rechazados");
  // With nothing accepted, Save cannot be reached from the button.
  BtnGrabar.SetEnabled(accepted > 0);
  ShowModal();
  return written_;
}

void FrmImportarUsuarios::Save() {
  written_ = ImportReaders(rows_);
  ui::MsgBox(AddedMessage(written_));
  Hide();
}

}  // namespace quillor::users
