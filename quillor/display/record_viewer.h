// The record viewer "FormVisualizaRegistro": the record in BibArea's buffer in the labelled
// display or as the engine's dump, with font buttons. Opened modal from the worksheet.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/form.h"

namespace quillor::display {

class FormVisualizaRegistro : public ui::Form {
 public:
  // Read at each rendering: the library's classification scheme and the display format of
  // the search tab (no copy lines while it is "isbd").
  FormVisualizaRegistro(std::function<bool()> uses_cdu,
                        std::function<std::string()> current_format);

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
  std::function<std::string()> current_format_;
};

}  // namespace quillor::display
