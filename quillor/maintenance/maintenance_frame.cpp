// The frame "Mantenimiento de bases e índices": one row per operation, each with its
// database list CmbUti, its "Proceder" button BtnUti and its "?" HelpUti.
#include "common/text.h"
#include "engine/records.h"
#include "engine/terms.h"
#include "quillor/maintenance/help_texts.h"
#include "quillor/maintenance/operations.h"
#include "quillor/maintenance/quick_backup.h"
#include "quillor/maintenance/utilities_tab.h"
#include "ui/dialogs.h"

namespace quillor::maintenance {

namespace {

using ui::ControlKind;

// Indexed by row, in the same order as kRowHelp and the button dispatch in BuildMaintenanceFrame.
constexpr const char* kRowCaptions[4] = {
    "Regenerar archivo invertido",
    "Reorganizar la base",
    "Vaciar la base",
    "Desbloquear la base",
};

// Shown whenever Empty stops at one of its questions or has no database chosen.
constexpr const char* kCancelledMessage = "Hemos cancelado esa osada acci\xF3n";

// Row r starts at kRowTop + r * kRowHeight; for example, row 2 starts at 360 + 2 * 480 = 1320.
constexpr int kRowTop = 360, kRowHeight = 480;

}  // namespace

UtilitiesTab::UtilitiesTab(shell::Form1& w, UtilitiesHooks hooks)
    : w_(w), hooks_(std::move(hooks)) {
  // The media hooks get their platform defaults before either frame is built.
  hooks_.media = WithPlatformDefaults(std::move(hooks_.media));
  BuildMaintenanceFrame();
  BuildBackupsFrame();
}

void UtilitiesTab::BuildMaintenanceFrame() {
  ui::Control& frame = w_.FrameMantenimiento;
  for (int row = 0; row < 4; ++row) {
    const int top = kRowTop + row * kRowHeight;
    w_.Add(ControlKind::kLabel, "LblUti", row)
        .SetContainer(&frame)
        .Move(240, top + 40, 2300, 285)
        .SetCaption(kRowCaptions[row]);
    // The lists already exist in the window; they are only moved and refilled here, once per row.
    ui::Control& list = *w_.CmbUti()[row];
    list.Move(2580, top, 1500, 315).Clear();
    for (Database db : kAllDatabases) list.AddItem(Caption(db));
    // The unlock row gets a trailing empty entry at index 3, which Chosen turns into nullopt, so
    // choosing it makes Unlock do nothing.
    if (row == 3) list.AddItem("");
    w_.Add(ControlKind::kButton, "BtnUti", row)
        .SetContainer(&frame)
        .Move(4140, top, 900, 315)
        .SetCaption("Proceder")
        .OnClick = [this](ui::Control& b) {
      // Dispatches on the button's index, which equals the row it was added with; any index past 2
      // goes to Unlock.
      switch (b.index()) {
        case 0:
          return Regenerate();
        case 1:
          return Reorganise();
        case 2:
          return Empty();
        default:
          return Unlock();
      }
    };
    w_.Add(ControlKind::kButton, "HelpUti", row)
        .SetContainer(&frame)
        .Move(5100, top, 300, 315)
        .SetCaption("?")
        .OnClick = [this](ui::Control& b) { ShowHelp(kRowHelp[b.index()]); };
  }
}

void UtilitiesTab::ShowHelp(const char* text) const {
  if (hooks_.show_help_text) hooks_.show_help_text(text);
}

std::optional<Database> UtilitiesTab::Chosen(int row) const {
  // A list index of -1 (nothing chosen) or past the last database (the unlock row's empty entry)
  // yields nullopt.
  const int i = w_.CmbUti()[row]->list_index();
  if (i < 0 || i >= static_cast<int>(kAllDatabases.size())) return std::nullopt;
  return kAllDatabases[static_cast<size_t>(i)];
}

void UtilitiesTab::Regenerate() {
  const std::optional<Database> db = Chosen(0);
  if (!db) return;
  ui::HourglassScope hourglass;
  engine::WorkArea area = NamedArea(*db);
  engine::RebuildInvertedFile(area);
}

void UtilitiesTab::Reorganise() {
  const std::optional<Database> db = Chosen(1);
  if (!db) return;
  // Copies the database before touching it; if the copy fails, its message is shown and the
  // database is left as it was.
  if (!SafetyCopies({*db}, "reorganizar")) return;
  Outcome outcome;
  {
    ui::HourglassScope hourglass;
    const std::string path = NamedArea(*db).path();
    // The database is closed so that ReorganiseDatabase can replace its files, then reopened
    // whatever the outcome, so the work area is usable again.
    CloseDatabase(*db);
    outcome = ReorganiseDatabase(path);
    ReopenDatabase(*db);
  }
  if (!outcome.ok) ui::MsgBox(outcome.message, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
}

void UtilitiesTab::Empty() {
  // The question quotes the list's text before the choice is checked, so it is asked even when no
  // database is chosen.
  ui::Control& list = *w_.CmbUti()[2];
  const std::string question =
      "ATENCION \xA1"
      "Esta acci\xF3n eliminar\xE1 todos los registros de la base " +
      list.text() +
      "! \xBF"
      "Desea continuar?";
  const std::optional<Database> db = Chosen(2);
  // The checks short-circuit in order: a No to the first question cancels; with no database
  // chosen, it cancels without asking again; otherwise the second question must also be answered
  // Yes.
  if (ui::MsgBox(question, ui::MsgButtons::kYesNo, ui::MsgIcon::kExclamation, "", 1) !=
          ui::MsgAnswer::kYes ||
      !db ||
      ui::MsgBox("Disculpe que insista, pero \xE9sta es una decisi\xF3n realmente dr\xE1stica. "
                 "\xBF"
                 "Est\xE1 seguro de que desea borrar todos los registros?",
                 ui::MsgButtons::kYesNo, ui::MsgIcon::kQuestion, "", 1) != ui::MsgAnswer::kYes) {
    ui::MsgBox(kCancelledMessage);
    return;
  }
  if (!SafetyCopies({*db}, "vaciar")) return;
  Outcome outcome;
  {
    ui::HourglassScope hourglass;
    engine::WorkArea& area = NamedArea(*db);
    outcome = EmptyDatabase(area);
    // Compares names to recognise the loans area; only that database gets a new first record, and
    // only after a successful emptying.
    if (outcome.ok && area.name == engine::LoansArea.name) {
      // The loans database starts with its marker record: MFN 1, the day it was emptied.
      engine::NewRecord(area);
      engine::AddField(area, "1", DateStamp());
      engine::WriteRecord(area);
    }
  }
  if (!outcome.ok) ui::MsgBox(outcome.message, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
  // Only a successful emptying notifies the hooks.
  if (outcome.ok) AfterReplacing({*db});
}

void UtilitiesTab::Unlock() {
  const std::optional<Database> db = Chosen(3);
  if (!db) return;
  engine::WorkArea area = NamedArea(*db);
  engine::ForceUnlockDatabase(area);
  ui::MsgBox(std::string("La base ") + Caption(*db) + " fue desbloqueada.");
}

// Stops at the first copy that fails and reports it; copies already made are kept.
bool UtilitiesTab::SafetyCopies(const std::vector<Database>& dbs, const char* what) const {
  ui::HourglassScope hourglass;
  for (Database db : dbs) {
    const Outcome copied = SafetyCopy(hooks_.program_folder, db, NamedArea(db).path(), what);
    if (!copied.ok) {
      ui::MsgBox(copied.message, ui::MsgButtons::kOk, ui::MsgIcon::kExclamation);
      return false;
    }
  }
  return true;
}

void UtilitiesTab::AfterReplacing(const std::vector<Database>& dbs) {
  for (Database db : dbs) {
    // Only the bibliographic database has a hook to call.
    if (db == Database::kBib && hooks_.bibliographic_replaced) hooks_.bibliographic_replaced();
  }
}

}  // namespace quillor::maintenance
