/*
 * Fills a modal list with one line per candidate reader record and returns the record number of
 * the line the operator accepts. Choose reads each record into UsersArea to build its line, keeps
 * the numbers in the same order as the lines, and blocks in ShowModal. A double-click, Enter or
 * the button call Accept, which maps the selected line back to its number and hides the window.
 */
#include "quillor/circulation/reader_choice.h"

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/circulation/readers.h"

namespace quillor::circulation {

namespace {

// Character code of the Enter key as delivered to OnKeyPress.
constexpr int kEnterKey = 13;

std::string ChoiceLine(const Reader& reader) {
  return reader.DisplayName() + " - DNI " + reader.dni + " - " + reader.type;
}

}  // namespace

FormEligeUsuario::FormEligeUsuario()
    : Form("FormEligeUsuario"),
      lblElija(Add(ui::ControlKind::kLabel, "lblElija")),
      ListLectores(Add(ui::ControlKind::kListBox, "ListLectores")),
      BtnAceptar(Add(ui::ControlKind::kButton, "BtnAceptar")) {
  SetCaption(kCaption).Move(0, 0, 6600, 3600);
  lblElija.Move(120, 120, 6200, 285).SetCaption(kPrompt);
  ListLectores.Move(120, 480, 6200, 2160);
  BtnAceptar.Move(4920, 2760, 1400, 375).SetCaption("&Aceptar");
  ListLectores.OnDblClick = [this](ui::Control&) { Accept(); };
  ListLectores.OnKeyPress = [this](ui::Control&, int& key) {
    if (key == kEnterKey) Accept();
  };
  BtnAceptar.OnClick = [this](ui::Control&) { Accept(); };
}

int32_t FormEligeUsuario::Choose(const std::vector<int32_t>& mfns) {
  mfns_ = mfns;
  // Reset so a window closed without accepting returns 0, not an earlier choice.
  chosen_ = 0;
  ListLectores.Clear();
  for (int32_t mfn : mfns_) {
    engine::ReadRecord(engine::UsersArea, mfn);
    ListLectores.AddItem(ChoiceLine(ReadReader()));
  }
  ShowModal();
  return chosen_;
}

void FormEligeUsuario::Accept() {
  const int line = ListLectores.list_index();
  // No selection (a negative index) or a line beyond the stored numbers leaves the window open
  // with nothing chosen.
  if (line < 0 || line >= static_cast<int>(mfns_.size())) return;
  chosen_ = mfns_[line];
  Hide();
}

}  // namespace quillor::circulation
