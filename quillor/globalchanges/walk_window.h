// The window "cambios globales" (FormCambiosGlobales): the walk over the records a global
// change alters. Each record is shown before and after the change and written only when the
// operator accepts it ("aceptar"), or with all the rest ("aceptar todos"); Escape hides the
// window and leaves the record shown unwritten. A write that fails is reported and stops
// "aceptar todos" on the next record. A record being written holds its lock; one
// that another desk holds is skipped with a message naming it.
//
// On every activation the set-up is read afresh (read_set_up), the records the change alters
// are found (with the hourglass), and the walk starts on the first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "quillor/globalchanges/change.h"
#include "quillor/globalchanges/change_log.h"
#include "ui/form.h"

namespace quillor::globalchanges {

struct WalkHooks {
  std::function<GlobalChange()> read_set_up;               // the frame's set-up, indicators set
  std::function<std::vector<int32_t>()> last_search_mfns;  // hits of the last search, in order
  std::function<std::string()> program_folder;             // where log.txt is
};

class FormCambiosGlobales : public ui::Form {
 public:
  explicit FormCambiosGlobales(WalkHooks hooks);
  ~FormCambiosGlobales() override;

  static constexpr const char* kDoneMessage = "Cambio global completado";

  ui::Control& lblTarea;
  ui::Control& LabelAntes;
  ui::Control& txtViejo;
  ui::Control& LabelDespues;
  ui::Control& TxtNuevo;
  ui::Control& lblRegistro;
  ui::Control& Command1;
  ui::Control& Command2;

  // Records written by the walk so far.
  int changed_count() const { return changed_count_; }

 private:
  void Start();
  void ShowFrom(size_t position);
  void Cambiar();
  void Accept();
  void AcceptAll();
  bool WriteShown();
  void Finish();
  void Leave();

  WalkHooks hooks_;
  GlobalChange change_;
  std::string task_;
  std::vector<int32_t> records_;
  size_t position_ = 0;
  int32_t current_mfn_ = 0;  // 0: no record shown (none held)
  bool current_altered_ = false;
  int changed_count_ = 0;
  std::unique_ptr<ChangeLog> log_;
  bool log_failed_ = false;
};

}  // namespace quillor::globalchanges
