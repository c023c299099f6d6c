/*
 * Runs the maintenance operations on a database's files (reorganising, emptying, regenerating the
 * inverted file, restoring from backups) and turns engine statuses into Spanish messages. Before
 * changing anything, an operation takes an engine::DatabaseHold on each path through HoldAll, so a
 * database open elsewhere ends in kLockedMessage with nothing changed. The holds are released when
 * their vector is cleared or goes out of scope. Failed and Reason build the failure text from an
 * isis::Status. CloseDatabase and ReopenDatabase act on the named work area's space, while
 * RegenerateIndex works on a space of its own and deletes it on every path.
 */
#include "quillor/maintenance/operations.h"

#include <memory>

#include "common/find_file.h"
#include "common/text.h"
#include "engine/database_copy.h"
#include "engine/database_hold.h"
#include "isis/masterfile/verify.h"

namespace quillor::maintenance {

namespace {

using isis::StatusCode;

// Cuts after the last forward or back slash, so both separators count; a path with neither comes
// back whole, e.g. "data/bib\\marc" gives "marc".
std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Holds every path; kLocked (and nothing held) when one is in use elsewhere.
isis::Status HoldAll(const std::vector<std::string>& paths,
                     std::vector<std::unique_ptr<engine::DatabaseHold>>* holds) {
  // Holds are pushed in the order of `paths`, so holds[i] belongs to paths[i]; RestoreDatabases
  // depends on that pairing.
  for (const std::string& path : paths) {
    std::unique_ptr<engine::DatabaseHold> hold;
    isis::Status st = engine::DatabaseHold::Take(path, &hold);
    if (!st.ok()) {
      // Dropping the holds already taken releases them, so a failure never leaves part of the set
      // held.
      holds->clear();
      return st;
    }
    holds->push_back(std::move(hold));
  }
  return isis::Status::Ok();
}

Outcome Failed(const isis::Status& st, const std::string& what) {
  // A lock always gets the fixed kLockedMessage without `what`, so callers can compare it; any
  // other code gets `what`, a colon, Reason and a full stop.
  if (st.code() == StatusCode::kLocked) return {false, kLockedMessage};
  return {false, what + ": " + Reason(st) + "."};
}

// "" when the backup at `path` may replace a database; else why not.
std::string BackupProblem(const std::string& path) {
  // Both files must be found, whatever the case of their names, before the master file is
  // verified; the first one missing names the message.
  for (const char* ext : {".mst", ".xrf"}) {
    if (!FindFileAnyCase(path + ext)) {
      return "Falta el archivo " + NameOf(path) + ext +
             " del backup: no se reemplaz\xF3 ninguna base.";
    }
  }
  isis::VerifyReport report;
  const isis::Status st = isis::VerifyMasterFile(path, &report, 1);
  // A verification call that fails and a report that is not sound give the same message, so an
  // unreadable backup counts as damaged.
  if (!st.ok() || !report.sound()) {
    return "El backup " + path +
           " est\xE1 da\xF1"
           "ado: no se reemplaz\xF3 ninguna base.";
  }
  // An empty result means no problem; RestoreDatabases tests it with empty().
  return "";
}

}  // namespace

// kOk gives empty text; kNoSpace and kLocked give fixed text; kNoDatabase and kCorrupt add the
// engine's message in parentheses; every other code is reported as a read or write error with its
// message.
std::string Reason(const isis::Status& status) {
  switch (status.code()) {
    case StatusCode::kOk:
      return "";
    case StatusCode::kNoSpace:
      return "el disco est\xE1 lleno";
    case StatusCode::kLocked:
      return "la base est\xE1 siendo usada por otro programa";
    case StatusCode::kNoDatabase:
      return "no existe la base (" + status.message() + ")";
    case StatusCode::kCorrupt:
      return "hay datos da\xF1"
             "ados (" +
             status.message() + ")";
    default:
      return "error de lectura o escritura (" + status.message() + ")";
  }
}

// The status of deleting the space is left in engine::LastRc; the area keeps its old space number
// until ReopenDatabase assigns a new one.
void CloseDatabase(Database db) { engine::LastRc = IsisSpaDelete(NamedArea(db).space); }

void ReopenDatabase(Database db) {
  engine::WorkArea& area = NamedArea(db);
  area.space = IsisSpaNew(engine::EngineApp);
  const size_t entry = static_cast<size_t>(TableEntry(db));
  // An entry index outside the table leaves the table untouched, and only the named area gets the
  // new space.
  if (entry < engine::WorkAreas.size()) engine::WorkAreas[entry] = area;
  engine::OpenDatabase(area);
}

Outcome ReorganiseDatabase(const std::string& path) {
  std::vector<std::unique_ptr<engine::DatabaseHold>> holds;
  isis::Status st = HoldAll({path}, &holds);
  engine::CopyResult copied;
  // The copy is skipped when the hold failed, so `st` carries the lock status into the failure
  // branch.
  if (st.ok()) st = engine::CopyDatabase(path, path, {.keep_stamp = true}, &copied);
  if (!st.ok()) {
    Outcome failed = Failed(st, "No se pudo reorganizar la base " + NameOf(path));
    // A lock keeps the bare kLockedMessage since nothing was attempted; other failures add that
    // the database was left as it was.
    if (st.code() != StatusCode::kLocked) failed.message += " La base qued\xF3 como estaba.";
    return failed;
  }
  // The count is active plus deleted records, e.g. 120 active and 5 deleted report 125.
  return {true, "Base " + NameOf(path) + " reorganizada: " +
                    std::to_string(copied.active + copied.deleted) + " registros."};
}

Outcome EmptyDatabase(engine::WorkArea& area) {
  // Opened before the hold: while a hold lasts, its inverted file opens for nobody else, in
  // this program either; the area's space shares the one it has open.
  engine::OpenDatabase(area);
  std::vector<std::unique_ptr<engine::DatabaseHold>> holds;
  if (isis::Status st = HoldAll({area.path()}, &holds); !st.ok()) {
    return Failed(st, "No se pudo vaciar la base " + area.name);
  }
  // The inverted file is created only when the master file returned 0, so LastRc ends with the
  // first failing code.
  engine::LastRc = IsisSpaMfCreate(area.space);
  if (engine::LastRc == 0) engine::LastRc = IsisSpaIfCreate(area.space);
  // The hold is released before the result is judged, so every return below leaves the database
  // unheld, still open in the area's space.
  holds.clear();
  if (engine::LastRc == ISIS_ERR_LOCKED) return {false, kLockedMessage};
  if (engine::LastRc != 0) {
    return {false, "No se pudo vaciar la base " + area.name + " (error " +
                       std::to_string(engine::LastRc) + ")."};
  }
  return {true, ""};
}

int32_t RegenerateIndex(const std::string& path) {
  const int32_t space = IsisSpaNew(engine::EngineApp);
  int32_t rc = IsisSpaMf(space, path.c_str());
  if (rc == 0) {
    // A damaged or foreign inverted file is kept for the inversion that replaces it.
    IsisSpaIf(space, path.c_str());
    rc = IsisSpaFst(space, ("@" + path + ".FST").c_str());
  }
  // The master file and FST steps must return exactly 0; from the link step on, any non-negative
  // result lets the chain go on, so the final rc is the load's.
  if (rc == 0) rc = IsisRecLnk(space, 1, 9999999);
  if (rc >= 0) rc = IsisLnkSort(space);
  if (rc >= 0) rc = IsisLnkIfLoad(space);
  // The space is deleted whatever rc is, so neither success nor failure leaves it behind.
  IsisSpaDelete(space);
  return rc;
}

namespace {

// What a failed restore of the database at `target` tells.
Outcome RestoreFailed(const isis::Status& st, const engine::RestoreResult& result,
                      const std::string& target) {
  // Once `replaced` is set the files were already swapped, so the message says the restore
  // happened and only the inverted file needs regenerating.
  if (result.replaced) {
    return {false, "La base " + NameOf(target) +
                       " fue restaurada, pero no se pudo regenerar su archivo invertido (" +
                       Reason(st) + "): reg\xE9nerelo."};
  }
  // The tail depends on index_sound: an unchanged database whose index was hurt is told to
  // regenerate it.
  Outcome failed = Failed(st, "No se pudo restaurar la base " + NameOf(target));
  failed.message +=
      result.index_sound
          ? " La base qued\xF3 como estaba."
          : " La base qued\xF3 como estaba, pero debe regenerar su archivo invertido.";
  return failed;
}

}  // namespace

// Two passes: every backup is checked before anything is held, so one missing or damaged backup
// stops all of them; then all targets are held together or none.
Outcome RestoreDatabases(const std::vector<Restoration>& restorations, std::vector<int32_t>* keys) {
  for (const Restoration& r : restorations) {
    if (std::string problem = BackupProblem(r.backup); !problem.empty()) return {false, problem};
  }
  std::vector<std::string> targets;
  for (const Restoration& r : restorations) targets.push_back(r.target);
  std::vector<std::unique_ptr<engine::DatabaseHold>> holds;
  if (isis::Status st = HoldAll(targets, &holds); !st.ok()) {
    return Failed(st, "No se pudo restaurar la base");
  }
  // Each hold lasts until its database is restored with its new inverted file, whose keys the
  // old one, pointing at other records, gives way to.
  for (size_t i = 0; i < restorations.size(); ++i) {
    engine::RestoreResult result;
    // A failure at i returns at once: targets before i are already restored, later ones untouched,
    // and every hold drops on return; `keys` holds one entry per target restored so far.
    const isis::Status st = engine::RestoreDatabase(restorations[i].backup, *holds[i], {}, &result);
    if (!st.ok()) return RestoreFailed(st, result, restorations[i].target);
    if (keys) keys->push_back(static_cast<int32_t>(result.keys));
  }
  return {true, ""};
}

std::string BackupPath(const std::string& folder, Database db) {
  return folder + "/" + BackupName(db);
}

// value_or("") gives empty text for a missing file, which HoldsBackup tests.
std::string MstFile(const std::string& path) { return FindFileAnyCase(path + ".mst").value_or(""); }
std::string XrfFile(const std::string& path) { return FindFileAnyCase(path + ".xrf").value_or(""); }

}  // namespace quillor::maintenance
