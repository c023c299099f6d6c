#include "quillor/operators/operator_admin.h"

#include "ui/dialogs.h"

namespace quillor::operators {
namespace {

using ui::ControlKind;

constexpr int kFirstRowTop = 360;
constexpr int kRowHeight = 315;
// What a password box shows while its stored password is unchanged (shown as "*").
constexpr const char* kPlaceholder = "********";

// The six rights' boxes of a row, in the order of the rights.
constexpr const char* kRightBoxes[kRightCount] = {
    "ckcatalogacion", "ckcirculacion", "Ckopac", "Ckclaves", "CkcGrabar", "CkcUtilitarios"};
// Every control array of a row, in creation order.
constexpr const char* kRowArrays[] = {"quien",         "queclave",       "ckcatalogacion",
                                      "ckcirculacion", "Ckopac",         "Ckclaves",
                                      "CkcGrabar",     "CkcUtilitarios", "borrar"};

int RowTop(int row) { return kFirstRowTop + row * FCreaClaves::kRowStep; }

}  // namespace

FCreaClaves::FCreaClaves(OperatorFileOptions options)
    : Form("FCreaClaves"), options_(std::move(options)) {
  SetCaption("Quillor - Claves").SetSize(11520, kOneRowHeight).SetCloseOnEscape(true);
  Add(ControlKind::kLabel, "Label1")
      .Move(120, 60, 3000, 255)
      .SetCaption("Operador        -         Clave");
  Add(ControlKind::kLabel, "Label2").Move(3120, 60, 3000, 255).SetCaption("Permisos");

  Add(ControlKind::kTextBox, "quien", 0).Move(120, kFirstRowTop, 1440, kRowHeight);
  Add(ControlKind::kTextBox, "queclave", 0)
      .Move(1680, kFirstRowTop, 1320, kRowHeight)
      .SetPasswordChar('*')
      .SetToolTip("Escriba una clave nueva para cambiarla");
  const struct {
    int left, width;
    const char* caption;
  } boxes[kRightCount] = {{3120, 1320, "catalogaci\xF3n"},
                          {4440, 1320, "circulaci\xF3n"},
                          {5760, 840, "opac"},
                          {6600, 960, "claves"},
                          {7560, 1680, "grabar registros"},
                          {9240, 1200, "utilitarios"}};
  for (int r = 0; r < kRightCount; ++r) {
    Add(ControlKind::kCheckBox, kRightBoxes[r], 0)
        .Move(boxes[r].left, kFirstRowTop, boxes[r].width, kRowHeight)
        .SetCaption(boxes[r].caption);
  }
  // Row 1 (the administrator of the first run) cannot be deleted: its button stays hidden.
  Add(ControlKind::kButton, "borrar", 0)
      .Move(10440, kFirstRowTop, 840, kRowHeight)
      .SetCaption("borrar")
      .SetVisible(false);

  ui::Control& create = Add(ControlKind::kButton, "CrearNuevo")
                            .Move(120, kOneRowButtonsTop, 1800, 375)
                            .SetCaption("Nuevo Operador");
  ui::Control& ok = Add(ControlKind::kButton, "aceptar")
                        .Move(9960, kOneRowButtonsTop, 1200, 375)
                        .SetCaption("aceptar");
  SetDefaultButton(&ok);

  Find("quien", 0)->OnChange = [this](ui::Control& c) { NameChanged(c.index()); };
  ui::Control& password = *Find("queclave", 0);
  password.OnChange = [this](ui::Control& c) {
    if (!filling_) typed_[c.index()] = true;
  };
  // Typing replaces the placeholder rather than adding to it.
  password.OnGotFocus = [this](ui::Control& c) {
    if (!typed_[c.index()]) c.SetSelection(0, static_cast<int>(c.text().size()));
  };
  password.OnLostFocus = [this](ui::Control& c) { CheckUniquePassword(c.index()); };
  Find("borrar", 0)->OnClick = [this](ui::Control& c) { DeleteOperator(c.index()); };
  create.OnClick = [this] { NewOperator(); };
  ok.OnClick = [this] { Accept(); };
  OnLoad = [this](ui::Form&) { Fill(); };
}

void FCreaClaves::Open() { ShowModal(); }

void FCreaClaves::Fill() {
  entries_ = OperatorTable;
  if (entries_.empty()) entries_.push_back(CurrentOperator);
  if (entries_.front().name.empty()) {
    entries_.front().name = CurrentOperator.name;
    entries_.front().password_field = CurrentOperator.password_field;
  }
  if (static_cast<int>(entries_.size()) > kMaxOperators) entries_.resize(kMaxOperators);
  RemoveRowsAfterFirst();
  typed_.assign(entries_.size(), false);
  for (int row = 0; row < static_cast<int>(entries_.size()); ++row) {
    if (row > 0) LoadRow(row);
    ShowEntry(row);
  }
  LayOutRows(static_cast<int>(entries_.size()));
}

void FCreaClaves::LoadRow(int row) {
  for (const char* name : kRowArrays) {
    ui::Control* c = Array(name).Load(row);
    if (c == nullptr) continue;
    c->SetTop(RowTop(row)).SetVisible(true);
  }
}

void FCreaClaves::RemoveRowsAfterFirst() {
  for (const char* name : kRowArrays) {
    ui::ControlArray& array = Array(name);
    for (ui::Control* c : array.Elements()) {
      if (c->index() > 0) array.Unload(c->index());
    }
  }
}

void FCreaClaves::ShowEntry(int row) {
  const Operator& op = entries_[row];
  filling_ = true;
  Find("quien", row)->SetText(op.name);
  Find("queclave", row)->SetText(op.password_field.empty() ? "" : kPlaceholder);
  for (int r = 0; r < kRightCount; ++r) Find(kRightBoxes[r], row)->SetValue(op.rights[r] ? 1 : 0);
  filling_ = false;
}

void FCreaClaves::LayOutRows(int count) {
  int extra = (count - 1) * kRowStep;
  SetSize(width(), kOneRowHeight + extra);
  Find("CrearNuevo")->SetTop(kOneRowButtonsTop + extra);
  Find("aceptar")->SetTop(kOneRowButtonsTop + extra);
  Find("CrearNuevo")->SetEnabled(count < kMaxOperators);
}

void FCreaClaves::NameChanged(int row) {
  if (filling_) return;
  bool named = !Find("quien", row)->text().empty();
  Find("CrearNuevo")->SetEnabled(named && static_cast<int>(entries_.size()) < kMaxOperators);
}

void FCreaClaves::NewOperator() {
  if (static_cast<int>(entries_.size()) >= kMaxOperators) return;
  Operator op;
  op.rights[kOpac - 1] = true;
  entries_.push_back(op);
  typed_.push_back(false);
  int row = static_cast<int>(entries_.size()) - 1;
  LoadRow(row);
  ShowEntry(row);
  LayOutRows(row + 1);
  // The next operator waits until this one has a name.
  Find("CrearNuevo")->SetEnabled(false);
}

void FCreaClaves::DeleteOperator(int row) {
  if (row <= 0 || row >= static_cast<int>(entries_.size())) return;
  std::string question =
      "Est\xE1 seguro que desea suprimir al operador " + Find("quien", row)->text() + "?";
  if (ui::MsgBox(question, ui::MsgButtons::kOkCancel, ui::MsgIcon::kQuestion,
                 "Quillor - Eliminaci\xF3n de operadores") != ui::MsgAnswer::kOk) {
    return;
  }
  // The rows after the first are made again from the entries: what was typed in them and
  // not yet accepted is lost. The first row keeps what it shows.
  RemoveRowsAfterFirst();
  LayOutRows(1);
  entries_.erase(entries_.begin() + row);
  typed_.resize(1);
  typed_.resize(entries_.size(), false);
  for (int r = 1; r < static_cast<int>(entries_.size()); ++r) {
    LoadRow(r);
    ShowEntry(r);
  }
  LayOutRows(static_cast<int>(entries_.size()));
}

void FCreaClaves::CheckUniquePassword(int row) {
  if (!typed_[row]) return;
  std::string typed = Find("queclave", row)->text();
  if (typed.empty() || !PasswordTakenByAnother(row, typed)) return;
  Find("queclave", row)->SetText("");
  ui::MsgBox("Clave inv\xE1lida. Por favor, elija otra");
}

bool FCreaClaves::PasswordTakenByAnother(int row, const std::string& typed) const {
  ui::HourglassScope busy;  // the typed password is hashed once per salt of the file
  PasswordMatcher matcher(typed);
  std::string name = Find("quien", row)->text();
  for (int other = 0; other < static_cast<int>(entries_.size()); ++other) {
    if (other == row || Find("quien", other)->text() == name) continue;
    bool same = typed_[other] ? Find("queclave", other)->text() == typed
                              : matcher.Matches(entries_[other].password_field);
    if (same) return true;
  }
  return false;
}

bool FCreaClaves::RowPasswordEmpty(int row) const {
  return typed_[row] ? Find("queclave", row)->text().empty() : entries_[row].password_field.empty();
}

void FCreaClaves::Accept() {
  int count = static_cast<int>(entries_.size());
  for (int row = 0; row < count; ++row) {
    if (RowPasswordEmpty(row)) {
      ui::MsgBox(
          "No puede haber claves vac\xED"
          "as");
      return;
    }
  }
  ui::HourglassScope busy;
  std::vector<Operator> table(count);
  for (int row = 0; row < count; ++row) {
    Operator& op = table[row];
    op.name = Find("quien", row)->text();
    // A typed password goes in as typed: the write hashes it with the salt of the lines kept.
    op.password_field = typed_[row] ? Find("queclave", row)->text() : entries_[row].password_field;
    for (int r = 0; r < kRightCount; ++r) op.rights[r] = Find(kRightBoxes[r], row)->value() == 1;
  }
  std::string error;
  if (!WriteOperatorFile(options_, table, &error)) {
    ui::MsgBox(error, ui::MsgButtons::kOk, ui::MsgIcon::kCritical);
    return;
  }
  entries_ = table;
  OperatorTable = table;
  typed_.assign(count, false);
  for (int row = 0; row < count; ++row) ShowEntry(row);
  Hide();
}

}  // namespace quillor::operators
