// The frames "Mantenimiento de bases e índices" and "Backups" of the main window's
// "Utilitarios" tab: regenerating, reorganising, emptying and unlocking the bibliographic,
// loans and users databases; the daily and quick backups and their restore; backups on
// removable media and their restore.
//
//   auto tab = std::make_unique<maintenance::UtilitiesTab>(form1, hooks);
//   form1.daily_backup = [&] { tab->DailyBackup(); };
//
// The tab works on the databases of the work areas BibArea, LoansArea and UsersArea; an
// operation that replaces a database's files closes its work area first and reopens it after
// (a new space, the table entry replaced). Messages go to ui::MsgBox.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "quillor/maintenance/databases.h"
#include "quillor/maintenance/media_backup.h"
#include "quillor/shell/main_window.h"
#include "quillor/shell/settings.h"

namespace quillor::maintenance {

struct UtilitiesHooks {
  std::string program_folder;
  shell::Settings* settings = nullptr;  // CheckBackup writes its DailyBackup at once
  // Shows a text in the help window.
  std::function<void(const std::string& text)> show_help_text;
  // The bibliographic database was emptied or restored: the catalogue forgets its search and
  // the worksheet reloads.
  std::function<void()> bibliographic_replaced;
  // The removable media and how much fits on one (tests inject them); default: the
  // platform's mounted removable media and their free space.
  MediaAccess media;
};

class UtilitiesTab {
 public:
  UtilitiesTab(shell::Form1& w, UtilitiesHooks hooks);

  // The day's backup at exit: the databases of the backup list's entry (all three when none
  // is chosen) that today's folder does not hold yet.
  void DailyBackup();

  // Fills the drive list "Backup en:" with the mounted removable media and "Otra carpeta…",
  // and shows the space the backups take and the disk's free space.
  void Refresh();

 private:
  void BuildMaintenanceFrame();
  void BuildBackupsFrame();
  std::optional<Database> Chosen(int row) const;
  void Regenerate();
  void Reorganise();
  void Empty();
  void Unlock();
  void QuickBackupClicked();
  void QuickRestoreClicked();
  void MediaBackupClicked();
  void MediaRestoreClicked();
  // The folder of the medium chosen in "Backup en:"; "" when none (or the folder dialog
  // was cancelled).
  std::string ChosenMediumFolder();
  // "Inserte el diskette en el drive ..." when a medium was chosen; true on OK.
  bool AskForFirstMedium(const std::string& folder, const std::string& medium) const;
  // The name of the medium at `folder` for messages: the drive's label, or the folder.
  std::string MediumName(const std::string& folder) const;
  // The files of `dbs` on media, in backup order, by their own names ("marc.mst").
  static std::vector<std::string> MediaNames(const std::vector<Database>& dbs);
  void AfterReplacing(const std::vector<Database>& dbs);
  // The databases in use copied to "backups/<stamp>-antes-de-<what>" before an operation
  // changes them; false, with a message, when a copy failed.
  bool SafetyCopies(const std::vector<Database>& dbs, const char* what) const;
  // "Los backups ocupan ..." under the backups frame.
  void ShowBackupsSpace();
  void ShowHelp(const char* text) const;

  shell::Form1& w_;
  UtilitiesHooks hooks_;
  std::vector<platform::RemovableDrive> drives_;  // as listed in "Backup en:"
};

}  // namespace quillor::maintenance
