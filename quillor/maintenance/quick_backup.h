// The quick backup: a copy of each chosen database in the day's folder under the program
// folder, "<program folder>/backups/<DateStamp>/marc" (and "presta", "usua"), made by the
// engine's copier and checked before it takes its name. A database already in the day's
// folder is not copied again; one missing from it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillor/maintenance/databases.h"

namespace quillor::maintenance {

// "<home>/backups/<stamp>".
std::string DayFolder(const std::string& home, const std::string& stamp);

// The databases an entry of the backup list stands for, by its first letter: "T" all, "B"
// bibliographic, "U" users, "P" loans. No entry chosen ("") stands for all three.
std::vector<Database> DatabasesOfEntry(std::string_view entry);

struct BackupReport {
  std::vector<Database> copied;       // copied now
  std::vector<Database> already;      // found in the day's folder
  std::vector<std::string> failures;  // one message per database not copied
  bool ok() const { return failures.empty(); }
};

// Copies each of `dbs` from `paths` into `folder` (made when missing). A database the folder
// already holds is left as it is, unless `replace`. Each copy is read back and compared,
// record by record, with the database before it takes its name; the result of each goes to
// the folder's kVerificationFile.
BackupReport QuickBackup(const std::string& folder, const LibraryPaths& paths,
                         const std::vector<Database>& dbs, bool replace = false);

inline constexpr const char* kVerificationFile = "verificacion.txt";

// What `folder`'s kVerificationFile says of `dbs`, one line each; "" when it says nothing.
std::string VerificationOf(const std::string& folder, const std::vector<Database>& dbs);

// The bytes the backups under "<home>/backups" take.
uintmax_t BackupsSize(const std::string& home);

// Copies the database at `path` into "<home>/backups/<DateStamp>-<hhmmss>-antes-de-<what>"
// before an operation changes it; the outcome says why not.
Outcome SafetyCopy(const std::string& home, Database db, const std::string& path,
                   const std::string& what);

// Whether `folder` holds a whole copy of `db` (both files).
bool HoldsBackup(const std::string& folder, Database db);

}  // namespace quillor::maintenance
