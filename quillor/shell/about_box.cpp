/*
 * Builds the help window and the about box. The help window holds one locked rich text box that
 * tracks the form's size on every resize. It shows either an RTF file read in full or plain text,
 * without blocking. HelpFilePath picks the help file in the program folder, with a fixed fallback.
 * The about box lays out its labels and two buttons. Its system-information button passes an
 * argument list for each candidate program to an injected runner until one starts, and shows a
 * message when none does.
 */
#include "quillor/shell/about_box.h"

#include <filesystem>

#include "common/find_file.h"
#include "ui/dialogs.h"

namespace quillor::shell {

namespace {

using ui::ControlKind;

// Binary mode keeps the bytes as they are; the loop reads 64 KiB at a time until fread returns 0.
// A file that cannot be opened gives an empty string.
std::string ReadWholeFile(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
  }
  return text;
}

}  // namespace

FrmAyuda::FrmAyuda() : Form("FrmAyuda"), RTFAyuda(Add(ControlKind::kRichTextBox, "RTFAyuda")) {
  SetCaption("Quillor - Ayuda").Move(1200, 900, 10200, 8400).SetCloseOnEscape(true);
  // The guide fills the window, whatever size the reader gives it.
  RTFAyuda.Move(0, 0, width(), height()).SetLocked(true);
  OnResize = [this] { RTFAyuda.SetSize(width(), height()); };
}

void FrmAyuda::Open(const std::string& rtf_path) {
  RTFAyuda.SetTextRtf(ReadWholeFile(rtf_path));
  Show();
}

void FrmAyuda::ShowText(const std::string& text) {
  RTFAyuda.SetText(text);
  Show();
}

// The fallback path is returned without checking that it exists.
std::string HelpFilePath(const std::string& program_folder) {
  if (auto found = FindFileAnyCase(program_folder + "/helps/ayuda.rtf")) return *found;
  return program_folder + "/helps/nada.rtf";
}

FrmAcercaDe::FrmAcercaDe(Runner run)
    : Form("frmAbout"),
      lblTitulo(Add(ControlKind::kLabel, "lblTitulo")),
      lblVersion(Add(ControlKind::kLabel, "lblVersion")),
      lblDescripcion(Add(ControlKind::kLabel, "lblDescripcion")),
      lblAdvertencia(Add(ControlKind::kLabel, "lblAdvertencia")),
      cmdSysInfo(Add(ControlKind::kButton, "cmdSysInfo")),
      cmdOK(Add(ControlKind::kButton, "cmdOK")),
      run_(std::move(run)) {
  // An empty runner becomes RunProgram without waiting, so only tests need to pass one.
  if (!run_) {
    run_ = [](const std::vector<std::string>& argv) {
      return platform::RunProgram(argv, platform::Wait::kNo);
    };
  }
  SetCaption("Acerca de Quillor").SetSize(6000, 3900);
  lblTitulo.Move(240, 240, 5400, 420)
      .SetCaption("Quillor")
      .SetFont(ui::Font{"MS Sans Serif", 13.5, true});
  lblVersion.Move(240, 720, 5400, 285).SetCaption(std::string("Versi\xF3n ") + kProgramVersion);
  lblDescripcion.Move(240, 1080, 5400, 600)
      .SetCaption(
          "Sistema de bibliotecas escolares: catalogaci\xF3n, circulaci\xF3n y cat\xE1logo "
          "p\xFA"
          "blico sobre bases CDS/ISIS.");
  lblAdvertencia.Move(240, 1800, 5400, 600)
      .SetCaption(
          "Este programa se distribuye sin garant\xED"
          "a alguna.");
  cmdSysInfo.Move(240, 2760, 2700, 375).SetCaption("Informaci\xF3n del sistema...");
  cmdOK.Move(4200, 2760, 1440, 375).SetCaption("Aceptar");
  // OK is both the default and the cancel button, so Enter and Escape both hide the box.
  SetDefaultButton(&cmdOK).SetCancelButton(&cmdOK);
  cmdOK.OnClick = [this] { Hide(); };
  cmdSysInfo.OnClick = [this] { StartSystemInfo(); };
}

const std::vector<std::vector<std::string>>& FrmAcercaDe::SystemInfoCommands() {
  static const std::vector<std::vector<std::string>> commands = {
      {"hardinfo2"},
      {"hardinfo"},
      {"kinfocenter"},
      {"gnome-system-monitor"},
  };
  return commands;
}

// The loop stops at the first program whose result reports it started; the message appears only
// when every candidate fails.
void FrmAcercaDe::StartSystemInfo() {
  for (const auto& argv : SystemInfoCommands())
    if (run_(argv).started) return;
  ui::MsgBox(kNoSystemInfoMessage, ui::MsgButtons::kOk, ui::MsgIcon::kInformation);
}

}  // namespace quillor::shell
