/*
 * Carries out the maintenance commands on one library folder. Each Run function checks its words
 * first and returns 2 with a usage line before touching anything, then checks that the folder
 * exists (1 if not). Only then does it build a Library, which starts the engine, sends engine
 * messages to the error stream and reads the database paths from the library's settings. The
 * per-database work comes from the maintenance module, and Finish turns its Outcome into the exit
 * status. The Library object must live through every engine call of a command, because its
 * destructor stops the engine.
 */
#include "quillor/cli/maintenance_commands.h"

#include <filesystem>
#include <optional>

#include "common/codepage.h"
#include "common/text.h"
#include "engine/messages.h"
#include "engine/work_area.h"
#include "quillor/maintenance/operations.h"
#include "quillor/maintenance/quick_backup.h"
#include "quillor/shell/settings.h"
#include "quillor/shell/startup.h"

namespace quillor::cli {

namespace {

namespace fs = std::filesystem;
using maintenance::Database;
using maintenance::Outcome;

// Exit statuses shared by every command in this file, the same three the dispatcher documents.
constexpr int kDone = 0, kFailed = 1, kBadCommandLine = 2;

// Writes a CP1252 text as a line on the (UTF-8) error stream.
void Tell(std::ostream& err, const std::string& text) { err << AnsiToUtf8(text) << "\n"; }

// The engine started for one command on a library, its messages on the error stream, and the
// paths of the library's databases as its configuration file names them.
class Library {
 public:
  // The sink lambda captures `err` by reference, so the stream must outlive this object. The sink
  // is set before StartEngine so that any message raised while starting already reaches `err`. The
  // settings, and with them the database paths, are read once the engine runs.
  Library(const std::string& home, std::ostream& err) : home_(home) {
    engine::SetMessageSink([&err](const std::string& text) { Tell(err, text); });
    engine::StartEngine(0);
    const shell::Settings settings = shell::LibrarySettings(home);
    paths_ = {settings.BibPath, settings.LoansPath, settings.UsersPath};
  }
  // Stops the engine before clearing the sink, so messages sent while stopping still reach the
  // stream. Once cleared, no lambda keeps the reference to `err`.
  ~Library() {
    engine::StopEngine();
    engine::SetMessageSink({});
  }
  // Not copyable: a copy's destructor would stop the engine and clear the sink a second time.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  const maintenance::LibraryPaths& paths() const { return paths_; }
  const std::string& home() const { return home_; }

 private:
  std::string home_;
  maintenance::LibraryPaths paths_;
};

// Returns false so it can sit in a boolean expression; the callers here return kBadCommandLine
// themselves.
bool BadUsage(std::ostream& err, const char* usage) {
  err << "Uso: quillor --home CARPETA " << usage << "\n";
  return false;
}

// The one database named by `args`; nullopt (usage shown) otherwise.
std::optional<Database> OneDatabase(const std::vector<std::string>& args, std::ostream& err,
                                    const char* command) {
  // Exactly one word is accepted. With zero or two words `db` stays empty and the usage is printed
  // just as for an unknown name, e.g. `regenerate marc usua`.
  std::optional<Database> db;
  if (args.size() == 1) db = maintenance::DatabaseNamed(args[0]);
  if (!db) err << "Uso: quillor --home CARPETA " << command << " marc|presta|usua\n";
  return db;
}

// The error_code overload of is_directory does not throw; a missing or unreadable folder both give
// false.
bool LibraryExists(const std::string& home, std::ostream& err) {
  std::error_code ec;
  if (fs::is_directory(home, ec)) return true;
  Tell(err, "No existe la carpeta de la biblioteca " + home);
  return false;
}

// An empty message prints nothing, as when unlock cannot open the database. Only `ok` decides
// between 0 and 1.
int Finish(std::ostream& err, const Outcome& outcome) {
  if (!outcome.message.empty()) Tell(err, outcome.message);
  return outcome.ok ? kDone : kFailed;
}

// Runs `work` (Library&, Database) -> Outcome on the one database `args` names.
template <typename Work>
int OnOneDatabase(const std::string& home, const std::vector<std::string>& args, std::ostream& err,
                  const char* command, Work work) {
  // Order matters: the words are checked first (2), then the folder (1), and only then is the
  // engine started.
  const std::optional<Database> db = OneDatabase(args, err, command);
  if (!db) return kBadCommandLine;
  if (!LibraryExists(home, err)) return kFailed;
  Library library(home, err);
  return Finish(err, work(library, *db));
}

}  // namespace

// Accepts either no words or exactly `--to FOLDER`. `--to` alone, or any extra word, gives 2.
int RunBackup(const std::string& home, const std::vector<std::string>& args, std::ostream& err) {
  const char* usage = "backup [--to CARPETA]";
  if (!(args.empty() || (args.size() == 2 && args[0] == "--to"))) {
    BadUsage(err, usage);
    return kBadCommandLine;
  }
  if (!LibraryExists(home, err)) return kFailed;
  Library library(home, err);
  // Without --to, the folder is derived from the home and today's stamp. `elsewhere` is also
  // handed to QuickBackup as its last argument.
  const bool elsewhere = !args.empty();
  const std::string folder = elsewhere ? args[1] : maintenance::DayFolder(home, DateStamp());
  int status = kDone;
  // Each database gets its own QuickBackup call, so its progress line comes right before its copy
  // and one failure does not skip the others. Once any report is not ok, status becomes 1 and
  // stays there.
  for (Database db : maintenance::kAllDatabases) {
    Tell(err,
         std::string("Copiando la base ") + maintenance::Caption(db) + " en " + folder + "...");
    const maintenance::BackupReport report =
        maintenance::QuickBackup(folder, library.paths(), {db}, elsewhere);
    for (const std::string& failure : report.failures) Tell(err, failure);
    // A non-empty `already` list only adds a note; it does not change the status.
    if (!report.already.empty()) Tell(err, "  ya estaba copiada hoy.");
    if (!report.ok()) status = kFailed;
  }
  Tell(err, status == kDone ? "Backups terminados" : "El backup qued\xF3 incompleto.");
  return status;
}

int RunRestore(const std::string& home, const std::vector<std::string>& args, std::ostream& err) {
  const char* usage = "restore ARCHIVO|CARPETA [--db marc|presta|usua|todas]";
  // Accepts one word, or three with `--db` in the middle. `restore F --db` (two words) or four
  // words give 2.
  if (args.empty() || !(args.size() == 1 || (args.size() == 3 && args[1] == "--db"))) {
    BadUsage(err, usage);
    return kBadCommandLine;
  }
  std::error_code ec;
  // Whether the first word is an existing folder decides both the default choice of databases and
  // where the backups are looked for.
  const bool folder_given = fs::is_directory(args[0], ec);
  std::string which = args.size() == 3 ? args[2] : "";
  // Without --db, a folder means every database, and a file means the database named by its stem:
  // `backups/marc.mst` gives `marc`.
  if (which.empty()) {
    which = folder_given ? "todas" : fs::path(args[0]).stem().string();
  }
  std::vector<Database> dbs;
  if (which == "todas") {
    dbs.assign(maintenance::kAllDatabases.begin(), maintenance::kAllDatabases.end());
  } else if (std::optional<Database> db = maintenance::DatabaseNamed(which)) {
    dbs = {*db};
  } else {
    BadUsage(err, usage);
    return kBadCommandLine;
  }
  if (!LibraryExists(home, err)) return kFailed;
  Library library(home, err);
  const std::string folder = folder_given ? args[0] : fs::path(args[0]).parent_path().string();
  std::vector<maintenance::Restoration> restorations;
  for (Database db : dbs) {
    // A single database restored from a file uses that file's path without its extension.
    // Otherwise each backup path is built inside the folder, so `restore d/marc.x --db todas`
    // looks for all three in d.
    const std::string backup =
        !folder_given && dbs.size() == 1
            ? (fs::path(args[0]).parent_path() / fs::path(args[0]).stem()).string()
            : maintenance::BackupPath(folder, db);
    restorations.push_back({backup, library.paths().of(db)});
  }
  // Every safety copy is made before any restore starts. The first failure ends the command with
  // its message, and nothing is restored.
  for (Database db : dbs) {
    const Outcome copied = maintenance::SafetyCopy(home, db, library.paths().of(db), "restaurar");
    if (!copied.ok) return Finish(err, copied);
  }
  std::vector<int32_t> keys;
  const Outcome outcome = maintenance::RestoreDatabases(restorations, &keys);
  // keys[i] is read as the key count for restorations[i] and dbs[i]. The loop ends at the end of
  // keys or at the first negative entry, and the final Outcome alone sets the status.
  for (size_t i = 0; i < keys.size() && keys[i] >= 0; ++i) {
    Tell(err, std::string("Base ") + maintenance::Caption(dbs[i]) + " restaurada desde " +
                  restorations[i].backup + "; el archivo invertido tiene " +
                  std::to_string(keys[i]) + " claves.");
  }
  return Finish(err, outcome);
}

// A locked database gets the shared locked message. Any other negative key count is shown with its
// number, e.g. -3 prints "error -3".
int RunRegenerate(const std::string& home, const std::vector<std::string>& args,
                  std::ostream& err) {
  return OnOneDatabase(home, args, err, "regenerate", [](Library& library, Database db) {
    const int32_t keys = maintenance::RegenerateIndex(library.paths().of(db));
    if (keys == ISIS_ERR_LOCKED) return Outcome{false, maintenance::kLockedMessage};
    if (keys < 0) {
      return Outcome{
          false, "No se pudo regenerar el archivo invertido (error " + std::to_string(keys) + ")."};
    }
    return Outcome{true,
                   "El archivo invertido ha sido creado con " + std::to_string(keys) + " claves"};
  });
}

// The safety copy must succeed before the database is reorganised; if it fails, its Outcome is
// returned unchanged.
int RunReorganise(const std::string& home, const std::vector<std::string>& args,
                  std::ostream& err) {
  return OnOneDatabase(home, args, err, "reorganise", [](Library& library, Database db) {
    const std::string& path = library.paths().of(db);
    const Outcome copied = maintenance::SafetyCopy(library.home(), db, path, "reorganizar");
    return copied.ok ? maintenance::ReorganiseDatabase(path) : copied;
  });
}

// Works on a value copy of the first work area, with folder and name set from the database path.
// The entry in WorkAreas is left as it was.
int RunUnlock(const std::string& home, const std::vector<std::string>& args, std::ostream& err) {
  return OnOneDatabase(home, args, err, "unlock", [](Library& library, Database db) {
    engine::WorkArea area = engine::WorkAreas[0];
    const std::string& path = library.paths().of(db);
    area.folder = FolderOf(path);
    area.name = FileNameOf(path);
    // A database that does not open gives failure with no message. Otherwise success is judged by
    // the engine's LastRc after the forced unlock.
    if (!engine::OpenDatabase(area)) return Outcome{false, ""};
    engine::ForceUnlockDatabase(area);
    return Outcome{engine::LastRc == 0,
                   std::string("La base ") + maintenance::Caption(db) + " fue desbloqueada."};
  });
}

}  // namespace quillor::cli
