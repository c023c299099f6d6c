// The record viewer "FormVisualizaRegistro": the record in BibArea's buffer in the labelled
// display or as the engine's dump, with font buttons. Opened modal from the worksheet.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/form.h"

namespace quillor::display {

class FormVisualizaRegistro : public ui::Form {
 public:
  // `uses_cdu`: the library's classification scheme, read at each rendering.
  explicit FormVisualizaRegistro(std::function<bool()> uses_cdu);

  // Shows record `mfn` (read when BibArea's buffer holds another one) modally.
  void Open(int32_t mfn);

  ui::Control& TextoRegistro;
  ui::Control& TextoDump;
  ui::Control& OptionFormato;
  ui::Control& mas;
  ui::Control& menos;

 private:
  void Render();
  void ShowLabelled(bool labelled);
  void ChangeFonts(int delta);
  void Resize();

  std::function<bool()> uses_cdu_;
};

}  // namespace quillor::display
