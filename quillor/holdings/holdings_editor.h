// The holdings editor under the worksheet: the tab strip "SolapadeExistencias" (one tab per
// copy of the record on the worksheet) and the frame "FramedeExistencias" with the eleven
// controls of the selected copy. The copies live in the copy table, element k on tab k; the
// editor's controls hold the selected copy, which reaches its element when the operator
// leaves the tab or the record is saved. Nothing reaches the disk until the record is saved.
//
// The editor works on any ui::Form that holds the two controls above and the hidden menu
// "Inventario" (entries "Nuevo_Ejemplar", "Borrar_Ejemplar"); it adds the eleven controls
// and their captions to the frame and sets every handler. Everything runs on the
// user-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/work_area.h"
#include "quillor/holdings/copies.h"
#include "ui/form.h"

namespace quillor::holdings {

inline constexpr const char* kDuplicateInventoryMessage =
    "El inventario ingresado ya ha sido asignado a otro documento";
inline constexpr const char* kAlphanumericInventoryMessage =
    "El incremento autom\xE1tico de inventarios no funciona con inventarios alfanum\xE9ricos";
inline constexpr const char* kOnLoanQuestion =
    "Este ejemplar est\xE1 prestado. \xBF"
    "Desea borrarlo de todos modos?";

// What the editor needs from the program around it.
struct HoldingsHooks {
  std::function<void()> mark_modified;              // the record on the worksheet was changed
  std::function<bool()> automatic_inventory;        // a new copy gets the next number
  std::function<bool()> refuse_duplicates;          // "Impide cargar inventarios duplicados"
  std::function<int32_t()> worksheet_mfn;           // the record the copies belong to
  std::function<bool(const std::string&)> on_loan;  // an inventory number is lent out
};

class HoldingsEditor {
 public:
  HoldingsEditor(ui::Form& form, engine::WorkArea& bib, HoldingsHooks hooks);
  HoldingsEditor(const HoldingsEditor&) = delete;
  HoldingsEditor& operator=(const HoldingsEditor&) = delete;

  // Copies the eleven controls into element k, growing the table when it is shorter.
  void GuardaEjemplar(int k);
  // Copies element k into the eleven controls; nothing happens without element k.
  void MuestraEjemplar(int k);
  // "Nuevo ejemplar": a tab for a new copy, which starts as a duplicate of the one shown and
  // gets the next inventory number when the automatic numbering is on.
  void CrearNuevoEjemplar();
  // "Borrar Ejemplar": removes the selected copy (the only copy is emptied instead).
  void BorrarEjemplar();

  // The copies of the record in the area's buffer (tag 859): one tab each, at least one.
  void LoadFromRecord(engine::WorkArea& area);
  // One empty copy on one tab (a duplicated record); `new_record` also keeps a spare
  // element and sets the availability to "domicilio".
  void StartEmpty(bool new_record);
  // Stores the shown copy, cuts the table to the tabs and adds one 859 occurrence per copy
  // that has a value.
  void AppendToRecord(engine::WorkArea& area);

  const std::vector<Ejemplar>& table() const { return table_; }
  int selected() const;

 private:
  void BuildControls();
  void SetHandlers();
  void FillControls(const Ejemplar& copy);
  Ejemplar ShownCopy() const;
  void SetTabs(int count);
  void TabChanged();
  void InventoryLeft();
  void InventoryF3();
  bool HeldElsewhere(const std::string& inventory) const;
  void Changed(bool marks_record);

  ui::Form& form_;
  engine::WorkArea& bib_;
  HoldingsHooks hooks_;
  ui::Control& tabs_;
  ui::Control& frame_;
  std::vector<Ejemplar> table_;
  bool filling_ = false;  // controls set by the program, not typed
};

}  // namespace quillor::holdings
