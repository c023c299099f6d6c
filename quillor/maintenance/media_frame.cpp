// Backups on removable media from the "Backups" frame: the drive list "Backup en:", and the
// messages of the old diskette backups with the medium's name in place of the drive letter.
#include <filesystem>

#include "engine/database_copy.h"
#include "quillor/maintenance/operations.h"
#include "quillor/maintenance/quick_backup.h"
#include "quillor/maintenance/utilities_tab.h"
#include "ui/dialogs.h"

namespace quillor::maintenance {

namespace {

namespace fs = std::filesystem;

// The own name of the database file at `path` + `ext`, whatever its case.
std::string OwnName(const std::string& path, const char* ext) {
  // The file MstFile or XrfFile finds for `path`, else `path` + `ext`; only its file name is kept.
  const std::string found = std::string(ext) == ".mst" ? MstFile(path) : XrfFile(path);
  return fs::path(found.empty() ? path + ext : found).filename().string();
}

std::string Stem(const std::string& name) { return fs::path(name).stem().string(); }

// A folder of its own for the files of one backup or restore on media, emptied.
std::string FreshFolder(const std::string& home, const char* name) {
  // Errors are ignored; a folder left from an earlier run is emptied.
  const std::string folder = home + "/backups/" + name;
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  return folder;
}

}  // namespace

std::string UtilitiesTab::MediumName(const std::string& folder) const {
  // List entries past drives_ choose a folder through a dialog; for those the folder itself stands
  // for the medium's name.
  const int i = w_.Find("Drive1")->list_index();
  if (i >= 0 && i < static_cast<int>(drives_.size())) return drives_[static_cast<size_t>(i)].label;
  return folder;
}

std::string UtilitiesTab::ChosenMediumFolder() {
  const int i = w_.Find("Drive1")->list_index();
  // No entry chosen, or the dialog cancelled, gives "", which AskForFirstMedium takes as cancel.
  if (i < 0) return "";
  if (i < static_cast<int>(drives_.size())) return drives_[static_cast<size_t>(i)].mount_point;
  ui::FileDialogRequest request;
  request.save = true;
  // A save dialog names a file in the folder chosen; the name itself is not used.
  request.title = "Carpeta del backup";
  request.file_name = "backup-quillor";
  request.filters = ui::ParseFileFilter("Todos los archivos|*");
  const std::string chosen = ui::AskFile(request);
  if (chosen.empty()) return "";
  std::error_code ec;
  // The dialog may return a folder or a file name inside one; the latter gives its parent.
  return fs::is_directory(chosen, ec) ? chosen : fs::path(chosen).parent_path().string();
}

bool UtilitiesTab::AskForFirstMedium(const std::string& folder, const std::string& medium) const {
  // Nothing is asked when no folder was chosen.
  return !folder.empty() &&
         ui::MsgBox("Inserte el diskette en el drive " + medium + " y presione 'Aceptar'",
                    ui::MsgButtons::kOkCancel) == ui::MsgAnswer::kOk;
}

std::vector<std::string> UtilitiesTab::MediaNames(const std::vector<Database>& dbs) {
  const LibraryPaths paths = PathsInUse();
  std::vector<std::string> names;
  // Two names per database, .mst then .xrf, so names[2k] and names[2k + 1] belong to dbs[k];
  // backup and restore below rely on this pairing.
  for (Database db : dbs) {
    for (const char* ext : {".mst", ".xrf"}) names.push_back(OwnName(paths.of(db), ext));
  }
  return names;
}

void UtilitiesTab::MediaBackupClicked() {
  const std::string folder = ChosenMediumFolder();
  const std::string medium = MediumName(folder);
  if (!AskForFirstMedium(folder, medium)) return;
  const std::vector<Database> dbs = DatabasesOfEntry(w_.CmbUti()[4]->text());
  // A snapshot made by the copier, never the files another program may be writing.
  const std::string snapshot = FreshFolder(hooks_.program_folder, "medio-copia");
  const LibraryPaths paths = PathsInUse();
  const std::vector<std::string> names = MediaNames(dbs);
  std::vector<MediaFile> files;
  Outcome outcome;
  // A failed copy stops the loop and skips the write, while the snapshot is still removed.
  for (size_t k = 0; k < dbs.size() && outcome.ok; ++k) {
    // Each database is copied under the stem of its media name, and the copy's files go on the
    // media under those names.
    const std::string copy = snapshot + "/" + Stem(names[2 * k]);
    isis::Status st = engine::CopyDatabase(paths.of(dbs[k]), copy);
    if (!st.ok()) {
      outcome = {false, std::string("No se pudo copiar la base ") + Caption(dbs[k]) + ": " +
                            Reason(st) + "."};
    }
    files.push_back({MstFile(copy), names[2 * k]});
    files.push_back({XrfFile(copy), names[2 * k + 1]});
  }
  if (outcome.ok) {
    MediaPrompts prompts;
    prompts.next_medium = [&](int number) {
      return ui::MsgBox("Introduzca el disquete " + std::to_string(number) + " en la unidad " +
                            medium + " y presione 'Aceptar'",
                        ui::MsgButtons::kOkCancel, "Quillor - Backups") == ui::MsgAnswer::kOk;
    };
    prompts.tell = [](const std::string& text) { ui::MsgBox(text); };
    outcome = WriteMediaBackup(files, folder, hooks_.media, prompts);
  }
  std::error_code ec;
  fs::remove_all(snapshot, ec);
  ui::MsgBox(outcome.ok ? "Backup terminado" : outcome.message);
}

void UtilitiesTab::MediaRestoreClicked() {
  const std::string folder = ChosenMediumFolder();
  const std::string medium = MediumName(folder);
  if (!AskForFirstMedium(folder, medium)) return;
  const std::vector<Database> dbs = DatabasesOfEntry(w_.CmbUti()[4]->text());
  const std::vector<std::string> names = MediaNames(dbs);
  const std::string staging = FreshFolder(hooks_.program_folder, "medio-restauracion");
  MediaPrompts prompts;
  prompts.next_medium = [](int number) {
    return ui::MsgBox(
               "Introduzca el diskette " + std::to_string(number) + " del backup y presione OK",
               ui::MsgButtons::kOkCancel, "Quillor - Restauraci\xF3n") == ui::MsgAnswer::kOk;
  };
  prompts.more_media = [] {
    return ui::MsgBox("\xBFHay m\xE1s diskettes?", ui::MsgButtons::kYesNo) == ui::MsgAnswer::kYes;
  };
  prompts.tell = [](const std::string& text) { ui::MsgBox(text); };
  // Only the staging folder is filled; live databases are replaced only when this succeeds and
  // SafetyCopies returns true.
  Outcome outcome = ReadMediaBackup(names, folder, staging, hooks_.media, prompts);
  // An empty message here suppresses the final message box below.
  if (outcome.ok && !SafetyCopies(dbs, "restaurar")) outcome = {false, ""};
  if (outcome.ok) {
    const LibraryPaths paths = PathsInUse();
    std::vector<Restoration> restorations;
    for (size_t k = 0; k < dbs.size(); ++k) {
      // Each database comes back from the staged files sharing its media name's stem.
      restorations.push_back({staging + "/" + Stem(names[2 * k]), paths.of(dbs[k])});
    }
    ui::HourglassScope hourglass;
    // Databases are closed while their files are replaced and reopened whatever RestoreDatabases
    // returns.
    for (Database db : dbs) CloseDatabase(db);
    outcome = RestoreDatabases(restorations);
    for (Database db : dbs) ReopenDatabase(db);
    AfterReplacing(dbs);
  }
  std::error_code ec;
  // The staging folder is removed whether or not the restore succeeded.
  fs::remove_all(staging, ec);
  if (outcome.ok || !outcome.message.empty()) {
    ui::MsgBox(outcome.ok ? "Restauraci\xF3n terminada" : outcome.message);
  }
}

}  // namespace quillor::maintenance
