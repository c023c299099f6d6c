/*
 * Implements the configuration window, which works on the program's Paths by reference. Open fills
 * the two boxes from those paths. The browse buttons replace a box's text only when a file was
 * chosen. Accept checks both typed paths as regular files, then copies them into the shared Paths
 * and writes tesmocd.cfg. The close guard checks the program's paths, not the boxes, so an edit
 * that was never accepted cannot let the window close.
 */
#include "tesmocd/config_form.h"

#include <filesystem>

#include "ui/dialogs.h"

namespace tesmocd {
namespace {

// A file at exactly this path (no other case, no extension added).
bool FileExists(const std::string& path) {
  std::error_code ec;
  // The error_code overload reports false instead of throwing when the path cannot be examined.
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

Form2::Form2(Paths& paths, std::string program_folder)
    : Form("Form2"), paths_(paths), program_folder_(std::move(program_folder)) {
  SetCaption("Tesmo-CD - Configuraci\xF3n").Move(2400, 2400, 6720, 2940);
  Command1.OnClick = [this] { Browse(Text1); };
  Command2.OnClick = [this] { Browse(Text2); };
  Command3.OnClick = [this] { Accept(); };
  SetDefaultButton(&Command3);
  OnUnload = [this](bool& cancel) { CloseRequested(cancel); };
}

void Form2::Open() {
  Text1.SetText(paths_.origin);
  Text2.SetText(paths_.destination);
  Show();
}

void Form2::Browse(ui::Control& box) {
  const std::string chosen = ui::AskOpenFile(kMstFilter);
  if (!chosen.empty()) box.SetText(chosen);
}

void Form2::Accept() {
  const Paths typed{Text1.text(), Text2.text()};
  if (!FileExists(typed.origin) || !FileExists(typed.destination)) {
    ui::MsgBox(kNotFoundMessage);
    return;
  }
  // The shared paths change before the file is written, so they stay in use for this run even when
  // the write below fails.
  paths_ = typed;
  if (!WriteConfig(program_folder_, paths_)) {
    ui::MsgBox("No se puede escribir " + program_folder_ + "/" + kConfigFile);
    return;
  }
  Hide();
}

void Form2::CloseRequested(bool& cancel) {
  if (FileExists(paths_.origin) && FileExists(paths_.destination)) return;
  ui::MsgBox(kNotFoundMessage);
  cancel = true;
}

}  // namespace tesmocd
