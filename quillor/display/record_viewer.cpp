/*
 * Shows the record in BibArea's buffer in a modal window, in one of two views that share the same
 * rectangle: the labelled RTF display built by FormateaRegistro, or the engine's plain dump. Only
 * one view is visible at a time. Open reads the record if needed and always starts in the labelled
 * view. The check box switches views through ShowLabelled, and the two buttons step the fonts
 * through ChangeFonts.
 */
#include "quillor/display/record_viewer.h"

#include <algorithm>
#include <string>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/display/record_display.h"

namespace quillor::display {

namespace {
using ui::ControlKind;
constexpr const char* kCaption = "Quillor - Visualizaci\xF3n del registro ";
}  // namespace

FormVisualizaRegistro::FormVisualizaRegistro(std::function<bool()> uses_cdu,
                                             std::function<std::string()> current_format)
    : Form("FormVisualizaRegistro"),
      TextoRegistro(Add(ControlKind::kRichTextBox, "TextoRegistro")),
      TextoDump(Add(ControlKind::kTextBox, "TextoDump")),
      OptionFormato(Add(ControlKind::kCheckBox, "OptionFormato")),
      mas(Add(ControlKind::kButton, "mas")),
      menos(Add(ControlKind::kButton, "menos")),
      uses_cdu_(std::move(uses_cdu)),
      current_format_(std::move(current_format)) {
  SetCaption(kCaption).Move(600, 600, 11000, 8000).SetCloseOnEscape(true);
  // Both text boxes take the same rectangle, so ShowLabelled's visibility switch alone decides
  // which one the operator sees.
  TextoRegistro.Move(120, 120, 10600, 7100).SetLocked(true);
  TextoDump.Move(120, 120, 10600, 7100).SetMultiLine(true).SetLocked(true);
  TextoDump.SetFont(ui::Font{"Courier New", 12, false}).SetVisible(false);
  OptionFormato.Move(120, 7200, 1800, 315).SetCaption("Etiquetado").SetValue(1);
  mas.Move(2100, 7200, 450, 315).SetCaption("+");
  menos.Move(2640, 7200, 450, 315).SetCaption("-");
  OptionFormato.OnClick = [this] { ShowLabelled(OptionFormato.value() == 1); };
  mas.OnClick = [this] { ChangeFonts(+1); };
  menos.OnClick = [this] { ChangeFonts(-1); };
  OnResize = [this] { Resize(); };
  // Lays the controls out once for the starting size, because OnResize fires only on later size
  // changes.
  Resize();
}

void FormVisualizaRegistro::Open(int32_t mfn) {
  if (engine::RecordMfn(engine::BibArea) != mfn) engine::ReadRecord(engine::BibArea, mfn);
  SetCaption(kCaption + std::to_string(mfn));
  // Resets the check box so that every opening starts in the labelled view, whatever the previous
  // opening last showed.
  OptionFormato.SetValue(1);
  ShowLabelled(true);
  ShowModal();
}

void FormVisualizaRegistro::Render() {
  // Empty callbacks fall back to the "etiq" format and to true for the classification flag.
  TextoRegistro.SetTextRtf(FormateaRegistro("etiq", current_format_ ? current_format_() : "etiq",
                                            uses_cdu_ ? uses_cdu_() : true));
}

void FormVisualizaRegistro::ShowLabelled(bool labelled) {
  if (labelled)
    Render();
  else
    TextoDump.SetText(engine::DumpRecord(engine::BibArea));
  TextoRegistro.SetVisible(labelled);
  TextoDump.SetVisible(!labelled);
}

// The dump's font stays within 1..50 points; the labelled display's has no bound.
void FormVisualizaRegistro::ChangeFonts(int delta) {
  const double dump = TextoDump.font().size;
  if ((delta > 0 && dump < 50) || (delta < 0 && dump > 1)) TextoDump.SetFontSize(dump + delta);
  Render();
  TextoRegistro.SetFontSize(TextoRegistro.font().size + delta);
}

void FormVisualizaRegistro::Resize() {
  // For the starting 11000 by 8000 form this gives 10600 by 7100 and a top of 7200, the sizes the
  // constructor sets. The max calls keep a very small window from producing negative sizes.
  const int w = std::max(width() - 400, 0), h = std::max(height() - 900, 0);
  TextoRegistro.SetSize(w, h);
  TextoDump.SetSize(w, h);
  const int top = std::max(height() - 800, 0);
  for (ui::Control* c : {&OptionFormato, &mas, &menos}) c->SetTop(top);
}

}  // namespace quillor::display
