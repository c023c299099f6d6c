/*
 * Builds and runs the OPAC search frame. Build adds the controls by name inside "FrameOpac" before
 * SetHandlers looks them up to wire events. Typing in the expression box normalises the text and
 * refills a dictionary list from BibArea. A press on the material strip sets restriction_ and
 * moves the marker. BuscaOpac turns the words and restriction_ into expression_, searches BibArea
 * and keeps the hit MFNs in hits_. The slider steps through them via ShowHit, which reads each
 * record and shows it with its labels; setting_slider_ stops the slider's own changes from showing
 * a hit.
 */
#include "quillor/opac/opac_frame.h"

#include <algorithm>

#include "common/text.h"
#include "engine/dictionary.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "engine/work_area.h"
#include "quillor/catalog/catalog_state.h"
#include "quillor/display/record_display.h"
#include "quillor/opac/opac_search.h"
#include "ui/dialogs.h"

namespace quillor::opac {

namespace {

using engine::BibArea;
using ui::ControlKind;

// ShowHit passes this name as the format and also stores it in catalog::FormatoActual.
constexpr const char* kDisplayFormat = "etiq";
// The box, the list and the display stay white on the frame's colour, which they would take.
constexpr ui::Color kPaper{255, 255, 255};
// Below the strip: the caption, the search row, the labels and slider, then the display.
constexpr int kMarkerWidth = 1560;  // one picture of the strip
// The marker is 2 × 60 taller than the strip, e.g. a 900-high strip gives a 1020-high marker.
constexpr int kMarkerMargin = 60;   // the marker stands this far above and below the strip
constexpr int kCaptionTop = 1980;
constexpr int kBoxTop = 2520;
constexpr int kBoxHeight = 555;
constexpr int kLabelsTop = 3240;
constexpr int kSliderTop = 3660;
constexpr int kDisplayTop = 4080;
// Enter subtracts this and kDisplayTop from the frame's height to size the display.
constexpr int kBottomMargin = 900;  // the menu bar and the window's border

// Counts below 2, zero included, take the singular wording.
std::string HitsCaption(int32_t count) {
  return std::to_string(count) + (count < 2 ? " documento hallado" : " documentos hallados");
}

}  // namespace

OpacFrame::OpacFrame(ui::Form& form, const std::string& marker_picture,
                     const shell::Settings& settings, const shell::DeploymentMode& mode)
    : form_(form), settings_(settings), mode_(mode) {
  Build(marker_picture);
  SetHandlers();
}

// Find's result is dereferenced unchecked, so every name given must already be on the form.
ui::Control& OpacFrame::C(const char* name) const { return *form_.Find(name); }

// The marker, a picture of a rectangle that lets the strip show through, lies over the strip;
// the list is made after the display, so that the open list covers it.
void OpacFrame::Build(const std::string& marker_picture) {
  ui::Control* frame = form_.Find("FrameOpac");
  const ui::Control& strip = C("ImgTipos");
  // The marker starts over the picture MaterialAt finds at x 0; that optional is dereferenced
  // directly.
  form_.Add(ControlKind::kPicture, "marco")
      .SetContainer(frame)
      .Move(strip.left() + MaterialAt(0, strip.width(), false)->marker, strip.top() - kMarkerMargin,
            kMarkerWidth, strip.height() + 2 * kMarkerMargin)
      .SetPicture(marker_picture);
  form_.Add(ControlKind::kLabel, "lbltipo")
      .SetContainer(frame)
      .Move(strip.left(), kCaptionTop, 6000, 405)
      .SetCaption(kAllMaterials)
      .SetFont(ui::Font{"MS Sans Serif", 13.5, true});
  form_.Add(ControlKind::kTextBox, "TxtExpresion")
      .SetContainer(frame)
      .Move(strip.left(), kBoxTop, 8400, kBoxHeight)
      .SetBackColor(kPaper)
      .SetFont(ui::Font{"MS Sans Serif", 18, true});
  form_.Add(ControlKind::kButton, "botonBuscarOpac")
      .SetContainer(frame)
      .Move(strip.left() + 8640, kBoxTop, 1440, kBoxHeight)
      .SetCaption("Buscar")
      .SetFont(ui::Font{"MS Sans Serif", 12, true});
  form_.Add(ControlKind::kLabel, "lblHallazgos")
      .SetContainer(frame)
      .Move(strip.left(), kLabelsTop, 3600, 330)
      .SetFont(ui::Font{"MS Sans Serif", 12, true})
      .SetVisible(false);
  form_.Add(ControlKind::kLabel, "LabelSolicitar")
      .SetContainer(frame)
      .Move(strip.left() + 3720, kLabelsTop, 6360, 330)
      .SetFont(ui::Font{"MS Sans Serif", 12, true})
      .SetVisible(false);
  // The range stays 1..1 and the slider disabled until a search with hits sets 1..count.
  form_.Add(ControlKind::kScrollBar, "ScrollOpac")
      .SetContainer(frame)
      .Move(strip.left(), kSliderTop, 10080, 300)
      .SetHorizontal(true)
      .SetRange(1, 1)
      .SetEnabled(false);
  form_.Add(ControlKind::kRichTextBox, "MuestraMfnenOpac")
      .SetContainer(frame)
      .Move(strip.left(), kDisplayTop, 10080, 4000)
      .SetBackColor(kPaper)
      .SetLocked(true);
  // Placed right under the box (top 2520 + 555 = 3075), so the open list covers the labels, slider
  // and display.
  form_.Add(ControlKind::kListBox, "ListaDiccionario")
      .SetContainer(frame)
      .Move(strip.left(), kBoxTop + kBoxHeight, 8400, 3000)
      .SetBackColor(kPaper)
      .SetFont(ui::Font{"MS Sans Serif", 12, false})
      .SetVisible(false);
}

void OpacFrame::SetHandlers() {
  C("ImgTipos").OnMouseDown = [this](ui::Control&, const ui::MouseEvent& e) {
    ChooseMaterial(e.x);
  };
  // The marker lies over the strip: a press on it is a press on the picture beneath.
  C("marco").OnMouseDown = [this](ui::Control& marker, const ui::MouseEvent& e) {
    // Turns a marker-relative x into a strip-relative one, e.g. marker left 1620, strip left 60
    // and x 100 give 1660.
    ChooseMaterial(e.x + marker.left() - C("ImgTipos").left());
  };
  ui::Control& box = C("TxtExpresion");
  box.OnChange = [this](ui::Control&) { RefreshDictionary(); };
  // Down moves to the list only while it is shown; Return searches; setting key to 0 consumes the
  // key.
  box.OnKeyDown = [this](ui::Control&, int& key, int) {
    if (key == ui::key::kDown && C("ListaDiccionario").visible()) {
      C("ListaDiccionario").SetFocus();
      key = 0;
    } else if (key == ui::key::kReturn) {
      BuscaOpac();
      key = 0;
    }
  };
  ui::Control& list = C("ListaDiccionario");
  list.OnDblClick = [this](ui::Control&) { ChooseSuggestion(); };
  list.OnKeyDown = [this](ui::Control&, int& key, int) {
    if (key != ui::key::kReturn) return;
    ChooseSuggestion();
    key = 0;
  };
  C("botonBuscarOpac").OnClick = [this](ui::Control&) { BuscaOpac(); };
  C("ScrollOpac").OnChange = [this](ui::Control& slider) {
    // Skipped while BuscaOpac sets range and value, which would otherwise each show a hit.
    if (!setting_slider_) ShowHit(slider.value());
  };
}

void OpacFrame::Enter() {
  const ui::Control& frame = C("FrameOpac");
  ui::Control& display = C("MuestraMfnenOpac");
  // The display keeps a right margin equal to its left one; both sizes clamp at 0 when the frame
  // is small.
  display.SetSize(std::max(0, frame.width() - 2 * display.left()),
                  std::max(0, frame.height() - kDisplayTop - kBottomMargin));
  C("TxtExpresion").SetFocus();
}

// ---- The dictionary ----

void OpacFrame::RefreshDictionary() {
  ui::Control& box = C("TxtExpresion");
  const std::string key = NormalizeKey(box.text());
  // Rewriting the box and returning lets the second Change fill the list once, with the normalised
  // text.
  if (key != box.text()) {
    box.SetText(key);  // fires Change again, which refreshes the list
    return;
  }
  box.SetSelStart(static_cast<int>(key.size()));
  ui::Control& list = C("ListaDiccionario");
  if (key.empty()) {
    list.SetVisible(false);
    return;
  }
  list.SetVisible(true).Clear();
  // Only the word being typed is looked up, under the "P:" prefix, at most kMaxDictionaryEntries
  // entries.
  for (const std::string& entry : engine::DictionaryFrom(
           BibArea, "P:", WordBeingTyped(key), engine::KeyForm::kAsGiven, kMaxDictionaryEntries))
    list.AddItem(entry);
}

void OpacFrame::ChooseSuggestion() {
  ui::Control& list = C("ListaDiccionario");
  // With nothing selected in the list, the box is left as it is.
  if (list.list_index() < 0) return;
  const std::string entry = list.list(list.list_index());
  ui::Control& box = C("TxtExpresion");
  const std::string text = box.text();
  box.SetText(engine::WithChosenSuggestion(text, WordBeingTyped(text), entry));
  box.SetFocus();
  box.SetSelStart(static_cast<int>(box.text().size()));
}

// ---- Material pictures ----

void OpacFrame::ChooseMaterial(int x) {
  const ui::Control& strip = C("ImgTipos");
  // Which pictures the strip has depends on whether the mode is kCentro; a press on no picture
  // changes neither the restriction nor the caption.
  const std::optional<MaterialPicture> picture =
      MaterialAt(x, strip.width(), mode_ == shell::DeploymentMode::kCentro);
  if (!picture) return;
  restriction_ = picture->restriction;
  C("lbltipo").SetCaption(picture->caption);
  C("marco").SetLeft(strip.left() + picture->marker);
}

// ---- The search and its hits ----

void OpacFrame::BuscaOpac() {
  ui::Control& box = C("TxtExpresion");
  if (box.text().empty()) return;
  C("ListaDiccionario").SetVisible(false);
  const std::vector<std::string> words = SearchWords(box.text(), LoadStopwords(BibArea.path()));
  expression_ = OpacExpression(words, restriction_);
  std::string searched = expression_;
  // An empty expression counts as no hits without a search; a copy is searched, so expression_
  // keeps what OpacExpression built.
  const int32_t count = searched.empty() ? 0 : engine::SearchMfns(BibArea, searched);
  // A negative count is stored as 0 and, like zero, ends in NoHits.
  hits_.count = std::max(count, 0);
  hits_.mfns = count > 0 ? engine::HitMfns : std::vector<int32_t>{};
  if (count <= 0) {
    NoHits();
    return;
  }
  ui::Control& slider = C("ScrollOpac");
  // The flag covers range and value changes so OnChange shows nothing; ShowHit(1) then shows the
  // first hit once.
  setting_slider_ = true;
  slider.SetRange(1, count).SetValue(1).SetEnabled(true);
  setting_slider_ = false;
  ShowHit(1);
}

void OpacFrame::NoHits() {
  ui::MsgBox(kNoDocuments, ui::MsgButtons::kOk, kNoDocumentsTitle);
  ForgetHits();
}

void OpacFrame::ForgetHits() {
  hits_ = BusquedaOpac{};
  C("ScrollOpac").SetEnabled(false);
  C("LabelSolicitar").SetVisible(false);
  C("lblHallazgos").SetVisible(false);
  C("MuestraMfnenOpac").SetTextRtf("");
}

void OpacFrame::ShowHit(int position) {
  // Positions are 1-based, e.g. 3 shows mfns[2]; anything outside 1..size is ignored.
  if (position < 1 || position > static_cast<int>(hits_.mfns.size())) return;
  const int32_t mfn = hits_.mfns[static_cast<size_t>(position) - 1];
  engine::ReadRecord(BibArea, mfn);
  // The current record number and format are set to the shown hit before it is formatted.
  engine::CurrentMfn = mfn;
  catalog::FormatoActual = kDisplayFormat;
  C("MuestraMfnenOpac")
      .SetTextRtf(display::FormateaRegistro(kDisplayFormat, catalog::FormatoActual,
                                            settings_.UsesCdu != 0));
  CartelesOpac();
}

void OpacFrame::CartelesOpac() {
  // Each call reads subfield `code` of field 859 from the record just read into BibArea; the
  // caption is kAskFor, then l and m joined, then n.
  const auto copy = [](char code) { return engine::GetSubfield(BibArea, 859, 1, code); };
  C("LabelSolicitar")
      .SetCaption(std::string(kAskFor) + " " + copy('l') + copy('m') + " " + copy('n'))
      .SetVisible(true);
  // The caption uses hits_.count, the search's result, with the singular or plural wording of
  // HitsCaption.
  C("lblHallazgos").SetCaption(HitsCaption(hits_.count)).SetVisible(true);
}

}  // namespace quillor::opac
