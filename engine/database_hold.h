// Holding a database for this program alone while its files are emptied, reorganised or
// replaced. Every program that opens a database opens its inverted file, and holds it shared
// while it does (see isis/index/lmdb_env.h); a hold converts that to exclusive, as a full
// inversion does, so it is refused while another program has the database open, and while it
// lasts another program that opens the database waits. Programs of this process are not
// excluded: the caller closes its own work areas on the database first.
//
// The hold is a full inversion begun and not yet loaded: it may be given up (the inverted file
// stays as it was) or carried through, its keys taken from the records of a master file with
// the database's MFNs (IndexRecords) and put in place by LoadIndex, which ends the hold.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "isis/masterfile/master_file.h"
#include "isis/status.h"

namespace engine {

class DatabaseHold {
 public:
  // Holds the database at `path` (no extension). kLocked when another program has it open;
  // the inverted file's error when its folder cannot be used.
  static isis::Status Take(const std::string& path, std::unique_ptr<DatabaseHold>* out);
  ~DatabaseHold();
  DatabaseHold(const DatabaseHold&) = delete;
  DatabaseHold& operator=(const DatabaseHold&) = delete;

  const std::string& path() const { return path_; }
  // The stamp of the database's master file as the hold was taken, which an inverted file
  // loaded through the hold carries; 0 when the master file had none or was missing (the
  // loaded index then gives a stamp-less master file a stamp of its own).
  uint64_t stamp() const { return stamp_; }

  // Extracts the keys of every record of `source` by the database's FST and stopwords (its
  // ".fst" and ".stw"), as the database's new inverted file; `source` holds the records the
  // database is to have, at their MFNs. kFstError when the FST cannot be loaded, or the
  // error of a read; the inverted file in use stays as it was.
  isis::Status IndexRecords(const isis::MasterFile& source);
  // Writes the inverted file IndexRecords made and puts it in place; `keys` receives its
  // number of distinct keys. The hold ends with it, whatever the result: from then on another
  // program may open the database.
  isis::Status LoadIndex(int64_t* keys = nullptr);
  // Ends the hold without loading: the inverted file stays as it was.
  void Release();

 private:
  struct State;
  DatabaseHold(std::string path, std::unique_ptr<State> state);
  std::string path_;
  uint64_t stamp_ = 0;
  std::unique_ptr<State> state_;
};

// Rebuilds the inverted file of the database at `path` from its own records, holding it:
// kLocked while another program has it open.
isis::Status RebuildIndex(const std::string& path, int64_t* keys = nullptr);

}  // namespace engine
