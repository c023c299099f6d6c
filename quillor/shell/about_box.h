// The help window "FrmAyuda" (an RTF help file, shown without blocking) and the about box
// "Acerca de" (version texts and a button that starts this platform's system information
// tool).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/process.h"
#include "ui/form.h"

namespace quillor::shell {

inline constexpr const char* kProgramVersion = "1.0";

class FrmAyuda : public ui::Form {
 public:
  FrmAyuda();
  // Shows `rtf_path` modeless; a file that cannot be read shows an empty help.
  void Open(const std::string& rtf_path);
  // Shows `text` (plain, CP1252, lines ended by CR LF) modeless.
  void ShowText(const std::string& text);

  ui::Control& RTFAyuda;
};

// The help file of the program folder: "\helps\ayuda.rtf", or "\helps\nada.rtf" when that
// file is missing.
std::string HelpFilePath(const std::string& program_folder);

class FrmAcercaDe : public ui::Form {
 public:
  using Runner = std::function<platform::RunResult(const std::vector<std::string>& argv)>;

  // `run` starts a program from an argument vector; default: platform::RunProgram without
  // waiting. Tests give a recording runner.
  explicit FrmAcercaDe(Runner run = {});

  // Programs tried in order by "Información del sistema..."; the first that starts wins.
  static const std::vector<std::vector<std::string>>& SystemInfoCommands();
  static constexpr const char* kNoSystemInfoMessage =
      "No se encontr\xF3 una herramienta de informaci\xF3n del sistema en este equipo.";

  ui::Control& lblTitulo;
  ui::Control& lblVersion;
  ui::Control& lblDescripcion;
  ui::Control& lblAdvertencia;
  ui::Control& cmdSysInfo;
  ui::Control& cmdOK;

 private:
  void StartSystemInfo();
  Runner run_;
};

}  // namespace quillor::shell
