/*
 * Runs the Tesmo window: it takes a downloaded record, either from the file named at start or from
 * a catalogue hit, keeps a working copy of it, shows it in MARC or CEPAL form and writes it into
 * the ISIS database named in the base box. Start checks the argument and makes the working copy
 * before the window shows; the first activation then loads the record, or opens the catalogue
 * search when no copy was made. Every way to a shown record goes through LoadRecord, and each
 * successful load from FirstShowing, Browse or TakeRecord rewrites tesmo.ini with the base box's
 * text. Closing drops the record, rewrites tesmo.ini unless SALIR was pressed, and removes the
 * working copy.
 */
#include "tesmonew/tesmo_form.h"

#include <filesystem>
#include <fstream>

#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/find_file.h"
#include "engine/dictionary.h"
#include "engine/messages.h"
#include "tesmonew/catalogue_form.h"
#include "ui/dialogs.h"
#include "ui/types.h"

namespace tesmonew {
namespace {

constexpr const char* kMstFilter = "bases de datos Isis|*.mst";

// Case-insensitive and anywhere in the path, so "/x/marc.mst" and "/x/MARC.MST" both count.
bool ContainsMst(const std::string& path) {
  return AsciiLowered(path).find(".mst") != std::string::npos;
}

// The engine finds a database whatever the case of its files' names.
bool BaseExists(const std::string& path) {
  return !path.empty() && FindFileAnyCase(path).has_value();
}

}  // namespace

// The constructor joins these with a blank line (two CR LF pairs) between paragraphs into the help
// frame's label.
const char* const Form1::kHelpParagraphs[4] = {
    "  Tesmo es sencillo de usar: todo lo que usted debe hacer es especificar la base de datos a "
    "la que quiere incorporar el registro reci\xE9n bajado de internet.",
    "  Use el bot\xF3n 'Examinar' para buscar la base de datos c\xF3modamente con el explorador de "
    "Windows. Una vez estipulada la base de datos, s\xF3lo resta elegir el formato de los datos: "
    "puede importar el registro bibliogr\xE1"
    "fico en formato Cepal o en formato MARC",
    "  El tercer paso consiste en apretar el bot\xF3n 'PASAR A LA BASE'. El programa le pedir\xE1 "
    "confirmaci\xF3n de esta acci\xF3n, y acto seguido le informar\xE1 sobre el \xE9xito de la "
    "operaci\xF3n, adelant\xE1ndole el n\xFAmero de MFN que lleva el registro en la base destino",
    "  \xA1"
    "Eso es todo! Apriete el bot\xF3n 'SALIR' y salga del Tesmo",
};

// Only builds and wires the controls; tesmo.ini, the working copy and the message sink wait for
// Start, and loading waits for the first activation.
Form1::Form1(StartOptions options) : Form("Form1"), options_(std::move(options)) {
  SetCaption("Quillor - Tesmo").Move(600, 600, 9600, 7740);
  Label1.SetFontSize(24).SetFontBold(true);
  cualarchivo.SetLocked(true);
  registro.SetMultiLine(true).SetLocked(true);
  ayuda
      .SetCaption(
          "Escriba la ruta completa de la base de datos a la que desea incorporar el registro, "
          "por ejemplo: /home/biblioteca/marc/marc.mst")
      .SetVisible(false);
  lblMfn.SetVisible(false);
  salir.SetVisible(false);
  // Over the record box, opaque.
  FrameAyuda.SetBackColor(ui::Rgb(255, 255, 225)).SetVisible(false);
  // The label and the cerrar button live inside the help frame, which btnHelp shows and cerrar
  // hides.
  LblAyuda.SetContainer(&FrameAyuda);
  cerrar.SetContainer(&FrameAyuda);
  std::string help;
  for (const char* paragraph : kHelpParagraphs) {
    if (!help.empty()) help += "\r\n\r\n";
    help += paragraph;
  }
  LblAyuda.SetCaption(help);
  // Starts on the MARC view; LoadRecord converts to CEPAL only while option 1 is set.
  OpcionBase0.SetValue(1);

  OpcionBase0.OnClick = [this] { ChooseFormat(0); };
  OpcionBase1.OnClick = [this] { ChooseFormat(1); };
  yaestalabase.OnClick = [this] { Browse(); };
  Command1.OnClick = [this] { AddToBase(); };
  // SALIR sets end_at_once_ before unloading so that Closing skips rewriting tesmo.ini but still
  // removes the working copy.
  salir.OnClick = [this] {
    end_at_once_ = true;
    Unload();
  };
  btnHelp.OnClick = [this] { FrameAyuda.SetVisible(true); };
  BotonCatalogos.OnClick = [this] { SearchCatalogues(); };
  cerrar.OnClick = [this] { FrameAyuda.SetVisible(false); };
  // first_showing_ limits the load, or the catalogue search, to the first activation.
  OnActivate = [this] {
    if (first_showing_) FirstShowing();
  };
  OnUnload = [this](bool&) { Closing(); };
}

Form1::~Form1() {
  engine::SetMessageSink(nullptr);  // the window that showed them is gone
}

bool Form1::Start() {
  // Catalogue-only start: no working copy is made, so copy_.path() stays empty and FirstShowing
  // opens the search instead of loading.
  if (options_.argument.empty() && options_.search) {
    ReadIni();
    engine::SetMessageSink([](const std::string& text) { ui::MsgBox(text); });
    record_ = std::make_unique<DownloadedRecord>();
    ShowRecordControls(false);
    return true;
  }
  if (options_.argument.empty()) {
    ui::MsgBox(kInvalidCallMessage, ui::MsgButtons::kOk, ui::MsgIcon::kInformation,
               kInvalidCallTitle);
    return false;
  }
  // Only a surrounding pair of quotes is dropped, so a quoted path with blanks is shown and
  // checked bare.
  source_ = SourcePathFrom(options_.argument);
  cualarchivo.SetText(source_);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source_, ec)) {
    ui::MsgBox("no existe el archivo");
    return false;  // nothing to load
  }
  // Rebeca is decided by the file's extension and is passed on to the copy and to every load.
  rebeca_ = IsRebeca(source_);
  if (!copy_.Make(source_, rebeca_)) {
    ui::MsgBox("no existe el archivo");
    return false;
  }
  ReadIni();
  // Engine messages become message boxes from here on; the destructor clears the sink again.
  engine::SetMessageSink([](const std::string& text) { ui::MsgBox(text); });
  record_ = std::make_unique<DownloadedRecord>();
  return true;
}

void Form1::ReadIni() {
  std::ifstream in(options_.program_folder + "/" + kIniFile, std::ios::binary);
  std::string line;
  // A missing or empty tesmo.ini leaves the base box empty, which BaseExists treats as no
  // database, so the user is asked for one.
  if (!in || !std::getline(in, line)) return;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // For example "/lib/marc/marc" becomes "/lib/marc/marc.mst".
  if (!ContainsMst(line)) line += ".mst";
  base.SetText(line);
}

void Form1::WriteIni() {
  // One line ended by CR LF, which ReadIni reads back after trimming the line end.
  WriteFileAtomically(options_.program_folder + "/" + kIniFile, base.text() + "\r\n");
}

void Form1::FirstShowing() {
  first_showing_ = false;
  // An empty working-copy path means the catalogue-only start; otherwise a missing database is
  // asked for first, and tesmo.ini is rewritten only after a successful load.
  if (copy_.path().empty()) {
    SearchCatalogues();
  } else if (!BaseExists(base.text())) {
    AskForBase();
  } else if (LoadRecord()) {
    WriteIni();
  }
}

void Form1::SearchCatalogues() {
  std::vector<Catalogue> catalogues =
      ReadCatalogues(options_.program_folder + "/" + kCataloguesFile);
  if (catalogues.empty()) {
    ui::MsgBox(FrmBuscar::kNoCatalogues);
    return;
  }
  // Each hit the user takes from the modal search reaches TakeRecord together with the catalogue
  // it came from.
  FrmBuscar search(std::move(catalogues),
                   [this](const Hit& hit, const Catalogue& from) { TakeRecord(hit, from); });
  search.ShowModal();
}

// As if the program had been started with the record.
void Form1::TakeRecord(const Hit& hit, const Catalogue& from) {
  // A hit that cannot become a working copy leaves the window and the current record as they were.
  if (!copy_.MakeFrom(hit.iso)) return;
  // A catalogue record is never treated as Rebeca, and the shown source names the catalogue and
  // the title instead of a path.
  rebeca_ = false;
  source_ = from.name + ": " + hit.title;
  cualarchivo.SetText(source_);
  // Undoes what an earlier AddToBase left: the MFN label and SALIR hide, and the add button works
  // again.
  lblMfn.SetVisible(false);
  salir.SetVisible(false);
  Command1.SetEnabled(true);
  // Back to the MARC view, so LoadRecord shows the new record unconverted.
  OpcionBase0.SetValue(1);
  if (!BaseExists(base.text())) {
    AskForBase();
    return;
  }
  if (!LoadRecord()) return;
  WriteIni();
  ayuda.SetVisible(false);
  ShowRecordControls(true);
}

void Form1::AskForBase() {
  ui::MsgBox(kAskBaseMessage);
  yaestalabase.SetVisible(true);
  ayuda.SetVisible(true);
  ShowRecordControls(false);
  // Browse either loads the record or, when the dialog is cancelled and the box still names no
  // database, leaves the record controls hidden and the hint shown.
  Browse();
}

void Form1::ShowRecordControls(bool shown) {
  Command1.SetVisible(shown);
  registro.SetVisible(shown);
}

void Form1::Browse() {
  const std::string chosen = ui::AskOpenFile(kMstFilter);
  // A cancelled dialog keeps whatever the base box held, and that text is checked as it is.
  if (!chosen.empty()) base.SetText(chosen);
  if (!BaseExists(base.text())) {
    ui::MsgBox(kNoBaseMessage);
    return;
  }
  if (!LoadRecord()) return;
  WriteIni();
  ayuda.SetVisible(false);
  ShowRecordControls(true);
}

bool Form1::LoadRecord() {
  // Loading again from the working copy discards any CEPAL conversion, which is how option 0
  // restores the MARC view.
  const bool loaded = record_->Load(copy_.path(), base.text(), rebeca_);
  registro.SetText(loaded ? record_->screen_text() : "");
  // Keeps the CEPAL view across reloads, such as the one AddToBase makes after the user types
  // another database.
  if (loaded && OpcionBase1.value() == 1) ChooseFormat(1);
  return loaded;
}

void Form1::ChooseFormat(int option) {
  // Does nothing until a record has loaded against a database.
  if (!record_ || record_->loaded_base().empty()) return;
  if (option == 0) {
    LoadRecord();
    return;
  }
  record_->ToCepal(options_.program_folder + "/marc/proc.pft");
  registro.SetText(record_->screen_text());
}

void Form1::AddToBase() {
  if (!BaseExists(base.text())) {
    ui::MsgBox(kNoBaseMessage);
    return;
  }
  // A database typed since the record was loaded receives it.
  if (base.text() != record_->loaded_base() && !LoadRecord()) return;
  // The add question is prefixed with any titles already in the base that match this record.
  const std::string question =
      engine::QuestionNamingTitleMatches(kAddQuestion, record_->SameTitleInBase());
  if (ui::MsgBox(question, ui::MsgButtons::kYesNo, ui::MsgIcon::kQuestion) != ui::MsgAnswer::kYes) {
    return;
  }
  const int32_t mfn = record_->Write();
  // Write reports failure with an MFN below 1; on success the add button is disabled, so one press
  // adds one copy.
  if (mfn < 1) {
    ui::MsgBox("No se pudo incorporar el registro a la base " + base.text(), ui::MsgButtons::kOk,
               ui::MsgIcon::kExclamation);
    return;
  }
  lblMfn.SetCaption("MFN asignado: " + std::to_string(mfn)).SetVisible(true);
  salir.SetVisible(true);
  Command1.SetEnabled(false);
}

void Form1::Closing() {
  record_.reset();
  // Only SALIR skips rewriting tesmo.ini; the working copy is removed on every unload.
  if (!end_at_once_) WriteIni();
  copy_.Remove();
}

}  // namespace tesmonew
