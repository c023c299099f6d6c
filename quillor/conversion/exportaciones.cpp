/*
 * Builds and drives the import and export panel of the conversion window. Build adds the controls
 * inside the given frame and wires their click handlers, and the handlers read the controls back
 * by name through Get each time they run. Import and Exporta follow the same path: pick a file,
 * refuse the catalogue itself, confirm with a question, prepare an Importer or Exporter, then run
 * it under an hourglass while ShowProgress writes each count into LabelCepal. The hooks supply the
 * program folder, the institution, the help display and the last search.
 */
#include "quillor/conversion/exportaciones.h"

#include <optional>

#include "engine/records.h"
#include "engine/work_area.h"
#include "quillor/conversion/code_pages.h"
#include "quillor/conversion/library.h"
#include "ui/dialogs.h"

namespace quillor::conversion {

namespace {

using ui::ControlKind;

// List positions of the migration combo and indices of the scope option buttons. The order of the
// AddItem calls and of kScopeCaptions must match them.
constexpr int kDatabase = 0;  // CmbMigraTipo
constexpr int kIsoFile = 1;
constexpr int kWholeDatabase = 0;  // OptionQueExporto
constexpr int kLastSearch = 1;
constexpr int kRange = 2;

// Caption i-1 labels option button i; format() casts that same index i to DataFormat.
const char* const kFormatCaptions[] = {"Marc", "Cepal", "Bibes", "Bibun"};
const char* const kScopeCaptions[] = {"toda la base", "la \xFAltima b\xFAsqueda",
                                      "un rango de registros"};

// Unlike the command line's parser, this accepts trailing spaces: "12  " gives 12, "12a" gives
// nullopt. stoll itself skips leading spaces.
std::optional<int64_t> NumberIn(const std::string& text) {
  try {
    size_t used = 0;
    const long long n = std::stoll(text, &used);
    if (text.find_first_not_of(' ', used) == std::string::npos) return n;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// True only for a Yes answer; closing or No gives false.
bool Yes(const std::string& question) {
  return ui::MsgBox(question, ui::MsgButtons::kYesNo, ui::MsgIcon::kQuestion) ==
         ui::MsgAnswer::kYes;
}

}  // namespace

Exportaciones::Exportaciones(ui::Form& form, ui::Control& frame, ui::Control& migration,
                             ConversionHooks hooks)
    : form_(form), migration_(migration), hooks_(std::move(hooks)) {
  Build(frame);
}

void Exportaciones::Build(ui::Control& frame) {
  form_.Add(ControlKind::kLabel, "LblFormatoDatos")
      .SetContainer(&frame).Move(120, 280, 1620, 240).SetCaption("Formato de los datos");
  // Buttons 1 to 4 sit in a two-column grid: i=3 lands at x 120, y 720. Button 1 starts selected.
  for (int i = 1; i <= 4; ++i) {
    ui::Control& option = form_.Add(ControlKind::kOptionButton, "OptionFormatoBase", i);
    option.SetContainer(&frame).Move(120 + (i - 1) % 2 * 820, 500 + (i - 1) / 2 * 220, 800, 220);
    option.SetCaption(kFormatCaptions[i - 1]).SetValue(i == 1 ? 1 : 0);
    // BtnImportar is looked up on each click, so it can be added after this handler is set.
    // Choosing bibun disables it.
    option.OnClick = [this](ui::Control&) {
      Get("BtnImportar").SetEnabled(format() != DataFormat::kBibun);
    };
  }
  // The migration combo comes from the caller and is only placed and filled here, its items in
  // kDatabase, kIsoFile order.
  migration_.SetContainer(&frame).Move(120, 960, 1620, 285);
  migration_.Clear();
  migration_.AddItem("Base de datos");
  migration_.AddItem("Archivo ISO");
  migration_.SetListIndex(kDatabase);
  ui::Control& pages = form_.Add(ControlKind::kComboBox, "CmbCodigo");
  pages.SetContainer(&frame).Move(1820, 1260, 1620, 285).SetListOnly(true);
  pages.SetToolTip("C\xF3" "digo de caracteres de la base a importar");
  // Item 0 means automatic detection; item n maps to ForeignCodePages()[n-1], which Import relies
  // on.
  pages.AddItem("Autom\xE1tico");
  for (CodePage page : ForeignCodePages()) pages.AddItem(CodePageName(page));
  pages.SetListIndex(0);
  form_.Add(ControlKind::kButton, "BtnImportar")
      .SetContainer(&frame).Move(120, 1260, 790, 285).SetCaption("Importar")
      .OnClick = [this](ui::Control&) {
    // MARC goes through ImportaMarc, other formats only when HasImportFormat admits them;
    // otherwise the click does nothing.
    if (format() == DataFormat::kMarc) ImportaMarc();
    else if (HasImportFormat(format())) ImportaConvertido(format());
  };
  form_.Add(ControlKind::kButton, "BtnExporta")
      .SetContainer(&frame).Move(950, 1260, 790, 285).SetCaption("Exportar")
      .OnClick = [this](ui::Control&) {
    // The checkbox is read at click time; value 1 means checked.
    Exporta(format(), migration_.list_index(),
            Get("CheckNormalizaInst").value() == 1);
  };
  BuildExportOptions(frame);
  // The bold font is a copy of the export button's font, so BtnExporta must already exist here.
  ui::Font bold = Get("BtnExporta").font();
  bold.bold = true;
  form_.Add(ControlKind::kLabel, "LabelCepal")
      .SetContainer(&frame).Move(3540, 1290, 1860, 255).SetCaption("").SetFont(bold);
}

void Exportaciones::BuildExportOptions(ui::Control& frame) {
  ui::Control& options = form_.Add(ControlKind::kFrame, "Frame7");
  options.SetContainer(&frame).Move(1820, 220, 3580, 960)
      .SetCaption("Opciones de Exportaci\xF3n");
  for (int i = 0; i < 3; ++i) {
    ui::Control& option = form_.Add(ControlKind::kOptionButton, "OptionQueExporto", i);
    option.SetContainer(&options).Move(120, 220 + i * 240, 1950, 240);
    option.SetCaption(kScopeCaptions[i]).SetValue(i == 0 ? 1 : 0);
    option.OnClick = [this](ui::Control& c) {
      // Only the range option shows the MFN boxes; either other option hides them.
      Get("FrameRangoExportacion").SetVisible(c.index() == kRange);
    };
  }
  ui::Control& range = form_.Add(ControlKind::kFrame, "FrameRangoExportacion");
  range.SetContainer(&options).Move(2100, 680, 1400, 285).SetCaption("").SetVisible(false);
  form_.Add(ControlKind::kLabel, "LblDel").SetContainer(&range).Move(0, 40, 250, 240)
      .SetCaption("del");
  form_.Add(ControlKind::kTextBox, "ExportaDesdeMfn").SetContainer(&range).Move(250, 0, 450, 285);
  form_.Add(ControlKind::kLabel, "LblAl").SetContainer(&range).Move(750, 40, 200, 240)
      .SetCaption("al");
  form_.Add(ControlKind::kTextBox, "ExportaHastaMfn").SetContainer(&range).Move(950, 0, 450, 285);
  form_.Add(ControlKind::kCheckBox, "CheckNormalizaInst")
      .SetContainer(&frame).Move(120, 1560, 4860, 220)
      .SetCaption("Exporta la actual como instituci\xF3n catalogadora");
  form_.Add(ControlKind::kButton, "HelpUti")
      .SetContainer(&frame).Move(5060, 1550, 300, 240).SetCaption("?")
      .OnClick = [this](ui::Control&) {
    // Without a show_help hook, the click does nothing.
    if (hooks_.show_help) hooks_.show_help(HelpText());
  };
}

std::string Exportaciones::HelpText() const {
  return "  Si tilda esta opci\xF3n, Quillor exportar\xE1 en todos los registros el campo 852 "
         "con el contenido: {" + hooks_.institution().location +
         ".} De lo contrario, mantendr\xE1 la informaci\xF3n del 852 presente en cada registro";
}

// Relies on option index i equalling DataFormat value i. With no option selected it falls back to
// MARC.
DataFormat Exportaciones::format() const {
  for (int i = 1; i <= 4; ++i)
    if (Get("OptionFormatoBase", i).value() == 1) return static_cast<DataFormat>(i);
  return DataFormat::kMarc;
}

void Exportaciones::ShowProgress(int64_t value) {
  Get("LabelCepal").SetCaption(std::to_string(value));
  ui::DoEvents();  // the label repaints at once, the window stays responsive
}

void Exportaciones::ImportaMarc() { Import(DataFormat::kMarc, false); }

void Exportaciones::ImportaConvertido(DataFormat format) { Import(format, true); }

// ask_even_without_file matters only for an ISO source with no file chosen, and the answer is then
// discarded.
void Exportaciones::Import(DataFormat format, bool ask_even_without_file) {
  const bool iso = migration_.list_index() == kIsoFile;
  const std::string path = ui::AskOpenFile(iso ? kIsoFilter : kDatabaseFilter);
  if (path.empty()) {
    // The CEPAL and BIBES file import asks even when no file was chosen; nothing follows.
    if (iso && ask_even_without_file) Yes("\xBF" "Desea incorporar los registros del archivo ISO  a Quillor?");
    return;
  }
  // Only a database source is compared with the open catalogue.
  if (!iso && SameDatabase(path, engine::BibArea.path())) {
    ui::MsgBox(kSameDatabaseImport);
    return;
  }
  ImportSource source(engine::EngineApp);
  if (iso ? !source.OpenIso(path) : !source.OpenDatabase(path)) {
    ui::MsgBox(iso ? std::string(kIsoNotFound) : "No existe la base de datos " + path);
    return;
  }
  // Index 0 keeps the source's own guess; index 2, for example, picks ForeignCodePages()[1],
  // Latin-1.
  const int chosen = Get("CmbCodigo").list_index();
  if (chosen > 0) source.set_page(ForeignCodePages()[chosen - 1]);
  std::string question = iso ? "\xBF" "Desea incorporar los registros del archivo ISO " + path
                             : "\xBF" "Desea incorporar los registros de la base " + path;
  question += " a Quillor?\r\n(" + std::to_string(source.count()) + " registros";
  if (source.page_applies())
    question += std::string(", c\xF3" "digo de caracteres ") + CodePageName(source.page());
  if (!Yes(question + ")")) return;

  // Preparation happens only after the user confirms; if it fails, its message is shown and
  // nothing is imported.
  Importer importer(hooks_.program_folder(), format, hooks_.institution());
  std::string message;
  if (!importer.Prepare(engine::EngineApp, &message)) {
    ui::MsgBox(message);
    return;
  }
  TransferReport report;
  {
    ui::HourglassScope hourglass;
    report = importer.Run(source, engine::BibArea, [this](int64_t mfn) { ShowProgress(mfn); });
  }
  ui::MsgBox(ClosingMessage(kImportDone, report));
}

int64_t Exportaciones::CuentaAExportar() {
  std::vector<int32_t> mfns;
  // Gives -1 when the range boxes do not hold numbers, otherwise the count of MFNs in the chosen
  // scope.
  if (!ScopeMfns(engine::LastMfn(engine::BibArea), &mfns)) return -1;
  return static_cast<int64_t>(mfns.size());
}

bool Exportaciones::ScopeMfns(int32_t last_mfn, std::vector<int32_t>* mfns) {
  // With the last search selected but none available, mfns is left as passed in and the call still
  // returns true.
  if (Get("OptionQueExporto", kLastSearch).value() == 1) {
    if (hooks_.last_search.exists && hooks_.last_search.exists()) *mfns = hooks_.last_search.mfns();
    return true;
  }
  if (Get("OptionQueExporto", kRange).value() == 1) {
    const std::optional<int64_t> from = NumberIn(Get("ExportaDesdeMfn").text());
    const std::optional<int64_t> to = NumberIn(Get("ExportaHastaMfn").text());
    if (!from || !to) return false;
    *mfns = RangeMfns(*from, *to, last_mfn);
    return true;
  }
  *mfns = RangeMfns(1, last_mfn, last_mfn);
  return true;
}

void Exportaciones::Exporta(DataFormat format, int target, bool institution) {
  std::optional<std::string> location;
  if (institution) location = hooks_.institution().location;
  Exporter exporter(hooks_.program_folder(), format, location);
  std::string message;
  if (!exporter.Prepare(engine::EngineApp, engine::BibArea.path(), &message)) {
    ui::MsgBox(message);
    return;
  }
  std::vector<int32_t> mfns;
  // The scope is checked before any file is asked for, so bad range text stops the export before a
  // dialog opens.
  if (!ScopeMfns(exporter.LastMfn(), &mfns)) {
    ui::MsgBox(kRangeNotNumbers);
    return;
  }
  const bool iso = target == kIsoFile;
  // A database target is picked with an open dialog because it must already exist; an ISO target
  // uses a save dialog.
  const std::string path = iso ? ui::AskSaveFile(kIsoFilter) : ui::AskOpenFile(kDatabaseFilter);
  if (path.empty()) return;
  if (!iso && SameDatabase(path, engine::BibArea.path())) {
    ui::MsgBox(kSameDatabaseExport);
    return;
  }
  if (!Yes(iso ? "\xBF" "Desea exportar al archivo ISO " + path + " desde Quillor?"
               : "\xBF" "Desea exportar a la base " + path + " desde Quillor?"))
    return;
  if (!iso && !exporter.OpenTargetDatabase(path)) {
    ui::MsgBox("No existe la base de datos " + path);
    return;
  }
  TransferReport report;
  {
    ui::HourglassScope hourglass;
    const Progress progress = [this](int64_t n) { ShowProgress(n); };
    report = iso ? exporter.ToIso(path, mfns, progress, &message)
                 : exporter.ToDatabase(mfns, progress);
  }
  // A message from ToIso replaces the summary. A database export that left nothing out ends
  // without a closing box.
  if (!message.empty()) ui::MsgBox(message);
  else if (iso || !report.left_out.empty()) ui::MsgBox(ClosingMessage(kExportDone, report));
}

}  // namespace quillor::conversion
