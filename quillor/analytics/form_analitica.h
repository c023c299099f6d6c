// The dialog "FormAnalitica" of the analytic records, opened modal from BotonAnalitica on
// the "Edición" tab: three options (create an analytic of the record shown, turn the record
// shown into an analytic of another, see its analytics), the host's MFN for the second, the
// list of analytics for the third, "Proceder" and "Cancelar". What "Proceder" does belongs to
// its owner (AnalyticRecords); the dialog keeps its controls in step with the option chosen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/form.h"

namespace quillor::analytics {

class FormAnalitica : public ui::Form {
 public:
  enum Option { kCreate = 0, kTransform = 1, kList = 2 };

  // `analytics` gives the entries of List1: the analytics of the record on the worksheet.
  explicit FormAnalitica(std::function<std::vector<std::string>()> analytics);

  ui::ControlArray& Option1() { return Array("Option1"); }
  // The option chosen (kCreate when none is).
  int option();

  ui::Control& LabelMadre;
  ui::Control& TextMadre;
  ui::Control& List1;
  ui::Control& Command1;  // "Proceder"
  ui::Control& Command2;  // "Cancelar"

 private:
  void Activated();
  void ShowControlsOfOption();
  void FillList();

  std::function<std::vector<std::string>()> analytics_;
};

}  // namespace quillor::analytics
