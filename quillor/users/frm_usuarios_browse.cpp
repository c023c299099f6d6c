// Browsing by record number or by the hits of a search, the term list, the
// search and its scope, and the buttons that hand the reader to others.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/users/frm_usuarios.h"
#include "quillor/users/frm_importar_usuarios.h"
#include "quillor/users/reader_cards.h"

namespace quillor::users {

namespace {

using engine::UsersArea;

// At most this many index terms are listed for a key.
constexpr int kTermsListed = 100;

// Strips spaces at both ends, e.g. "  PEREZ  " gives "PEREZ"; a term made only of spaces gives "".
std::string TrimmedTerm(const std::string& term) {
  const size_t first = term.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return term.substr(first, term.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Positions are 1-based. With hits {4, 9}, HitAt(2) is 9, while HitAt(0) and HitAt(3) are 0.
int32_t FrmUsuarios::HitAt(int position) const {
  return position >= 1 && position <= static_cast<int>(hits_.size()) ? hits_[position - 1] : 0;
}

void FrmUsuarios::SetScroll(int max, int value) {
  quiet_ = true;
  // With max 0 the range is 0..0; otherwise it is 1..max. quiet_ keeps both changes from reaching
  // Moved.
  ScrollMfn.SetRange(std::min(1, max), max);
  ScrollMfn.SetValue(value);
  quiet_ = false;
}

void FrmUsuarios::Moved() {
  if (quiet_) return;
  // Asked before current_mfn_ moves, so the save question still concerns the reader on screen.
  AlertaGrabar();
  const int value = ScrollMfn.value();
  // With the search scope on, the scroll value is a position in hits_; otherwise it is the MFN
  // itself.
  current_mfn_ = CheckAlcance.value() == 1 ? HitAt(value) : value;
  Read(current_mfn_);
  ShowRecord();
}

void FrmUsuarios::ListTerms() {
  // Rewriting the box fires OnChange again; normalizing_ ends that second call at once.
  if (normalizing_) return;
  const std::string key = NormalizeKey(TxtExpresion.text());
  if (key != TxtExpresion.text()) {
    normalizing_ = true;
    TxtExpresion.SetText(key);
    normalizing_ = false;
  }
  // The caret goes to the end of the normalized key, so typing continues after the text just
  // rewritten.
  TxtExpresion.SetSelStart(static_cast<int>(key.size()));
  if (key.empty()) return;
  ListTerminos.SetVisible(true).Clear();
  // Walks the index from the key's term onwards until the engine returns "" or kTermsListed terms
  // are listed.
  for (std::string term = engine::FindTerm(UsersArea, key);
       !term.empty() && ListTerminos.list_count() < kTermsListed;
       term = engine::NextTerm(UsersArea, term)) {
    ListTerminos.AddItem(term);
  }
}

void FrmUsuarios::TakeTerm() {
  // With no selected term, list_index() is below 0 and nothing is taken.
  if (ListTerminos.list_index() < 0) return;
  TxtExpresion.SetText(TrimmedTerm(ListTerminos.list(ListTerminos.list_index())));
  TxtExpresion.SetFocus();
}

void FrmUsuarios::ShowScope(bool on) {
  CheckAlcance.SetCaption(on ? kTheSearch : kAllReaders);
  CheckAlcance.SetBackColor(on ? std::optional<ui::Color>(kToolTipColour) : std::nullopt);
}

void FrmUsuarios::Search() {
  std::string expression = TxtExpresion.text();
  if (expression.empty()) return;
  const int32_t n = engine::SearchMfns(UsersArea, expression);
  // quiet_ keeps the CheckAlcance changes below from reaching ScopeClicked.
  quiet_ = true;
  if (n <= 0) {
    Tell(kNoHits);
    CheckAlcance.SetValue(0);
    ShowScope(false);
    quiet_ = false;
    // Back to browsing every reader, on the reader shown or, with none, where the scroll stood.
    // SetScroll manages quiet_ itself.
    SetScroll(engine::LastMfn(UsersArea), current_mfn_ > 0 ? current_mfn_ : ScrollMfn.value());
    return;
  }
  // The hits are kept for the scope checkbox and HitAt; CheckAlcance stays enabled from here on.
  hits_ = engine::HitMfns;
  search_active_ = true;
  CheckAlcance.SetEnabled(true);
  Tell(" " + std::to_string(n) + kHitsSuffix);
  CheckAlcance.SetValue(1);
  ShowScope(true);
  quiet_ = false;
  SetScroll(n, 1);
  // Called after the scroll moved but before current_mfn_ changes, so any save still applies to
  // the reader shown.
  AlertaGrabar();
  current_mfn_ = HitAt(1);
  Read(current_mfn_);
  ShowRecord();
}

void FrmUsuarios::ScopeClicked() {
  // Ignores value changes made by Loaded and Search.
  if (quiet_) return;
  const bool on = CheckAlcance.value() == 1;
  ShowScope(on);
  if (on) {
    SetScroll(static_cast<int>(hits_.size()), 1);
    AlertaGrabar();
    current_mfn_ = HitAt(1);
  } else {
    const int position = ScrollMfn.value();
    SetScroll(engine::LastMfn(UsersArea), position);
    AlertaGrabar();
    // The hit at the current position is kept, and the scroll jumps to its MFN. With hits {4, 9}
    // at position 2, the scroll ends on 9.
    current_mfn_ = HitAt(position);
    if (current_mfn_ > 0) SetScroll(ScrollMfn.max(), current_mfn_);
  }
  Read(current_mfn_);
  ShowRecord();
}

void FrmUsuarios::History() {
  // Without a DNI or an open_history hook, the button does nothing.
  if (TxtDni.text().empty() || !hooks_.open_history) return;
  hooks_.open_history(TxtDni.text(), TxtApellido.text() + ", " + txtNombre.text());
}

// The hits while the search scope is on; otherwise every reader or the one
// shown, as the operator answers.
void FrmUsuarios::PrintCards() {
  // Pending edits can be saved before the cards are printed from the base.
  AlertaGrabar();
  std::vector<int32_t> mfns;
  if (CheckAlcance.value() == 1 && !hits_.empty()) {
    mfns = hits_;
  } else {
    const ui::MsgAnswer who = Ask(kCardsForEveryone, ui::MsgButtons::kYesNoCancel);
    if (who == ui::MsgAnswer::kCancel) return;
    if (who == ui::MsgAnswer::kYes) {
      // "Yes" lists every MFN from 1 to the last one.
      for (int32_t mfn = 1; mfn <= engine::LastMfn(UsersArea); ++mfn) mfns.push_back(mfn);
    } else if (current_mfn_ > 0) {
      mfns.push_back(current_mfn_);
    }
  }
  std::unique_ptr<platform::Printer> printer = platform::OpenCurrentPrinter();
  if (!printer) {
    Tell(kNoPrinter);
    return;
  }
  const platform::PrintStatus status = PrintReaderCards(*printer, mfns, hooks_.institution);
  // Printing went through the buffer: the record browsed is read again.
  if (!unsaved_new_) Read(current_mfn_);
  if (!status.ok) Tell(status.error);
}

// Readers from a class list: the file chosen, its preview, the rows kept.
void FrmUsuarios::ImportList() {
  AlertaGrabar();
  in_dialog_ = true;
  const std::string path = ui::AskOpenFile(kListFilter);
  in_dialog_ = false;
  if (path.empty()) return;
  // The whole file is read in binary; CsvTextOf turns the bytes into the preview's text.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (!(in && bytes << in.rdbuf())) {
    Tell("No se puede leer el archivo " + path);
    return;
  }
  FrmImportarUsuarios preview;
  if (preview.Open(CsvTextOf(bytes.str())) > 0) {
    quiet_ = true;
    // When readers were added and the scope is all readers, the scroll reaches the new last MFN
    // without moving to it.
    if (CheckAlcance.value() == 0) ScrollMfn.SetMax(engine::LastMfn(UsersArea));
    quiet_ = false;
  }
  if (!unsaved_new_) Read(current_mfn_);
}

}  // namespace quillor::users
