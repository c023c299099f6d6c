// Holding a database for this program alone while its files are emptied, reorganised or
// replaced. Every program that opens a database opens its inverted file, and holds it shared
// while it does (see isis/index/lmdb_env.h); a hold converts that to exclusive, as a full
// inversion does, so it is refused while another program has the database open, and while it
// lasts another program that opens the database waits. Programs of this process are not
// excluded: the caller closes its own work areas on the database first.
#pragma once

#include <memory>
#include <string>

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

 private:
  struct State;
  explicit DatabaseHold(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace engine
