#include "quillor/listings/listing_window.h"

#include <chrono>
#include <functional>
#include <optional>

#include "common/text.h"
#include "engine/records.h"
#include "engine/work_area.h"
#include "platform/shell_open.h"
#include "quillor/catalog/catalog_state.h"
#include "ui/dialogs.h"

namespace quillor::listings {

namespace {

using engine::BibArea;
using ui::ControlKind;

// The display's state as the listing found it: the current display format loaded on BibArea
// and the record the search tab shows in its buffer (or the one it held, when the tab shows
// none).
void RestoreDisplay(const ListingHooks& hooks, int32_t buffer_mfn) {
  engine::LoadDisplayFormat(BibArea, BibArea.folder + catalog::FormatoActual);
  const int32_t shown = hooks.shown_mfn ? hooks.shown_mfn() : 0;
  const int32_t mfn = shown > 0 ? shown : buffer_mfn;
  if (mfn > 0) engine::ReadRecord(BibArea, mfn);
}

std::optional<std::vector<int32_t>> ListedHits(bool only_hits, const ListingHooks& hooks) {
  if (!only_hits) return std::nullopt;
  if (hooks.search_active && hooks.search_active()) return hooks.search_hits();
  ui::MsgBox(kNoSearchMessage);
  return std::vector<int32_t>{};
}

// How often the screen refreshes during a listing: a refresh per term would cost more than
// the terms themselves on a large catalogue.
constexpr std::chrono::milliseconds kRefreshInterval{25};

// Lets the screen refresh between terms, at most every kRefreshInterval.
std::function<void()> ScreenRefresher() {
  return [last = std::chrono::steady_clock::now()]() mutable {
    const auto now = std::chrono::steady_clock::now();
    if (now - last < kRefreshInterval) return;
    ui::DoEvents();
    last = now;
  };
}

void OfferToOpen(const std::string& path) {
  const std::string question = "El listado ha sido guardado en el archivo " + path +
                               ". \xBF"
                               "Desea editarlo?";
  if (ui::MsgBox(question, ui::MsgButtons::kYesNo) == ui::MsgAnswer::kYes)
    platform::AbreConShell(path);
}

}  // namespace

void GeneraListado(ListingType type, bool only_hits, const ListingHooks& hooks) {
  const std::string path = ui::AskSaveFile(kListingFilter);
  if (path.empty()) return;
  const std::optional<std::vector<int32_t>> hits = ListedHits(only_hits, hooks);
  const int32_t buffer_mfn = engine::RecordMfn(BibArea);
  bool saved = false;
  {
    ui::HourglassScope busy;
    const ListingDocument doc = BuildListing(type, hits, LocalDay(), ScreenRefresher());
    saved = SaveListing(path, doc.rtf, hooks.open_pdf);
    RestoreDisplay(hooks, buffer_mfn);
  }
  if (!saved) {
    ui::MsgBox(kSaveFailedMessage + path);
    return;
  }
  OfferToOpen(path);
}

ListingControls::ListingControls(ui::Form& form, ui::Control* container, ui::Control& type_list,
                                 const ListingHooks& hooks, bool modal_help)
    : ComboTipodeListado(type_list),
      CheckBusqueda(form.Add(ControlKind::kCheckBox, "CheckBusqueda")),
      Command5(form.Add(ControlKind::kButton, "Command5")),
      Command6(form.Add(ControlKind::kButton, "Command6")),
      hooks_(hooks) {
  ComboTipodeListado.SetListOnly(true).Clear();
  for (const ListingKind& kind : ListingKinds()) ComboTipodeListado.AddItem(kind.item);
  ComboTipodeListado.SetListIndex(0);
  for (ui::Control* c : {&ComboTipodeListado, &CheckBusqueda, &Command5, &Command6})
    c->SetContainer(container);
  CheckBusqueda.SetCaption("\xFAltima b\xFAsqueda");
  Command5.SetCaption("Proceder");
  Command6.SetCaption("?");
  Command5.OnClick = [this](ui::Control&) { Proceder(); };
  Command6.OnClick = [this, modal_help](ui::Control&) {
    if (hooks_.show_help) hooks_.show_help(kListingHelpText, modal_help);
  };
}

void ListingControls::Proceder() {
  const int position = ComboTipodeListado.list_index();
  if (position < 0) return;  // no type chosen
  GeneraListado(static_cast<ListingType>(position + 1), CheckBusqueda.value() == 1, hooks_);
}

FormListados::FormListados(ListingHooks hooks)
    : Form("FormListados"),
      hooks_(std::move(hooks)),
      controls_(*this, nullptr, Add(ControlKind::kComboBox, "ComboTipodeListado"), hooks_, true) {
  SetCaption("Quillor - Listados RTF").Move(0, 0, 4500, 1800).SetCloseOnEscape(true);
  controls_.ComboTipodeListado.Move(240, 240, 2400, 315);
  controls_.CheckBusqueda.Move(240, 780, 2400, 285);
  controls_.Command5.Move(2880, 210, 1200, 375);
  controls_.Command6.Move(2880, 720, 435, 375);
  OnActivate = [this](ui::Form&) { Activated(); };
}

void FormListados::Open() { ShowModal(); }

// Without an active search the box cannot be ticked, nor left ticked: a listing of hits
// without hits would be empty.
void FormListados::Activated() {
  controls_.ComboTipodeListado.SetListIndex(0);
  const bool active = hooks_.search_active && hooks_.search_active();
  if (!active) controls_.CheckBusqueda.SetValue(0);
  controls_.CheckBusqueda.SetEnabled(active);
}

Frame6::Frame6(ui::Form& form, ui::Control& frame, ui::Control& type_list, ListingHooks hooks)
    : hooks_(std::move(hooks)), controls_(form, &frame, type_list, hooks_, false) {
  frame.SetHeight(900);
  controls_.ComboTipodeListado.Move(240, 360, 3000, 315);
  controls_.CheckBusqueda.Move(3480, 390, 2400, 285);
  controls_.Command5.Move(6120, 330, 1400, 375);
  controls_.Command6.Move(7680, 330, 435, 375);
}

}  // namespace quillor::listings
