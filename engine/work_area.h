// The database access layer: the engine application, the table of work areas
// (one open database each) and the program-wide values every caller shares.
//
// All operations run on the one program thread, throw nothing, and report
// through their results, LastRc and, where stated, a message (messages.h).
// Texts going in and out are CP1252 unless an operation says "raw".
//
//   engine::StartEngine(5);
//   engine::BibArea = engine::WorkAreas[0];
//   engine::BibArea.folder = home + "/marc/";
//   engine::BibArea.name = "marc";
//   engine::OpenDatabase(engine::BibArea);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "isis/isis32.h"

namespace engine {

// Leader of the record last read: MFN, record length, back-pointer block,
// back-pointer offset, base, number of fields, status (1 = logically deleted).
using RecordLeader = IsisRecLeader;

// One open database. A plain value: a copy shares the space (the engine's
// database and its one record buffer), not the database.
struct WorkArea {
  std::string folder;     // the database's folder, ending in a separator ("\" or "/")
  std::string name;       // database name, without extension
  int32_t space = 0;      // engine space
  RecordLeader leader{};  // leader of the record last read with ReadRecord

  std::string path() const { return folder + name; }
};

// How the layer behaves in a program. The main program keeps the defaults
// (the shell clears index_on_write in the QRB deployment mode); the copy
// cataloguing companions use CompanionOptions().
struct LayerOptions {
  int32_t debug_flags = 0;       // given to IsisAppDebug at StartEngine
  bool index_on_write = true;    // WriteRecord updates the inverted file at once
  bool name_in_messages = true;  // AddField's error names the database
  bool format_messages = true;   // a failed format shows "Hubo un error en el formato"
};

// Debug flags 17, always indexing, AddField's error without the database name.
LayerOptions CompanionOptions();

LayerOptions& Options();

// Program-wide values.
extern int32_t EngineApp;                // the engine application
extern int32_t LastRc;                   // result of the last engine call of this layer
extern int32_t CurrentMfn;               // MFN last written or found by key
extern std::vector<WorkArea> WorkAreas;  // entries 0..n made by StartEngine(n)
// The named work areas; the shell gives them their table entries' spaces:
// BibArea 0, LoansArea 1, UsersArea 2, SpecArea 3, AuthArea and ImportArea 4.
extern WorkArea BibArea, LoansArea, UsersArea, SpecArea, AuthArea, ImportArea;

// Starts the application (IsisAppNew, IsisAppDebug with Options().debug_flags)
// and gives every table entry 0..n a new space, keeping the entries' folders
// and names. The main program uses n = 5, the companions n = 0.
void StartEngine(int n);

// Deletes the space of every table entry, then the application.
void StopEngine();

// Opens the database folder + name: a final ".mst" in any case is removed and
// the engine finds the files whatever the case of their names (the path is
// never upper-cased). Then the inverted file, the FST "@" path ".FST" and the
// display format "@" path become the space's. When the master file does not
// open: the message "No existe la base de datos " and the path, nothing else
// is opened, and false. Otherwise true, with LastRc the first failure of the
// other three (0 when none), so that a missing inverted file or FST is not
// hidden by a format that opened; a damaged inverted file shows its message
// (ReportIndexResult).
bool OpenDatabase(WorkArea& area);

// The path OpenDatabase opens: folder + name without a final ".mst" in any case.
std::string DatabasePath(const WorkArea& area);

// Shows IndexDamagedMessage(area.name) when `rc` is ISIS_ERR_INDEX (a
// damaged inverted file); returns `rc`. Every operation of the layer that
// reads or writes the inverted file passes its engine result through it.
int32_t ReportIndexResult(const WorkArea& area, int32_t rc);

// The companions' form: table entry 0 takes the folder and name of `path`
// and is opened as above.
bool OpenDatabase(const std::string& path);

// The area's display format becomes "" and then "@" followed by `file` (a
// path without extension; ".pft" is found).
void LoadDisplayFormat(WorkArea& area, const std::string& file);

void ForceUnlockDatabase(WorkArea& area);

}  // namespace engine
