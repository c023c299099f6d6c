// The frame "Cambios globales" of the utilities tab (Frame5): the set-up of a global change
// (the field, an occurrence, a subfield, the old and new texts, where added text goes, the
// operation, whether to work on the last search's hits only) and the button "cambiar", which
// checks the set-up and opens the walk window FormCambiosGlobales.
//
// Frame5 builds its controls on any form, inside the frame and beside the check box it is
// given (the main window's FrameGlobales and CheckLimitarGlobales), and owns the walk window.
//
//   auto frame = std::make_unique<globalchanges::Frame5>(form, FrameGlobales,
//                                                        CheckLimitarGlobales, hooks);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillor/globalchanges/change.h"
#include "ui/form.h"

namespace quillor::globalchanges {

class FormCambiosGlobales;

struct GlobalChangesHooks {
  // The program folder, where the log of saved records is.
  std::function<std::string()> program_folder;
  // The MFNs of the hits of the last catalogue search, in their order (none when empty).
  std::function<std::vector<int32_t>()> last_search_mfns;
};

class Frame5 {
 public:
  Frame5(ui::Form& form, ui::Control& frame, ui::Control& limit_check, GlobalChangesHooks hooks);
  ~Frame5();
  Frame5(const Frame5&) = delete;
  Frame5& operator=(const Frame5&) = delete;

  GlobalChangesHooks& hooks() { return hooks_; }
  FormCambiosGlobales& walk_window() { return *walk_; }

  // The set-up as the boxes hold it now, with the tag's default indicators.
  GlobalChange SetUp() const;

  // In the window's order: the tab order of the frame.
  ui::Control& CampoGlobal;
  ui::Control& TxtOcurrencia;
  ui::Control& TxtSubcampo;
  ui::Control& TxtViejoTexto;
  ui::Control& TxtNuevoTexto;
  ui::ControlArray& OptionAgregar;   // 0 "antes del actual", 1 "despuésdel actual"
  ui::Control& FrameOperaciones;     // groups OptionGlobales apart from OptionAgregar
  ui::ControlArray& OptionGlobales;  // the operation, 0..5
  ui::Control& BotonCambioGlobal;

 private:
  void Build();
  void ShowBoxesOf(int operation);
  int SelectedOperation() const;
  void Cambiar();

  ui::Form& form_;
  ui::Control& frame_;
  ui::Control* occurrence_label_ = nullptr;
  ui::Control* old_label_ = nullptr;
  ui::Control* new_label_ = nullptr;
  ui::Control& limit_check_;
  GlobalChangesHooks hooks_;
  std::unique_ptr<FormCambiosGlobales> walk_;
};

}  // namespace quillor::globalchanges
