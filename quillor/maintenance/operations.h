// The maintenance operations on a database's files, without windows: the utilities tab and
// the command line both run them. Each needs the database alone (engine::DatabaseHold): while
// another program has it open they change nothing and answer kLockedMessage. Each leaves the
// database sound, the new one or the one it had. Paths are without extension. The engine
// must be started (engine::StartEngine): the inverted files are rebuilt through spaces of
// their own. The caller closes its own work areas on a database first (CloseDatabase) and
// reopens them after (ReopenDatabase).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isis/status.h"
#include "quillor/maintenance/databases.h"

namespace quillor::maintenance {

inline constexpr const char* kLockedMessage = "Base bloqueada";

// The reason of a failure, for a message: Spanish, with the engine's detail where it helps.
std::string Reason(const isis::Status& status);

// Deletes the space of the database's named work area (closing the database).
void CloseDatabase(Database db);
// A new space for the database's named work area, the database opened in it, and the result
// in its entry of the work-area table.
void ReopenDatabase(Database db);

// Copies the master file over itself, dropping old versions of records (engine::CopyDatabase);
// MFNs, statuses and the stamp are kept, so the inverted file stays valid. A failure leaves
// the database as it was and says why.
Outcome ReorganiseDatabase(const std::string& path);

// Empties the database of `area` (open or not) and its inverted file, through the area's
// space, which ends with the database open.
Outcome EmptyDatabase(engine::WorkArea& area);

// Rebuilds the inverted file of the database at `path` from its master file and FST on a space
// of its own (a damaged or foreign inverted file included): the number of keys, or the
// engine's negative code (ISIS_ERR_LOCKED while another program has it open).
int32_t RegenerateIndex(const std::string& path);

// One database to be replaced by a backup: the backup's path and the database's.
struct Restoration {
  std::string backup;
  std::string target;
};

// Checks that every backup has both files and passes isis::VerifyMasterFile; then, holding
// every target, replaces each by its backup together with a new inverted file made from the
// backup's records (engine::RestoreDatabase: a temporary copy beside the target, renames). A
// backup that is missing or damaged, or a target held elsewhere, replaces nothing; a target
// whose copy or index fails stays as it was. `keys` receives each restored target's key count.
Outcome RestoreDatabases(const std::vector<Restoration>& restorations,
                         std::vector<int32_t>* keys = nullptr);

// What a backup folder holds for `db`: "<folder>/marc" and so on.
std::string BackupPath(const std::string& folder, Database db);

// The two files of the database at `path` (no extension), whatever their names' case; ""
// for a missing one.
std::string MstFile(const std::string& path);
std::string XrfFile(const std::string& path);

}  // namespace quillor::maintenance
