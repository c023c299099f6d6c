// The frame "Backups": the daily and quick backups and their restore, and backups on
// removable media.
#include <filesystem>

#include "common/ascii.h"
#include "common/text.h"
#include "quillor/maintenance/help_texts.h"
#include "quillor/maintenance/operations.h"
#include "quillor/maintenance/quick_backup.h"
#include "quillor/maintenance/utilities_tab.h"
#include "ui/dialogs.h"

namespace quillor::maintenance {

namespace {

using ui::ControlKind;

constexpr const char* kOtherFolder = "Otra carpeta\x85";

// The entries of the backup list: "Todas", then the three databases.
constexpr const char* kAllEntry = "Todas";

void ShowFailures(const std::vector<std::string>& failures) {
  for (const std::string& text : failures)
    ui::MsgBox(text, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
}

// A database path without a final ".mst" in any case.
std::string WithoutMstExtension(std::string path) {
  if (path.size() > 4 && EndsWithIgnoringAsciiCase(path, ".mst")) path.resize(path.size() - 4);
  return path;
}

}  // namespace

void UtilitiesTab::BuildBackupsFrame() {
  ui::Control& frame = w_.FrameBackups;
  w_.CheckBackup.Move(240, 360, 4500, 315).SetEnabled(true);
  w_.CheckBackup.OnClick = [this] {
    if (hooks_.settings) hooks_.settings->DailyBackup = w_.CheckBackup.value() == 1;
  };
  auto button = [&](const char* name, int left, int top, int width,
                    const char* caption) -> ui::Control& {
    return w_.Add(ControlKind::kButton, name)
        .SetContainer(&frame)
        .Move(left, top, width, 375)
        .SetCaption(caption);
  };
  button("Command4", 4860, 330, 300, "?").OnClick = [this] { ShowHelp(kDailyBackupHelp); };
  button("Command2", 240, 780, 2500, "Realizar Backup r\xE1pido en disco").OnClick = [this] {
    QuickBackupClicked();
  };
  button("Command3", 2820, 780, 2500, "Restaurar de  backup r\xE1pido").OnClick = [this] {
    QuickRestoreClicked();
  };
  ui::Control& list = *w_.CmbUti()[4];
  list.Move(240, 1260, 1800, 315).Clear();
  list.AddItem(kAllEntry);
  for (Database db : kAllDatabases) list.AddItem(Caption(db));
  w_.Add(ControlKind::kLabel, "LblBackupEn")
      .SetContainer(&frame)
      .Move(2160, 1300, 900, 285)
      .SetCaption("Backup en:");
  w_.Add(ControlKind::kDriveList, "Drive1").SetContainer(&frame).Move(3060, 1260, 2260, 315);
  button("BtnBackA", 240, 1740, 2500, "Realizar Backup en diskette").OnClick = [this] {
    MediaBackupClicked();
  };
  button("BtnRestA", 2820, 1740, 2500, "Restaurar de  backup en diskette").OnClick = [this] {
    MediaRestoreClicked();
  };
  button("Command10", 240, 2180, 300, "?").OnClick = [this] { ShowHelp(kBackupKindsHelp); };
  w_.Add(ControlKind::kLabel, "LblEspacioBackups").SetContainer(&frame).Move(660, 2220, 4700, 285);
  Refresh();
}

void UtilitiesTab::Refresh() {
  ui::Control& drives = *w_.Find("Drive1");
  drives.Clear();
  drives_ = hooks_.media.drives();
  for (const platform::RemovableDrive& d : drives_) drives.AddItem(d.label);
  drives.AddItem(kOtherFolder);
  drives.SetListIndex(0);
  ShowBackupsSpace();
}

// ---- Quick backup and restore ----

void UtilitiesTab::QuickBackupClicked() {
  BackupReport report;
  {
    ui::HourglassScope hourglass;
    report = QuickBackup(DayFolder(hooks_.program_folder, DateStamp()), PathsInUse(),
                         DatabasesOfEntry(w_.CmbUti()[4]->text()));
  }
  ShowFailures(report.failures);
  ShowBackupsSpace();
  if (report.ok()) ui::MsgBox("Backups terminados");
}

void UtilitiesTab::ShowBackupsSpace() {
  const auto mb = [](uintmax_t bytes) { return std::to_string((bytes + 500000) / 1000000); };
  std::string text = "Backups: " + mb(BackupsSize(hooks_.program_folder)) + " MB";
  if (const std::optional<std::uintmax_t> free = platform::FreeSpace(hooks_.program_folder)) {
    text += "; libre en el disco: " + mb(*free) + " MB";
  }
  w_.Find("LblEspacioBackups")->SetCaption(text + ".");
}

void UtilitiesTab::DailyBackup() {
  const std::vector<Database> dbs = DatabasesOfEntry(w_.CmbUti()[4]->text());
  ShowFailures(
      QuickBackup(DayFolder(hooks_.program_folder, DateStamp()), PathsInUse(), dbs).failures);
}

void UtilitiesTab::QuickRestoreClicked() {
  const std::string file = ui::AskOpenFile("*.mst|*.mst;*.MST;*.Mst");
  const std::string entry = w_.CmbUti()[4]->text();
  const int chosen = w_.CmbUti()[4]->list_index();
  if (file.empty() || chosen < 0) return;
  const std::vector<Database> dbs = DatabasesOfEntry(entry);
  const std::string folder = std::filesystem::path(file).parent_path().string();
  std::string question =
      "\xBF"
      "Desea realmente reemplazar la base " +
      entry + " actual por el backup seleccionado?";
  if (const std::string verified = VerificationOf(folder, dbs); !verified.empty()) {
    question += "\r\n\r\n" + verified;
  }
  if (ui::MsgBox(question, ui::MsgButtons::kOkCancel, ui::MsgIcon::kQuestion) !=
          ui::MsgAnswer::kOk ||
      !SafetyCopies(dbs, "restaurar")) {
    return;
  }
  const LibraryPaths paths = PathsInUse();
  std::vector<Restoration> restorations;
  for (Database db : dbs) {
    restorations.push_back(
        {dbs.size() == 1 ? WithoutMstExtension(file) : BackupPath(folder, db), paths.of(db)});
  }
  Outcome outcome;
  {
    ui::HourglassScope hourglass;
    for (Database db : dbs) CloseDatabase(db);
    outcome = RestoreDatabases(restorations);
    for (Database db : dbs) ReopenDatabase(db);
  }
  if (!outcome.ok) ui::MsgBox(outcome.message, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  AfterReplacing(dbs);
}

}  // namespace quillor::maintenance
