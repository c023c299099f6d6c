/*
 * Makes and describes backups under "<home>/backups". QuickBackup copies each chosen database with
 * record comparison, and SafetyCopy copies one database into a time-stamped folder before a
 * change; both word failures through Reason. Each QuickBackup result, success or failure, is
 * appended to the folder's kVerificationFile as a line starting "<BackupName>:". VerificationOf
 * reads that file back, keeping the last such line per database. HoldsBackup treats a copy as
 * present when both files exist, which lets QuickBackup skip databases already copied.
 */
#include "quillor/maintenance/quick_backup.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/text.h"
#include "engine/database_copy.h"
#include "quillor/maintenance/operations.h"

namespace quillor::maintenance {

namespace {

// "dd/mm/yyyy hh:mm:ss" now, or with `compact` "hhmmss".
std::string Now(bool compact) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills a local std::tm; both formats fit the 32-byte buffer, e.g. 14:05:09 compact
  // gives "140509".
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, compact ? "%H%M%S" : "%d/%m/%Y %H:%M:%S", &local);
  return text;
}

void AppendLine(const std::string& file, const std::string& line) {
  // Append mode keeps earlier lines, and binary mode writes "\r\n" as given; the temporary stream
  // closes at the end of the statement, and a file that cannot be opened is skipped silently.
  std::ofstream(file, std::ios::binary | std::ios::app) << line << "\r\n";
}

}  // namespace

std::string DayFolder(const std::string& home, const std::string& stamp) {
  return home + "/backups/" + stamp;
}

std::vector<Database> DatabasesOfEntry(std::string_view entry) {
  // Only the first character counts, and an empty entry means 'T'; any other letter, lowercase
  // included, gives an empty list.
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

std::string VerificationOf(const std::string& folder, const std::vector<Database>& dbs) {
  // A missing file leaves the stream failed, so the loop never runs and the result is "".
  std::ifstream in(folder + "/" + kVerificationFile, std::ios::binary);
  std::string line, said;
  std::vector<std::string> last(dbs.size());
  while (std::getline(in, line)) {
    // Drops the CR of the CRLF endings AppendLine writes, so prefixes and output lines carry no
    // stray CR.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (size_t i = 0; i < dbs.size(); ++i) {
      // rfind at position 0 is a prefix test; a later matching line overwrites an earlier one, so
      // last[i] ends as the most recent line for dbs[i].
      if (line.rfind(std::string(BackupName(dbs[i])) + ":", 0) == 0) last[i] = line;
    }
  }
  for (const std::string& l : last) {
    // Lines are joined with CRLF in the order of `dbs`, skipping databases the file never
    // mentions.
    if (!l.empty()) said += (said.empty() ? "" : "\r\n") + l;
  }
  return said;
}

uintmax_t BackupsSize(const std::string& home) {
  uintmax_t bytes = 0;
  std::error_code ec;
  // An error on opening or advancing ends the walk with the bytes counted so far; a missing
  // backups folder gives 0.
  for (auto it = std::filesystem::recursive_directory_iterator(home + "/backups", ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code size_ec;
    if (it->is_regular_file(size_ec)) bytes += it->file_size(size_ec);
  }
  return bytes;
}

Outcome SafetyCopy(const std::string& home, Database db, const std::string& path,
                   const std::string& what) {
  // The hhmmss part keeps two safety copies of one day in separate folders unless they start in
  // the same second.
  const std::string folder =
      home + "/backups/" + DateStamp() + "-" + Now(true) + "-antes-de-" + what;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // A folder that cannot be made becomes a kIoError status, so it takes the same message path as a
  // failed copy.
  isis::Status st = ec ? isis::Status(isis::StatusCode::kIoError, folder + ": " + ec.message())
                       : engine::CopyDatabase(path, BackupPath(folder, db));
  if (st.ok()) return {};
  return {false, std::string("No se pudo hacer la copia de seguridad de la base ") + Caption(db) +
                     " en " + folder + ": " + Reason(st) + ". No se cambi\xF3 nada."};
}

bool HoldsBackup(const std::string& folder, Database db) {
  const std::string path = BackupPath(folder, db);
  return !MstFile(path).empty() && !XrfFile(path).empty();
}

BackupReport QuickBackup(const std::string& folder, const LibraryPaths& paths,
                         const std::vector<Database>& dbs, bool replace) {
  BackupReport report;
  std::error_code ec;
  // The folder error stays in `ec` for the whole loop: each database then fails with the same
  // kIoError and is never skipped as already held.
  std::filesystem::create_directories(folder, ec);
  for (Database db : dbs) {
    // A database is skipped only when `replace` is false and both its files are already in the
    // folder.
    if (!ec && !replace && HoldsBackup(folder, db)) {
      report.already.push_back(db);
      continue;
    }
    engine::CopyResult copied;
    isis::Status st = ec ? isis::Status(isis::StatusCode::kIoError, folder + ": " + ec.message())
                         : engine::CopyDatabase(paths.of(db), BackupPath(folder, db),
                                                {.compare_records = true}, &copied);
    const std::string name = BackupName(db);
    if (st.ok()) {
      report.copied.push_back(db);
      // The line records the time and the count of active plus deleted records compared.
      AppendLine(folder + "/" + kVerificationFile,
                 name + ": copia verificada el " + Now(false) + ": " +
                     std::to_string(copied.active + copied.deleted) +
                     " registros le\xED"
                     "dos de nuevo e iguales a los de la base.");
    } else {
      report.failures.push_back(std::string("No se pudo copiar la base ") + Caption(db) + ": " +
                                Reason(st) + ".");
      // With no folder there is no file to append to, so only the report gets the failure.
      if (!ec) {
        AppendLine(folder + "/" + kVerificationFile,
                   name + ": la copia del " + Now(false) + " fall\xF3: " + Reason(st) + ".");
      }
    }
  }
  return report;
}

}  // namespace quillor::maintenance
