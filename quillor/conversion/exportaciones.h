// The frame "Conversiones y migraciones" of the "Utilitarios" tab: import of
// another ISIS database or ISO file into the bibliographic database, as it is
// (Marc) or converted from CEPAL or BIBES, and export of the whole database,
// the last catalogue search or a range of MFNs into an existing database or a
// new ISO file, as it is or converted to CEPAL, BIBES or BIBUN.
//
//   conversion::ConversionHooks hooks;      // the shell fills them
//   auto tab = std::make_unique<conversion::Exportaciones>(
//       form, form.FrameConversiones, form.ComboMigracion, std::move(hooks));
//
// The controls keep the names of the window's design: OptionFormatoBase 1-4,
// CmbMigraTipo (the shell's combo), BtnImportar, BtnExporta, LabelCepal, the
// frame Frame7 with OptionQueExporto 0-2, FrameRangoExportacion (ExportaDesdeMfn,
// ExportaHastaMfn), CheckNormalizaInst and HelpUti (below Frame7, where the
// frame's width holds the check box's caption); and CmbCodigo, the code page a
// foreign database is read in ("Autom\xE1tico": told from its bytes).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "quillor/conversion/transfer.h"
#include "ui/form.h"

namespace quillor::conversion {

// The last catalogue search, as the search tab keeps it.
struct LastSearch {
  std::function<bool()> exists;                   // a search was made
  std::function<std::vector<int32_t>()> mfns;     // its hits, in hit order
};

struct ConversionHooks {
  std::function<std::string()> program_folder;
  std::function<Institution()> institution;
  LastSearch last_search;
  std::function<void(const std::string& text)> show_help;  // HelpUti's text, in the help window
};

class Exportaciones {
 public:
  // Builds the controls inside `frame` (the combo `migration` becomes
  // CmbMigraTipo) and wires their events.
  Exportaciones(ui::Form& form, ui::Control& frame, ui::Control& migration,
                ConversionHooks hooks);

  static constexpr const char* kIsoFilter = "Archivos ISO (*.iso)|*.iso";
  static constexpr const char* kDatabaseFilter = "Bases isis (*.mst)|*.mst";
  static constexpr const char* kRangeNotNumbers =
      "Los valores \"del\" y \"al\" del rango deben ser n\xFAmeros";

  // The option chosen: 1 Marc ... 4 Bibun.
  DataFormat format() const;

  void ImportaMarc();
  void ImportaConvertido(DataFormat format);
  void Exporta(DataFormat format, int target, bool institution);
  // Records of the export's scope; -1 when "del"/"al" are not numbers.
  int64_t CuentaAExportar();

 private:
  void Build(ui::Control& frame);
  void BuildExportOptions(ui::Control& frame);
  void Import(DataFormat format, bool ask_even_without_file);
  bool ScopeMfns(int32_t last_mfn, std::vector<int32_t>* mfns);
  void ShowProgress(int64_t value);
  std::string HelpText() const;
  // A control this frame made.
  ui::Control& Get(std::string_view name, int index = -1) const { return *form_.Find(name, index); }

  ui::Form& form_;
  ui::Control& migration_;
  ConversionHooks hooks_;
};

}  // namespace quillor::conversion
