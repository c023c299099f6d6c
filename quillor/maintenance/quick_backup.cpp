#include "quillor/maintenance/quick_backup.h"

#include <filesystem>

#include "engine/database_copy.h"
#include "quillor/maintenance/operations.h"

namespace quillor::maintenance {

std::string DayFolder(const std::string& home, const std::string& stamp) {
  return home + "/backups/" + stamp;
}

std::vector<Database> DatabasesOfEntry(std::string_view entry) {
  switch (entry.empty() ? 'T' : entry.front()) {
    case 'B':
      return {Database::kBib};
    case 'U':
      return {Database::kUsers};
    case 'P':
      return {Database::kLoans};
    case 'T':
      return {kAllDatabases.begin(), kAllDatabases.end()};
  }
  return {};
}

bool HoldsBackup(const std::string& folder, Database db) {
  const std::string path = BackupPath(folder, db);
  return !MstFile(path).empty() && !XrfFile(path).empty();
}

BackupReport QuickBackup(const std::string& folder, const LibraryPaths& paths,
                         const std::vector<Database>& dbs, bool replace) {
  BackupReport report;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  for (Database db : dbs) {
    if (!ec && !replace && HoldsBackup(folder, db)) {
      report.already.push_back(db);
      continue;
    }
    isis::Status st = ec ? isis::Status(isis::StatusCode::kIoError, folder + ": " + ec.message())
                         : engine::CopyDatabase(paths.of(db), BackupPath(folder, db));
    if (st.ok()) {
      report.copied.push_back(db);
    } else {
      report.failures.push_back(std::string("No se pudo copiar la base ") + Caption(db) + ": " +
                                Reason(st) + ".");
    }
  }
  return report;
}

}  // namespace quillor::maintenance
