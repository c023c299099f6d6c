/*
 * Shows index terms that begin with a field prefix plus the typed text, and pastes the chosen one
 * either into the search row's value box or into the worksheet box that asked. Open reads the
 * request from PedidoDiccionario, sets prefix_ and the start text, and starts Timer1. Each edit
 * restarts the timer, and its single tick fills the list through ActualizaLista. A paste into the
 * worksheet finds the term's last posting and reads that record through a space of its own, taking
 * either the field occurrence or one of its subfields. WireHoldingsBoxes makes F3 in the three
 * holdings boxes file such a request and open the window.
 */
#include "quillor/picklists/pick_list.h"

#include <vector>

#include "common/codepage.h"
#include "common/text.h"
#include "engine/terms.h"
#include "isis/isis32.h"
#include "quillor/search/catalog_search.h"
#include "quillor/worksheet/worksheet.h"
#include "ui/dialogs.h"

namespace quillor::picklists {

namespace {

using ui::ControlKind;
using worksheet::PedidoDiccionario;

// Keys are compared by their first 28 normalised characters only.
constexpr size_t kCompared = 28;
constexpr const char* kHoldingsBoxes[] = {"EditaPrefijo", "EditaCDU", "EditaLibristica"};

// Only spaces are trimmed; an empty or all-space text gives "".
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string KeyStart(const std::string& text) { return NormalizeKey(text).substr(0, kCompared); }

std::string WithoutEnye(std::string text) {
  // Only the lowercase 0xF1 (ñ in CP1252) is replaced.
  ReplaceAll(text, "\xF1", "n");
  return text;
}

// The last posting of `key` (OEM) in the area's index.
bool LastPosting(engine::WorkArea& area, const std::string& key, IsisTrmPosting& posting) {
  IsisTrmRead term{};
  // The key is cut to ISIS_KEY_SIZE and padded with spaces to fill the whole term key.
  const std::string placed = key.substr(0, ISIS_KEY_SIZE);
  std::fill(std::begin(term.key), std::end(term.key), ' ');
  std::copy(placed.begin(), placed.end(), term.key);
  const int32_t count = IsisTrmReadMap(area.space, 0, &term);
  // A count below 1 gives no posting. Success also needs the posting call to return exactly 1.
  if (count < 1) return false;
  return IsisTrmPostingMap(area.space, 0, count, 1, &posting) == 1;
}

// Occurrence `occ` of `tag` of record `mfn` (occ 0: every occurrence, one per CR LF line),
// converted and trimmed, read through a space of its own.
struct StoredRecord {
  std::string occurrence, all;
};
StoredRecord ReadStored(engine::WorkArea& area, int32_t mfn, int tag, int occ) {
  StoredRecord out;
  const int32_t space = IsisSpaNew(engine::EngineApp);
  // Occurrences are numbered from 1. An occurrence that cannot be read is skipped, and empty texts
  // are left out of `all`. The separate space is deleted whether or not the open and read succeed.
  if (IsisSpaMf(space, area.path().c_str()) == 0 && IsisRecRead(space, 0, mfn) == 0) {
    std::vector<char> buffer(ISIS_FIELD_SIZE + 1, '\0');
    const int n = IsisRecFieldOcc(space, 0, tag);
    for (int k = 1; k <= n; ++k) {
      if (IsisRecField(space, 0, tag, k, buffer.data(), ISIS_FIELD_SIZE) < 0) continue;
      const std::string text = Trim(OemToAnsi(buffer.data()));
      if (k == occ) out.occurrence = text;
      if (!text.empty()) out.all += (out.all.empty() ? "" : "\r\n") + text;
    }
  }
  IsisSpaDelete(space);
  return out;
}

}  // namespace

// Traced: "A" becomes "A:", "AU:" becomes "AU", and any other length, such as "S:", is unchanged.
std::string NormalisedPrefix(const std::string& prefix) {
  if (prefix.size() == 1) return prefix + ":";
  if (prefix.size() == 3) return prefix.substr(0, 2);
  return prefix;
}

std::string ChequeaExpresion(const std::string& value, const std::string& occurrences,
                             const std::string& entry) {
  // The stored value wins if it already carries the entry. Otherwise each subfield of the
  // occurrences loses its first two characters, is cut at its first CR LF and trimmed, and the
  // last one that matches is taken. "" means none matched.
  const std::string wanted = KeyStart(entry);
  if (KeyStart(value) == wanted) return value;
  std::string candidate;
  const int n = CountSubfields(occurrences);
  for (int i = 1; i <= n; ++i) {
    std::string text = NthSubfield(occurrences, i);
    text = text.size() > 2 ? text.substr(2) : "";
    text = Trim(text.substr(0, text.find("\r\n")));
    if (KeyStart(text) == wanted) candidate = text;
  }
  return candidate;
}

PickListWindow::PickListWindow(const char* name, engine::WorkArea& area, ui::Form& main)
    : Form(name),
      Edita_autor(Add(ControlKind::kTextBox, "Edita_autor")),
      ListadeAutores(Add(ControlKind::kListBox, "ListadeAutores")),
      PegarAutor(Add(ControlKind::kButton, "PegarAutor")),
      lblPrefijo(Add(ControlKind::kLabel, "lblPrefijo")),
      Timer1(Add(ControlKind::kTimer, "Timer1")),
      area_(area),
      main_(main),
      authorities_(std::string_view(name) == "FAutoridades") {
  SetCaption("Quillor - Diccionario").SetSize(5200, 5100).SetCloseOnEscape(true);
  lblPrefijo.Move(120, 150, 600, 285);
  Edita_autor.Move(720, 120, 4200, 315);
  ListadeAutores.Move(120, 540, 4800, 3900);
  PegarAutor.Move(3720, 4520, 1200, 375).SetCaption("Pegar");
  // The timer starts stopped, so nothing is listed before Open.
  Timer1.SetInterval(0);
  // Stopping and restarting restarts the countdown, so the list refreshes only once typing pauses
  // for kRefreshMs.
  Edita_autor.OnChange = [this] { Timer1.SetInterval(0).SetInterval(kRefreshMs); };
  // Leaving the box drops any refresh still pending.
  Edita_autor.OnLostFocus = [this] { Timer1.SetInterval(0); };
  Timer1.OnTimer = [this] {
    // The timer is stopped first, making each tick a single refresh.
    Timer1.SetInterval(0);
    ActualizaLista();
  };
  PegarAutor.OnClick = [this] { Pegar(); };
  ListadeAutores.OnDblClick = [this] { Pegar(); };
}

void PickListWindow::Open() {
  ListadeAutores.Clear();
  std::string start;
  if (PedidoDiccionario.DictionaryFromWorksheet) {
    SetCaption(authorities_ ? "Quillor - Autoridades" : "Quillor - Diccionario");
    prefix_ = worksheet::DictionaryPrefix;
    // A worksheet prefix always gets a ':' here; ActualizaLista then normalises it.
    if (prefix_.find(':') == std::string::npos) prefix_ += ":";
    start = PedidoDiccionario.DictionaryStartText;
  } else {
    SetCaption("Quillor - Diccionario");
    const ui::Control* field = SearchRow("cmbcampo");
    const ui::Control* value = SearchRow("txtvalor");
    prefix_ = field ? search::PrefijoDeCampo(field->text()) : "";
    start = value ? value->text() : "";
  }
  Edita_autor.SetText(WithoutEnye(start));
  // Puts the caret after the start text.
  Edita_autor.SetSelStart(static_cast<int>(Edita_autor.text().size()));
  lblPrefijo.SetCaption(prefix_);
  Show();
  Edita_autor.SetFocus();
  // The first fill of the list also goes through the timer.
  Timer1.SetInterval(0).SetInterval(kRefreshMs);
}

void PickListWindow::ActualizaLista() {
  prefix_ = NormalisedPrefix(prefix_);
  ListadeAutores.Clear();
  const std::string prefix_key = NormalizeKey(prefix_);
  // The walk stops at an empty term, at the first term outside the prefix, or after kListedTerms
  // entries.
  for (std::string term = engine::FindTerm(area_, prefix_ + Edita_autor.text());
       !term.empty() && term.compare(0, prefix_key.size(), prefix_key) == 0 &&
       ListadeAutores.list_count() < kListedTerms;
       term = engine::NextTerm(area_, term)) {
    // The first two characters of each term are dropped before display; min keeps a shorter term
    // from throwing.
    ListadeAutores.AddItem(Trim(OemToAnsi(term.substr(std::min<size_t>(2, term.size())))));
  }
  lblPrefijo.SetCaption(prefix_);
}

ui::Control* PickListWindow::SearchRow(const char* array) const {
  return main_.Find(array, PedidoDiccionario.CurrentSubfieldBox);
}

ui::Control* PickListWindow::WorksheetTarget() const {
  const int box = PedidoDiccionario.CurrentSubfieldBox;
  // The three holdings box numbers map to their fixed controls. Any other box is a TextoCampo of
  // that index, refused while it is a design-time control.
  if (box >= kLocationBox && box <= kAuthorMarkBox)
    return main_.Find(kHoldingsBoxes[box - kLocationBox]);
  ui::Control* c = main_.Find("TextoCampo", box);
  return c && !c->design_time() ? c : nullptr;
}

void PickListWindow::Pegar() {
  const int chosen = ListadeAutores.list_index();
  if (chosen < 0) {
    // With nothing chosen the message is shown and the window stays open.
    ui::MsgBox(kNothingChosen);
    return;
  }
  const std::string entry = ListadeAutores.list(chosen);
  if (PedidoDiccionario.DictionaryFromWorksheet)
    PasteStoredValue(entry);
  else
    PasteToSearchRow(entry);
  Hide();
}

void PickListWindow::PasteToSearchRow(const std::string& entry) {
  if (ui::Control* value = SearchRow("txtvalor")) value->SetText(Trim(entry));
}

// The target that asked may be gone (the worksheet rebuilt while the list was open): then
// nothing is pasted.
void PickListWindow::PasteStoredValue(const std::string& entry) {
  ui::Control* target = WorksheetTarget();
  if (target == nullptr) return;
  const int box = PedidoDiccionario.CurrentSubfieldBox;
  const bool holdings = box >= kLocationBox && box <= kAuthorMarkBox;
  char code = 0;
  // Holdings boxes use codes "l", "m" and "n" in box order. A worksheet box uses the sixth
  // character of its tag, and code 0 otherwise, which pastes the whole occurrence.
  if (holdings)
    code = "lmn"[box - kLocationBox];
  else if (target->tag().size() > 5)
    code = target->tag()[5];
  const std::string value = StoredValue(entry, code, holdings);
  target->SetText(value);
  // The caret is moved to the end only in worksheet boxes.
  if (!holdings) target->SetSelStart(static_cast<int>(value.size()));
}

// The value that carries `entry` in the record of its last posting: the posting's field
// occurrence, or its subfield `code` (for the holdings boxes as stored; for the worksheet
// checked against the entry).
std::string PickListWindow::StoredValue(const std::string& entry, char code, bool exact_subfield) {
  prefix_ = NormalisedPrefix(prefix_);
  IsisTrmPosting posting{};
  // The key is prefix plus entry, normalised and converted to OEM as the index stores it. A term
  // with no posting pastes "".
  if (!LastPosting(area_, AnsiToOem(NormalizeKey(prefix_ + entry)), posting)) return "";
  const StoredRecord stored = ReadStored(area_, posting.mfn, posting.tag, posting.occ);
  if (code == 0) return stored.occurrence;
  const std::string value = Trim(SubfieldValue(stored.occurrence, code));
  // Holdings boxes take the subfield as stored. The worksheet accepts it only if it carries the
  // entry, or else a matching subfield of any occurrence.
  return exact_subfield ? value : ChequeaExpresion(value, stored.all, entry);
}

void WireHoldingsBoxes(ui::Form& main, std::function<void()> open) {
  for (int i = 0; i < 3; ++i) {
    ui::Control* box = main.Find(kHoldingsBoxes[i]);
    if (box == nullptr) continue;
    const int target = kLocationBox + i;
    // The box's existing OnChange handler is kept and raised first, so wiring adds to it.
    // OnKeyDown, by contrast, is replaced.
    ui::Event<ui::Control> previous = box->OnChange;
    box->OnChange = [previous, target](ui::Control& c) {
      previous.Raise(c);
      PedidoDiccionario.CurrentSubfieldBox = static_cast<int16_t>(target);
    };
    box->OnKeyDown = [open, target](ui::Control& c, int& key, int) {
      if (key != ui::key::kF3) return;
      // These fields must be set before `open` runs, because Open reads them. `open` may be empty,
      // which is why it is checked.
      PedidoDiccionario.CurrentSubfieldBox = static_cast<int16_t>(target);
      PedidoDiccionario.DictionaryFromWorksheet = true;
      PedidoDiccionario.DictionaryStartText = c.text();
      worksheet::DictionaryPrefix = "S";
      if (open) open();
    };
  }
}

}  // namespace quillor::picklists
