// "Elegir usuario": the readers that share the term typed at the loan desk
// (several "CARRIZO", or one DNI given twice), one line each with name, DNI
// and type, for the operator to pick one. Modal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/form.h"

namespace quillor::circulation {

class FormEligeUsuario : public ui::Form {
 public:
  FormEligeUsuario();

  static constexpr const char* kCaption = "Quillor - Elegir usuario";
  static constexpr const char* kPrompt = "Hay varios usuarios con ese dato. Elija uno:";

  // The reader chosen among `mfns` (users records), or 0 when the window is
  // closed without a choice. Leaves UsersArea's buffer as it finds it only
  // when nothing is read; the caller reads the reader chosen.
  int32_t Choose(const std::vector<int32_t>& mfns);

  ui::Control& lblElija;
  ui::Control& ListLectores;
  ui::Control& BtnAceptar;

 private:
  void Accept();

  std::vector<int32_t> mfns_;
  int32_t chosen_ = 0;
};

}  // namespace quillor::circulation
