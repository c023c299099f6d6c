/*
 * Runs a circulation desk in which an operator picks a reader and then a copy, and lends, returns
 * or renews that copy. A reader is looked up in UsersArea's index, shown, and has their open loans
 * listed. A copy is looked up by its "I:" term in BibArea, one of its holdings occurrences is
 * chosen, and the lending rules are applied to it. The shown reader and copy live in state_, which
 * lending, returning, renewing and the tickets all read. The action button's caption is the only
 * record of the mode, and CarryOut dispatches on it. Barcode digits typed on the desk's buttons
 * and lists are gathered and routed by Scanned.
 */
#include "quillor/circulation/desk.h"

#include <algorithm>

#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "isis/isis32.h"
#include "platform/printing.h"
#include "quillor/catalog/inline_formats.h"
#include "quillor/circulation/dates.h"
#include "quillor/circulation/desk_rules.h"
#include "quillor/circulation/loans.h"
#include "quillor/circulation/prestamo_libre.h"
#include "quillor/circulation/reader_choice.h"
#include "quillor/circulation/readers.h"
#include "quillor/operators/operators.h"
#include "ui/dialogs.h"

namespace quillor::circulation {

namespace {

using engine::BibArea;
using engine::UsersArea;
using ui::ControlKind;

// Tag of the holdings field; each occurrence describes one copy, and ChooseCopy reads occurrences
// until an empty one.
constexpr int kHoldingsTag = 859;
// Cap on how many terms ListTerms adds to a list in one call.
constexpr int kListedTerms = 101;
// Key codes checked by the key handlers: Enter finishes a scan or an entry, and Down moves focus
// into a term list.
constexpr int kEnterKey = 13;
constexpr int kDownKey = 40;
// Prefix of inventory terms in BibArea's index; terms are looked up with it and shown without it.
constexpr const char* kInventoryPrefix = "I:";
// Start value for the running minimum in muestroLibrosPrestados; it is passed on only when some
// loan is overdue, so it never reaches OfferSuspension by itself.
constexpr const char* kNoOverdueYet = "33333333";

// Drops trailing spaces from an index term, so "I:123   " gives "I:123"; a term of only spaces
// becomes empty.
std::string TrimmedTerm(const std::string& term) {
  const size_t end = term.find_last_not_of(' ');
  return end == std::string::npos ? "" : term.substr(0, end + 1);
}

// The terms of `area` from the first at or after `key` (up to kListedTerms),
// stopping at the first that does not begin with `prefix`; each shown
// without the prefix.
void ListTerms(ui::Control& list, engine::WorkArea& area, const std::string& key,
               const std::string& prefix) {
  // An empty term ends the loop as well as the count, so an index with fewer matches simply gives
  // a shorter list.
  std::string term = engine::FindTerm(area, key);
  for (int n = 0; n < kListedTerms && !term.empty(); ++n) {
    const std::string shown = TrimmedTerm(term);
    // Terms come in index order, so the first one without the prefix means no later one has it; an
    // empty prefix never stops the list.
    if (shown.compare(0, prefix.size(), prefix) != 0) break;
    list.AddItem(shown.substr(prefix.size()));
    term = engine::NextTerm(area, term);
  }
}

// The record in the area's buffer formatted with `format`, without the line
// ends the engine closes it with.
std::string FormatWith(engine::WorkArea& area, const char* format) {
  // The format must be set on the area's space before FormatRecord, which formats with it.
  IsisSpaPft(area.space, format);
  // Line breaks are stripped from the end only, so "Title\r\n" becomes "Title" and a text of only
  // line ends becomes empty.
  std::string text = engine::FormatRecord(area);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// True only when the operator answers Yes; any other answer counts as No.
bool Confirmed(const std::string& question) {
  return ui::MsgBox(question, ui::MsgButtons::kYesNo, ui::MsgIcon::kQuestion) ==
         ui::MsgAnswer::kYes;
}

// A copy is for home loan when its availability starts with D in either case; an empty value is
// not.
bool IsHomeLoan(const std::string& availability) {
  return !availability.empty() && (availability[0] == 'D' || availability[0] == 'd');
}

}  // namespace

// Controls passed in through DeskControls are shared with the form, and the rest are created on it
// here. LayOut runs before Wire, so the texts and visibility set during layout happen before any
// handler is attached.
LoanDesk::LoanDesk(ui::Form& form, DeskControls controls, const shell::Settings& settings,
                   const shell::DeploymentMode& mode, DeskHooks hooks)
    : FrameCirculacion(controls.FrameCirculacion),
      BotonPrestar(form.Add(ControlKind::kButton, "BotonPrestar")),
      BotonUsuario(controls.BotonUsuario),
      BotonRenovar(form.Add(ControlKind::kButton, "BotonRenovar")),
      BotonDevolver(form.Add(ControlKind::kButton, "BotonDevolver")),
      BotonEstad(form.Add(ControlKind::kButton, "BotonEstad")),
      Command7(form.Add(ControlKind::kButton, "Command7")),
      FrmUsuario(controls.FrmUsuario),
      txtInputUsuario(form.Add(ControlKind::kTextBox, "txtInputUsuario")),
      ListUsuario(form.Add(ControlKind::kListBox, "ListUsuario")),
      lblNombreUsuario(form.Add(ControlKind::kLabel, "lblNombreUsuario")),
      lblDatosUsuario(form.Add(ControlKind::kLabel, "lblDatosUsuario")),
      LblStatusUsuario(form.Add(ControlKind::kLabel, "LblStatusUsuario")),
      ImgUsuario(controls.ImgUsuario),
      lblTipodeUsuario(form.Add(ControlKind::kLabel, "lblTipodeUsuario")),
      FrameEnPrestamo(form.Add(ControlKind::kFrame, "FrameEnPrestamo")),
      ListaDeLibrosPrestados(form.Add(ControlKind::kListBox, "ListaDeLibrosPrestados")),
      BtnHistorial(form.Add(ControlKind::kButton, "BtnHistorial")),
      BotonImprimeDomi(form.Add(ControlKind::kButton, "BotonImprimeDomi")),
      FrmDocumento(controls.FrmDocumento),
      txtInputInventario(form.Add(ControlKind::kTextBox, "txtInputInventario")),
      ListInventarios(form.Add(ControlKind::kListBox, "ListInventarios")),
      ImagenItem(controls.ImagenItem),
      RichLibroparaPrestar(form.Add(ControlKind::kRichTextBox, "RichLibroparaPrestar")),
      lblCondiciondelLibro(form.Add(ControlKind::kLabel, "lblCondiciondelLibro")),
      TxtCuantosDias(controls.TxtCuantosDias),
      BotonEfectuarPrestamo(form.Add(ControlKind::kButton, "BotonEfectuarPrestamo")),
      ChkDevolucionRapida(form.Add(ControlKind::kCheckBox, "ChkDevolucionRapida")),
      lblEstadoDevolucion(form.Add(ControlKind::kLabel, "lblEstadoDevolucion")),
      settings_(settings),
      mode_(mode),
      hooks_(std::move(hooks)) {
  LayOut(form);
  Wire();
}

LoanDesk::~LoanDesk() = default;

// Created on first use and kept for the desk's lifetime; it is handed the desk itself.
FormPrestamoLibre& LoanDesk::prestamo_libre() {
  if (!prestamo_libre_) prestamo_libre_ = std::make_unique<FormPrestamoLibre>(*this);
  return *prestamo_libre_;
}

// ---- Layout ----

void LoanDesk::LayOut(ui::Form& form) {
  // Each table row gives a control, its container, its position and size, and an optional caption.
  const ui::Font bold{"MS Sans Serif", 12, true};
  struct Placed {
    ui::Control* control;
    ui::Control* container;
    int left, top, width, height;
    const char* caption;
  };
  const Placed placed[] = {
      {&BotonPrestar, &FrameCirculacion, 840, 120, 1200, 420, "Prestar"},
      {&BotonUsuario, &FrameCirculacion, 2160, 120, 1200, 420, "Usuario"},
      {&BotonRenovar, &FrameCirculacion, 3480, 120, 1200, 420, "Renovar"},
      {&BotonDevolver, &FrameCirculacion, 4800, 120, 1200, 420, "Devolver"},
      {&BotonEstad, &FrameCirculacion, 6120, 120, 1500, 420, "Estad\xEDsticas"},
      {&Command7, &FrameCirculacion, 7740, 120, 1500, 420, "Morosos - Hoy"},
      {&txtInputUsuario, &FrmUsuario, 1920, 360, 3600, 315, ""},
      {&ListUsuario, &FrmUsuario, 1920, 720, 3600, 2900, ""},
      {&lblNombreUsuario, &FrmUsuario, 1920, 330, 5600, 360, ""},
      {&LblStatusUsuario, &FrmUsuario, 7680, 330, 1900, 360, kSuspended},
      {&lblDatosUsuario, &FrmUsuario, 1920, 740, 7800, 285, ""},
      {&lblTipodeUsuario, &FrmUsuario, 240, 1920, 1600, 600, "Tipo de usuario: otros"},
      {&FrameEnPrestamo, &FrmUsuario, 1920, 1080, 7800, 2640, "Libros en pr\xE9stamo "},
      {&ListaDeLibrosPrestados, &FrameEnPrestamo, 120, 300, 6660, 2190, ""},
      {&BtnHistorial, &FrameEnPrestamo, 6900, 300, 780, 400, "H"},
      {&BotonImprimeDomi, &FrameEnPrestamo, 6900, 780, 780, 400, "Imprimir"},
      {&txtInputInventario, &FrmDocumento, 1920, 360, 2400, 315, ""},
      {&ListInventarios, &FrmDocumento, 1920, 720, 2400, 2900, ""},
      {&RichLibroparaPrestar, &FrmDocumento, 1920, 360, 7800, 2300, ""},
      {&lblCondiciondelLibro, &FrmDocumento, 1920, 2740, 7800, 330, ""},
      {&TxtCuantosDias, &FrmDocumento, 3660, 3240, 900, 315, ""},
      {&BotonEfectuarPrestamo, &FrmDocumento, 5400, 3180, 3600, 420, kLendCaption},
      {&ChkDevolucionRapida, &FrmDocumento, 4560, 360, 2200, 315, "Devoluci\xF3n r\xE1pida"},
      {&lblEstadoDevolucion, &FrmDocumento, 4560, 720, 5200, 285, ""},
  };
  for (const Placed& p : placed) {
    p.control->SetContainer(p.container).Move(p.left, p.top, p.width, p.height);
    // A row with an empty caption leaves the control's own caption untouched.
    if (*p.caption) p.control->SetCaption(p.caption);
  }
  // The days caption is looked up by name and may be absent, so every later use checks it for
  // null.
  days_label_ = form.Find("LblDias");
  if (days_label_) days_label_->Move(1920, 3270, 1700, 285);
  lblNombreUsuario.SetFont(bold);
  LblStatusUsuario.SetFont(bold).SetForeColor(kRed);
  lblCondiciondelLibro.SetFontBold(true).SetForeColor(kRed);
  BotonImprimeDomi.SetToolTip(kPrintTip);
  RichLibroparaPrestar.SetLocked(true).SetMultiLine(true);
  // Leaves the desk with both panels hidden until an action button is pressed.
  ResetPanels();
  FrmUsuario.SetVisible(false);
  FrmDocumento.SetVisible(false);
}

// ---- Events ----

void LoanDesk::Wire() {
  // Lending starts from an empty desk, while returning and renewing keep the shown reader and only
  // clear the copy box.
  BotonPrestar.OnClick = [this](ui::Control&) { StartLending(); };
  BotonDevolver.OnClick = [this](ui::Control&) {
    SwitchTo("Documento a devolver", kReturnCaption);
  };
  BotonRenovar.OnClick = [this](ui::Control&) { SwitchTo("Documento a renovar", kRenewCaption); };
  BotonUsuario.OnClick = [this](ui::Control&) {
    // Without an editor hook the button does nothing. After the editor closes, the shown reader is
    // read again, since it may have been changed or deleted.
    if (!hooks_.open_users_editor) return;
    hooks_.open_users_editor();
    ShowReaderAgain();
  };
  BotonEstad.OnClick = [this](ui::Control&) {
    if (hooks_.open_statistics) hooks_.open_statistics();
  };
  Command7.OnClick = [this](ui::Control&) {
    if (hooks_.open_overdue_list) hooks_.open_overdue_list();
  };
  BotonEfectuarPrestamo.OnClick = [this](ui::Control&) { CarryOut(); };
  WireReaderPanel();
  WireItemPanel();
  WireScanner();
}

// A scanner types digits and Enter wherever the focus is: on the desk's
// buttons and lists they are gathered and, on Enter, go where they belong.
void LoanDesk::WireScanner() {
  // Text boxes are left out so that typing in them is not swallowed; on these controls every key
  // goes through this handler.
  for (ui::Control* c : {&BotonPrestar, &BotonUsuario, &BotonRenovar, &BotonDevolver, &BotonEstad,
                         &Command7, &BtnHistorial, &BotonImprimeDomi, &ListaDeLibrosPrestados,
                         &RichLibroparaPrestar, &BotonEfectuarPrestamo, &ChkDevolucionRapida}) {
    c->OnKeyPress = [this](ui::Control&, int& key) {
      // Digits are buffered and swallowed, and Enter with buffered digits dispatches them. Any
      // other key, including Enter with nothing buffered, discards the buffer.
      if (key >= '0' && key <= '9') {
        scanned_ += static_cast<char>(key);
        key = 0;
      } else if (key == kEnterKey && !scanned_.empty()) {
        key = 0;
        // The buffer is cleared after the move because a moved-from string is valid but
        // unspecified, and the next scan must start empty.
        const std::string text = std::move(scanned_);
        scanned_.clear();
        Scanned(text);
      } else {
        scanned_.clear();
      }
    };
  }
}

// No reader shown: the text is a reader. A copy shown and the text a reader's
// card: the reader changes, the copy stays. Otherwise it is a copy.
void LoanDesk::Scanned(const std::string& text) {
  // A copy counts as shown only while both its picture and its description are visible.
  const bool copy_shown = ImagenItem.visible() && RichLibroparaPrestar.visible();
  // A reader hidden by ResetPanels counts as absent here, because the name label must be visible
  // as well.
  if (!state_.has_reader() || !lblNombreUsuario.visible() ||
      (copy_shown && IsReaderCard(text))) {
    FrmUsuario.SetVisible(true);
    txtInputUsuario.SetVisible(true).SetText(text);
    // Focus moves to the copy box only when the reader was found and no copy is shown; a card
    // scanned over a shown copy just swaps the reader.
    if (DespliegaUsuario() && !copy_shown) {
      txtInputInventario.SetVisible(true);
      txtInputInventario.SetFocus();
    }
    return;
  }
  // Any other scan replaces the copy, and the panel is cleared first so nothing of the previous
  // copy remains.
  ClearItemPanel();
  txtInputInventario.SetText(text);
  DespliegaInventario();
}

// True when `text` is the DNI of a reader (a reader card).
bool LoanDesk::IsReaderCard(const std::string& text) {
  // Needs both a hit on the key and a match with field 20 of the record read; both sides are
  // compared in IndexForm.
  return engine::FindRecordByKey(UsersArea, text) != 0 &&
         IndexForm(engine::GetField(UsersArea, 20, 1)) == IndexForm(text);
}

void LoanDesk::WireReaderPanel() {
  BtnHistorial.OnClick = [this](ui::Control&) {
    // Does nothing without the hook; it is given the shown reader's DNI and name.
    if (hooks_.open_history) hooks_.open_history(state_.reader_dni, state_.reader_name);
  };
  BotonImprimeDomi.OnClick = [this](ui::Control&) { PrintReaderLoans(); };
  txtInputUsuario.OnChange = [this](ui::Control&) { ListReaderTerms(); };
  // Down arrow moves into the suggestion list without choosing anything.
  txtInputUsuario.OnKeyDown = [this](ui::Control&, int& key, int) {
    if (key != kDownKey) return;
    ListUsuario.SetVisible(true);
    ListUsuario.SetFocus();
  };
  txtInputUsuario.OnKeyPress = [this](ui::Control&, int& key) {
    // Enter on an empty box is left alone; otherwise Enter is swallowed and the reader is looked
    // up.
    if (key != kEnterKey || txtInputUsuario.text().empty()) return;
    key = 0;
    if (!DespliegaUsuario()) return;
    txtInputInventario.SetVisible(true);
    txtInputInventario.SetFocus();
  };
  ListUsuario.OnGotFocus = [this](ui::Control&) {
    // Entering an empty list fills it from the start of the users index.
    if (ListUsuario.list_count() == 0) ListTerms(ListUsuario, UsersArea, "", "");
  };
  ListUsuario.OnDblClick = [this](ui::Control&) { ChooseReaderTerm(); };
  ListUsuario.OnKeyPress = [this](ui::Control&, int& key) {
    if (key == kEnterKey) ChooseReaderTerm();
  };
  ListaDeLibrosPrestados.OnClick = [this](ui::Control&) { ClickLoanLine(); };
  // Clicking the reader's picture starts a new lending round with both panels reset.
  ImgUsuario.OnClick = [this](ui::Control&) {
    StartLending();
    txtInputInventario.SetText("");
  };
}

void LoanDesk::WireItemPanel() {
  txtInputInventario.OnChange = [this](ui::Control&) { ListInventoryTerms(); };
  txtInputInventario.OnKeyDown = [this](ui::Control&, int& key, int) {
    if (key != kDownKey) return;
    ListInventarios.SetVisible(true);
    ListInventarios.SetFocus();
  };
  txtInputInventario.OnKeyPress = [this](ui::Control&, int& key) {
    if (key != kEnterKey || txtInputInventario.text().empty()) return;
    key = 0;
    DespliegaInventario();
  };
  ListInventarios.OnGotFocus = [this](ui::Control&) {
    // An empty list is filled with inventory terms from the first "I:" term onward.
    if (ListInventarios.list_count() == 0)
      ListTerms(ListInventarios, BibArea, kInventoryPrefix, kInventoryPrefix);
  };
  ListInventarios.OnDblClick = [this](ui::Control&) { ChooseInventoryTerm(); };
  ListInventarios.OnKeyPress = [this](ui::Control&, int& key) {
    if (key == kEnterKey) ChooseInventoryTerm();
  };
  // Clicking the on-loan banner offers to record an earlier return of the shown copy.
  lblCondiciondelLibro.OnClick = [this](ui::Control&) { RecordPreviousReturn(); };
  // Clicking the copy's picture discards the copy and reopens the inventory box.
  ImagenItem.OnClick = [this](ui::Control&) { ClearItemPanel(); };
}

// ---- Modes and panels ----

LoanDesk::Mode LoanDesk::mode() const {
  // Any caption other than the return and renew captions means lending, so the caption set by
  // StartLending or SwitchTo decides what CarryOut does.
  const std::string& caption = BotonEfectuarPrestamo.caption();
  if (caption == kReturnCaption) return Mode::kReturn;
  if (caption == kRenewCaption) return Mode::kRenew;
  return Mode::kLend;
}

void LoanDesk::Enter() {
  ResetPanels();
  FrmUsuario.SetVisible(false);
  FrmDocumento.SetVisible(false);
  TxtCuantosDias.SetText(DaysBoxText(false, settings_.LoanDays));
  // The days box can be edited only when LoanDaysEditable is exactly 1.
  TxtCuantosDias.SetLocked(settings_.LoanDaysEditable != 1);
}

void LoanDesk::StartLending() {
  ResetPanels();
  FrmUsuario.SetVisible(true);
  FrmDocumento.SetVisible(true).SetCaption("Documento a prestar");
  // The action button stays hidden until ApplyLoanRules finds a lendable copy.
  BotonEfectuarPrestamo.SetCaption(kLendCaption).SetVisible(false);
  ChkDevolucionRapida.SetVisible(false);
  lblEstadoDevolucion.SetVisible(false);
  txtInputUsuario.SetFocus();
}

void LoanDesk::SwitchTo(const char* item_caption, const char* action_caption) {
  // The quick-return box and the status line are shown only for returns.
  const bool returning = std::string(action_caption) == kReturnCaption;
  ChkDevolucionRapida.SetVisible(returning);
  lblEstadoDevolucion.SetCaption("").SetVisible(returning);
  FrmUsuario.SetVisible(true);
  FrmDocumento.SetVisible(true).SetCaption(item_caption);
  // The button is enabled again here because CarryOut disables it after each lending attempt.
  BotonEfectuarPrestamo.SetCaption(action_caption).SetEnabled(true);
  txtInputInventario.SetVisible(true).SetText("");
  txtInputInventario.SetFocus();
}

// Empties both panels and hides the reader's details and the copy, but leaves state_ as it is;
// ClearReader is what forgets the reader.
void LoanDesk::ResetPanels() {
  txtInputUsuario.SetText("");
  txtInputUsuario.SetVisible(true);
  txtInputInventario.SetText("");
  txtInputInventario.SetVisible(false);
  ListUsuario.Clear();
  for (ui::Control* c : {&ImagenItem, &ListInventarios, &ListUsuario, &lblDatosUsuario,
                         &lblNombreUsuario, &FrameEnPrestamo, &LblStatusUsuario,
                         &RichLibroparaPrestar, &ImgUsuario, &lblCondiciondelLibro,
                         &lblTipodeUsuario})
    c->SetVisible(false);
  ShowDays(false);
  ListaDeLibrosPrestados.Clear();
}

// Clears only the copy side; the reader, their loan list and state_ stay.
void LoanDesk::ClearItemPanel() {
  txtInputInventario.SetText("");
  txtInputInventario.SetVisible(true);
  txtInputInventario.SetFocus();
  for (ui::Control* c : {&ListInventarios, &ImagenItem, &RichLibroparaPrestar,
                         &lblCondiciondelLibro, &BotonEfectuarPrestamo})
    c->SetVisible(false);
  ShowDays(false);
}

// The days box and its caption show together.
void LoanDesk::ShowDays(bool shown) {
  TxtCuantosDias.SetVisible(shown);
  if (days_label_) days_label_->SetVisible(shown);
}

// ---- Term lists ----

void LoanDesk::ListReaderTerms() {
  const std::string text = txtInputUsuario.text();
  // An emptied box hides the list.
  if (text.empty()) {
    ListUsuario.SetVisible(false);
    return;
  }
  ListUsuario.SetVisible(true);
  ListUsuario.Clear();
  // In Sala mode the list is shown and cleared but never filled from the index.
  if (Sala()) return;
  // The search starts at the first term at or after the normalized text. With no prefix required,
  // the list simply runs on to kListedTerms terms.
  ListTerms(ListUsuario, UsersArea, NormalizeKey(text), "");
}

void LoanDesk::ListInventoryTerms() {
  const std::string text = txtInputInventario.text();
  if (text.empty()) {
    ListInventarios.SetVisible(false);
    return;
  }
  ListInventarios.SetVisible(true);
  ListInventarios.Clear();
  if (Sala()) return;
  // The search starts at "I:" plus the normalized text and stops at the first term outside the
  // "I:" range.
  ListTerms(ListInventarios, BibArea, kInventoryPrefix + NormalizeKey(text), kInventoryPrefix);
}

void LoanDesk::ChooseReaderTerm() {
  const int chosen = ListUsuario.list_index();
  // A negative index means no line is selected, and nothing happens.
  if (chosen < 0) return;
  txtInputUsuario.SetText(ListUsuario.list(chosen));
  if (!DespliegaUsuario()) return;
  txtInputInventario.SetVisible(true);
  txtInputInventario.SetFocus();
}

void LoanDesk::ChooseInventoryTerm() {
  const int chosen = ListInventarios.list_index();
  if (chosen < 0) return;
  txtInputInventario.SetText(ListInventarios.list(chosen));
  DespliegaInventario();
}

// ---- The reader ----

bool LoanDesk::DespliegaUsuario() {
  const std::string text = Trimmed(txtInputUsuario.text());
  int32_t mfn = FindReader(text);
  // The typed text is tried as it is first; only when that finds nothing is its NormalizeKey form
  // tried.
  if (mfn == 0 && !text.empty()) mfn = FindReader(NormalizeKey(text));
  if (mfn == 0) {
    ClearReader(kNoSuchReader);
    return false;
  }
  // A negative result means the choice dialog was closed without a pick, so the panels are left as
  // they are and no message is shown.
  if (mfn < 0) return false;  // several readers, none chosen
  ShowReader(mfn);
  return true;
}

// The reader of the term `text`, read into UsersArea's buffer: 0 when the
// term has no postings; when several readers share it, the one the operator
// picks (-1 when none is picked).
int32_t LoanDesk::FindReader(const std::string& text) {
  // An empty text is never looked up; zero means the key has no postings.
  if (text.empty() || engine::FindRecordByKey(UsersArea, text) == 0) return 0;
  // Postings may repeat a record, so they are sorted and de-duplicated. For example, postings 7,
  // 3, 7 leave 3 and 7, which are two readers, so the choice dialog opens.
  std::vector<int32_t> readers = engine::Postings;
  std::sort(readers.begin(), readers.end());
  readers.erase(std::unique(readers.begin(), readers.end()), readers.end());
  // With a single reader, the record that FindRecordByKey left in the buffer is used as it is.
  if (readers.size() < 2) return engine::RecordMfn(UsersArea);
  // The choice dialog is created once and reused; a zero from it means the operator picked no
  // reader.
  if (!reader_choice_) reader_choice_ = std::make_unique<FormEligeUsuario>();
  const int32_t chosen = reader_choice_->Choose(readers);
  if (chosen == 0) return -1;
  // The picked reader is read explicitly, since the buffer may hold a different one of the
  // postings.
  engine::ReadRecord(UsersArea, chosen);
  return chosen;
}

void LoanDesk::ShowReaderAgain() {
  // Only a reader who is still shown is refreshed.
  if (!state_.has_reader() || !lblNombreUsuario.visible()) return;
  engine::ReadRecord(UsersArea, state_.reader_mfn);
  // A failed read or a deleted record drops the reader without a dialog, since the message is
  // empty.
  if (engine::LastRc != 0 || engine::IsDeleted(UsersArea)) {
    ClearReader("");
    return;
  }
  ShowReader(state_.reader_mfn);
}

void LoanDesk::ClearReader(const std::string& message) {
  // An empty message clears the reader without any dialog.
  if (!message.empty()) ui::MsgBox(message, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  state_.reader_mfn = 0;
  state_.reader_name.clear();
  state_.reader_type.clear();
  state_.reader_dni.clear();
  state_.suspended = false;
  state_.loans_on_hand.clear();
  ListaDeLibrosPrestados.Clear();
  for (ui::Control* c : {&ListUsuario, &lblDatosUsuario, &lblNombreUsuario, &FrameEnPrestamo,
                         &LblStatusUsuario, &ImgUsuario, &lblTipodeUsuario, &txtInputInventario})
    c->SetVisible(false);
  // Only the reader entry box stays visible, with focus, ready for a new lookup.
  txtInputUsuario.SetVisible(true);
  txtInputUsuario.SetFocus();
}

// Shows the reader in UsersArea's buffer (record `mfn`).
void LoanDesk::ShowReader(int32_t mfn) {
  Reader reader = ReadReader();
  state_.reader_mfn = mfn;
  ListUsuario.SetVisible(false);
  ListUsuario.Clear();
  txtInputUsuario.SetVisible(false);
  lblDatosUsuario.SetCaption(reader.type + ". " + reader.address + "; " + reader.telephone)
      .SetVisible(true);
  lblNombreUsuario.SetCaption(reader.DisplayName());
  // A suspension is lifted only when it is non-empty, SuspensionExpired reports it lapsed as of
  // today, and the record could be locked for change.
  if (!reader.suspension.empty() && SuspensionExpired(reader.suspension, TodayText()) &&
      engine::ReadRecordToChange(UsersArea, mfn)) {
    // A lapsed suspension leaves the record.
    Reader stored = ReadReader();
    stored.suspension.clear();
    // If the changed reader cannot be stored, the lock is released without writing.
    if (PutReader(stored)) engine::WriteRecord(UsersArea);
    else engine::LeaveRecord(UsersArea, mfn);
    // The shown reader loses the suspension only when the last engine call succeeded; otherwise
    // they still show as suspended.
    if (engine::LastRc == 0) reader.suspension.clear();
  }
  // The suspension flag and DNI are set before the loan list is drawn, because
  // muestroLibrosPrestados uses the DNI and offers a suspension only to a reader who is not
  // suspended.
  state_.suspended = !reader.suspension.empty();
  LblStatusUsuario.SetVisible(state_.suspended);
  // The stored name is the label's DisplayName caption, which tickets and the "Biblioteca" check
  // in LendingDays also use.
  state_.reader_name = lblNombreUsuario.caption();
  state_.reader_type = reader.type;
  state_.reader_dni = reader.dni;
  lblNombreUsuario.SetVisible(true);
  muestroLibrosPrestados();
  ImgUsuario.SetVisible(true);
  lblTipodeUsuario.SetCaption(kReaderTypePrefix + reader.type).SetVisible(true);
}

void LoanDesk::muestroLibrosPrestados() {
  std::string earliest_overdue = kNoOverdueYet;
  state_.loans_on_hand.clear();
  ListaDeLibrosPrestados.Clear();
  const std::string today = TodayText();
  bool overdue = false;
  // A reader without a DNI gets no loans listed, and the frame is shown empty.
  if (!state_.reader_dni.empty()) {
    std::string dni = state_.reader_dni;
    // List lines and inventories are appended in step, so line i of the list is inventory i of
    // loans_on_hand, which ClickLoanLine relies on.
    for (const OpenLoan& loan : OpenLoansOf(dni)) {
      // Due dates and today are compared as strings, so the order holds only while both use the
      // same fixed-width form.
      if (loan.due_date < today) {
        overdue = true;
        earliest_overdue = std::min(earliest_overdue, loan.due_date);
      }
      ListaDeLibrosPrestados.AddItem(loan.line);
      state_.loans_on_hand.push_back(loan.inventory);
    }
  }
  FrameEnPrestamo.SetVisible(true);
  // A suspension is offered when any loan is overdue and the reader is not already suspended.
  if (overdue && !state_.suspended) OfferSuspension(earliest_overdue);
}

// Suspends the reader shown (the desk's record, whatever the editor browsed)
// for the days late times the days per day late, when the operator agrees.
void LoanDesk::OfferSuspension(const std::string& earliest_overdue) {
  if (!Confirmed(kSuspendQuestion)) return;
  // Nothing changes if the reader's record cannot be locked.
  if (!engine::ReadRecordToChange(UsersArea, state_.reader_mfn)) return;
  // Days late are counted from the earliest overdue due date to today.
  const int length =
      SuspensionLength(DaysBetween(earliest_overdue, TodayText()), settings_.SuspensionDays);
  Reader reader = ReadReader();
  reader.suspension = SuspensionText(TodayPlus(length), "");
  if (!PutReader(reader)) {
    engine::LeaveRecord(UsersArea, state_.reader_mfn);
    return;
  }
  engine::WriteRecord(UsersArea);
  // The desk marks the reader suspended only after a successful write.
  if (engine::LastRc != 0) return;
  state_.suspended = true;
  LblStatusUsuario.SetVisible(true);
}

// ---- The copy ----

std::string LoanDesk::MiraSiPrestado(const std::string& inventory) {
  // Empty when there is no open loan; otherwise the banner uses fields 25 and 50 of the loan
  // record left in LoansArea's buffer.
  if (FindOpenLoan(inventory) == 0) return "";
  return "Inventario " + inventory + " prestado a " + engine::GetField(engine::LoansArea, 25, 1) +
         " hasta el " + DisplayDate(engine::GetField(engine::LoansArea, 50, 1));
}

void LoanDesk::DespliegaInventario() {
  const std::string typed = Trimmed(txtInputInventario.text());
  // In Sala mode the number is the six characters after the first two, so "XX1234567" gives
  // "123456"; a text of two characters or fewer gives an empty number.
  const std::string number = Sala() ? typed.substr(std::min<size_t>(2, typed.size()), 6) : typed;
  if (engine::FindRecordByKey(BibArea, kInventoryPrefix + number) == 0) {
    // When the copy is not in the catalogue, the raw typed text becomes the inventory.
    state_.item_inventory = txtInputInventario.text();
    if (mode() == Mode::kLend) {
      if (Confirmed(kNotInCatalogue)) prestamo_libre().Open(txtInputInventario.text());
    } else {
      // Returns and renewals work from the loan file, so an uncatalogued inventory still gets the
      // button, and a quick return proceeds at once.
      BotonEfectuarPrestamo.SetVisible(true).SetEnabled(true);
      if (QuickReturn()) ReturnAtOnce();
    }
    return;
  }
  // Title and author are formatted from the record FindRecordByKey read into BibArea.
  state_.item_title = FormatWith(BibArea, catalog::PftTituloUniforme);
  state_.item_author = FormatWith(BibArea, catalog::PftAutorPrincipal);
  state_.item_inventory = number;
  // ChooseCopy may replace the typed number with the matching copy's ^a, so the on-loan check
  // below uses the resolved inventory.
  const bool other_copy_free = ChooseCopy();
  const std::string banner = MiraSiPrestado(state_.item_inventory);
  lblCondiciondelLibro.SetCaption(banner);
  ShowRecord();
  ListInventarios.SetVisible(false);
  ListInventarios.Clear();
  ImagenItem.SetVisible(true);
  txtInputInventario.SetVisible(false);
  RichLibroparaPrestar.SetVisible(true);
  ShowDays(true);
  const bool on_loan = !banner.empty();
  lblCondiciondelLibro.SetVisible(on_loan);
  // A copy already on loan cannot be lent, but it can still be returned or renewed.
  BotonEfectuarPrestamo.SetEnabled(!on_loan || mode() != Mode::kLend);
  // A quick return skips the lending rules entirely.
  if (QuickReturn()) {
    ReturnAtOnce();
    return;
  }
  ApplyLoanRules(other_copy_free);
}

bool LoanDesk::QuickReturn() const {
  // True only when the quick-return box is shown and ticked and the desk is in return mode.
  return ChkDevolucionRapida.visible() && ChkDevolucionRapida.value() == 1 &&
         BotonEfectuarPrestamo.caption() == kReturnCaption;
}

// The copy shown is returned at once and the box is ready for the next one.
void LoanDesk::ReturnAtOnce() {
  // The ticket prints only when the return succeeded and return tickets are enabled; the copy
  // panel is cleared either way.
  if (Return(state_.item_inventory, true) && settings_.PrintReturnTicket)
    PrintTicket(ReturnTicket(Head(), state_.item_title, state_.item_inventory));
  ClearItemPanel();
}

// Picks the copy asked for among the record's 859 occurrences: one whose ^a
// (or composed inventory) equals the number wins over one that only contains
// it; among equals the last wins. True when another home-loan copy is free
// (looked at only where the last-copy rule needs it).
bool LoanDesk::ChooseCopy() {
  std::vector<std::string> copies;
  for (int occ = 1;; ++occ) {
    // Occurrences are read from 1 up to the first empty one.
    std::string holdings = engine::GetField(BibArea, kHoldingsTag, occ);
    if (holdings.empty()) break;
    copies.push_back(std::move(holdings));
  }
  int equal = -1, containing = -1;
  for (int i = 0; i < static_cast<int>(copies.size()); ++i) {
    const std::string composed = ComposedInventory(copies[i]);
    // A later match overwrites an earlier one, so the last exact match and the last containing
    // match are kept. For example, for number 12, a copy whose ^a is 12 wins over one whose
    // composed inventory merely contains 12.
    if (SubfieldValue(copies[i], 'a') == state_.item_inventory ||
        composed == state_.item_inventory)
      equal = i;
    else if (composed.find(state_.item_inventory) != std::string::npos)
      containing = i;
  }
  const int chosen = equal >= 0 ? equal : containing;
  // When no copy matches, the inventory, holdings and availability in state_ keep their earlier
  // values.
  if (chosen >= 0) {
    state_.item_inventory = SubfieldValue(copies[chosen], 'a');
    state_.item_holdings = copies[chosen];
    state_.item_availability = SubfieldValue(copies[chosen], 'd');
  }
  // Outside Sala mode the last-copy rule does not apply, so the function returns true without
  // checking.
  if (!Sala()) return true;
  for (int i = 0; i < static_cast<int>(copies.size()); ++i) {
    // The chosen copy and copies not for home loan are skipped; the first other home-loan copy
    // without an open loan makes the answer true.
    if (i == chosen || !IsHomeLoan(SubfieldValue(copies[i], 'd'))) continue;
    if (MiraSiPrestado(ComposedInventory(copies[i])).empty()) return true;
  }
  return false;
}

// The record in the bibliographic buffer shown with the folder's isbd.pft
// (its "@" references made absolute), then "inven" set back as the format.
void LoanDesk::ShowRecord() {
  const std::string folder = BibArea.folder;
  std::string format = ReadWithoutComments(std::filesystem::path(folder) / "isbd.pft");
  // Every "@" in the format gets the folder inserted after it, so the references it makes point
  // into that folder.
  ReplaceAll(format, "@", "@" + folder);
  IsisSpaPft(BibArea.space, format.c_str());
  const std::string text = engine::FormatRecord(BibArea);
  // Text that begins with "{\rtf" is loaded as RTF, and anything else as plain text.
  if (text.rfind("{\\rtf", 0) == 0)
    RichLibroparaPrestar.SetTextRtf(text);
  else
    RichLibroparaPrestar.SetText(text);
  engine::LoadDisplayFormat(BibArea, folder + "inven");
}

void LoanDesk::ApplyLoanRules(bool other_copy_free) {
  std::string& availability = state_.item_availability;
  // In Sala mode, a "domicilio" copy that has no other free home-loan copy is turned into "sala",
  // and the operator is warned.
  if (Sala() && availability == "domicilio" && !other_copy_free) {
    availability = "sala";
    ui::MsgBox(kLastCopy, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  }
  // Only the exact values "sala" and "domicilio" are lendable; anything else gets the refusal
  // message and no action button.
  const bool lendable = availability == "sala" || availability == "domicilio";
  if (!lendable)
    ui::MsgBox(kNotLendable, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  else
    BotonEfectuarPrestamo.SetVisible(true);
  // The days box is refilled for the copy's availability, with "sala" selecting DaysBoxText's
  // first form.
  TxtCuantosDias.SetText(DaysBoxText(availability == "sala", settings_.LoanDays));
  // Focus moves to the button only when it is usable; it stays disabled for a copy on loan in lend
  // mode.
  if (lendable && BotonEfectuarPrestamo.enabled()) BotonEfectuarPrestamo.SetFocus();
}

// ---- Lending, returning, renewing ----

void LoanDesk::CarryOut() {
  switch (mode()) {
    case Mode::kLend:
      Lend();
      // The button is disabled whether or not a loan was written, and stays so until another copy
      // is displayed or the mode is switched.
      BotonEfectuarPrestamo.SetEnabled(false);
      return;
    case Mode::kRenew:
      // A suspended reader cannot renew, and the refusal is shown instead.
      if (state_.suspended)
        ui::MsgBox(kSuspendedCannotRenew, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
      else
        Renueva(state_.item_inventory);
      return;
    case Mode::kReturn:
      if (Devuelve(state_.item_inventory) && settings_.PrintReturnTicket)
        PrintTicket(ReturnTicket(Head(), state_.item_title, state_.item_inventory));
      return;
  }
}

std::optional<int> LoanDesk::LendingDays() {
  const char* refusal = nullptr;
  const std::optional<int> days = LoanDaysFromBox(TxtCuantosDias.text());
  // The checks run in this order and only the first failure is reported: no reader, no DNI,
  // suspended, loan limit, bad days.
  if (!state_.has_reader())
    refusal = kNoReaderShown;
  else if (state_.reader_dni.empty())
    refusal = kNoDni;
  else if (state_.suspended)
    refusal = kSuspendedCannotBorrow;
  else if (Sala() && state_.loans_on_hand.size() > 2 &&
           state_.reader_name.find("Biblioteca") == std::string::npos)
    refusal = kLimitReached;
  else if (!days)
    refusal = kBadDays;
  if (refusal == nullptr) return days;
  ui::MsgBox(refusal, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  return std::nullopt;
}

std::optional<std::string> LoanDesk::WriteLoan(const std::string& item, int days) {
  // item is the copy's holdings occurrence, and the loan runs from today to today plus days,
  // recorded under the current operator.
  LoanFields loan{state_.item_inventory, item,
                  state_.reader_dni,     state_.reader_name,
                  state_.reader_type,    state_.item_title,
                  operators::CurrentOperator.name, TodayText(),
                  TodayPlus(days)};
  LoanResult result = CreateLoan(loan);
  if (!result.ok) {
    // A failure with an empty message shows no dialog here.
    if (!result.message.empty())
      ui::MsgBox(result.message, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return std::nullopt;
  }
  // The returned line is what the loan ticket prints.
  std::string line = LoanLine();
  ListaDeLibrosPrestados.AddItem(line);
  return line;
}

void LoanDesk::Lend() {
  const std::optional<int> days = LendingDays();
  if (!days) return;
  const std::optional<std::string> line = WriteLoan(state_.item_holdings, *days);
  if (!line) return;
  // The list is rebuilt from the loan file, so it includes the new loan and loans_on_hand stays in
  // step with it.
  muestroLibrosPrestados();
  // The ticket prints after the loan is written, so a printing failure leaves the loan in place.
  if (settings_.PrintLoanTicket) PrintTicket(LoanTicket(Head(), *line));
}

bool LoanDesk::Return(const std::string& inventory, bool in_status_line) {
  const LoanResult result = ReturnLoan(inventory);
  if (!result.ok) {
    Tell(inventory, result.message, in_status_line);
    return false;
  }
  // On success the on-loan banner disappears and the reader's list is redrawn without the copy.
  lblCondiciondelLibro.SetVisible(false);
  Tell(inventory, kReturned, in_status_line);
  muestroLibrosPrestados();
  return true;
}

// A message box, or the quick returns' status line; a message without text
// (the engine has already spoken) is not repeated.
void LoanDesk::Tell(const std::string& inventory, const std::string& message,
                    bool in_status_line) {
  if (message.empty()) return;
  if (in_status_line)
    lblEstadoDevolucion.SetCaption(inventory + ": " + message);
  else
    ui::MsgBox(message);
}

void LoanDesk::Renueva(const std::string& inventory) {
  // Only a copy with an open loan can be renewed.
  if (FindOpenLoan(inventory) == 0) {
    ui::MsgBox(kNoLoanToRenewMessage);
    return;
  }
  // The prompt proposes the configured loan days; an empty answer cancels the renewal.
  const std::string answer =
      ui::InputBox(kRenewPrompt, kRenewTitle, std::to_string(settings_.LoanDays));
  if (answer.empty()) return;
  // An answer RenewalDays cannot use is reported as bad days.
  const std::optional<int> days = RenewalDays(answer);
  if (!days) {
    ui::MsgBox(kBadDays, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
    return;
  }
  const LoanResult result = RenewLoan(inventory, *days);
  if (!result.ok) {
    if (!result.message.empty()) ui::MsgBox(result.message);
    return;
  }
  lblCondiciondelLibro.SetVisible(false);
  ui::MsgBox(kRenewed);
  // The loan list is redrawn except in return mode.
  if (mode() != Mode::kReturn) muestroLibrosPrestados();
}

void LoanDesk::ClickLoanLine() {
  const int line = ListaDeLibrosPrestados.list_index();
  // The index is checked against loans_on_hand, which muestroLibrosPrestados fills in step with
  // the list.
  if (line < 0 || line >= static_cast<int>(state_.loans_on_hand.size())) return;
  state_.item_inventory = state_.loans_on_hand[line];
  const std::string number = Trimmed(state_.item_inventory);
  // Return is offered first; renewal is offered only if the return is declined, and it is still
  // refused to a suspended reader.
  if (Confirmed("\xBF" "Desea devolver el documento " + number + "?")) {
    Devuelve(state_.item_inventory);
    return;
  }
  if (!Confirmed("\xBF" "Desea renovar el documento " + number + "?")) return;
  if (state_.suspended)
    ui::MsgBox(kSuspendedCannotRenew, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  else
    Renueva(state_.item_inventory);
}

void LoanDesk::RecordPreviousReturn() {
  // After the open loan is closed, the banner is hidden and the button enabled, so the copy can
  // now be lent.
  if (!Confirmed(kPreviousReturnQuestion)) return;
  Devuelve(state_.item_inventory);
  lblCondiciondelLibro.SetCaption("").SetVisible(false);
  BotonEfectuarPrestamo.SetEnabled(true);
}

// ---- Tickets ----

std::string LoanDesk::Head() const {
  // The ticket head combines the configured header, today's date and the shown reader's name.
  return TicketHead(settings_.TicketHeader, TodayText(), state_.reader_name);
}

// One print call, then the job ended; a ticket that does not come out is
// reported (what it records is already written).
void LoanDesk::PrintTicket(const std::string& text) {
  std::unique_ptr<platform::Printer> printer = platform::OpenCurrentPrinter();
  // Without a printer the failure is reported and nothing is printed.
  if (!printer) {
    ui::MsgBox(std::string(kTicketNotPrinted) + kNoPrinter, ui::MsgButtons::kOk,
               ui::MsgIcon::kExclamation);
    return;
  }
  printer->PrintText(text);
  const platform::PrintStatus status = printer->EndDoc();
  if (!status.ok)
    ui::MsgBox(kTicketNotPrinted + status.error, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
}

void LoanDesk::PrintReaderLoans() {
  // An empty list prints nothing; otherwise every displayed line goes into one ticket.
  if (ListaDeLibrosPrestados.list_count() == 0) return;
  std::vector<std::string> lines;
  for (int i = 0; i < ListaDeLibrosPrestados.list_count(); ++i)
    lines.push_back(ListaDeLibrosPrestados.list(i));
  PrintTicket(ReaderLoansTicket(Head(), lines));
}

}  // namespace quillor::circulation
