// What formats see outside their record: other records of the current
// database or of a database named by path (ref), and the postings of keys
// (l, npost). Databases named by path are opened read-only on first use;
// relative paths resolve from the current database's folder.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "isis/index/inverted_file.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/format.h"

namespace isis::api {

struct Space;

class DatabaseEnvironment : public pft::Environment {
 public:
  bool ReadRecord(std::string_view db, int64_t mfn, Record& out) override;
  Postings LookupKey(std::string_view db, std::string_view key) override;
  std::string MasterPath() const override { return CurrentPath(); }

  // Forgets the databases opened by name (the current database changed).
  void Reset() {
    named_.clear();
    named_index_.clear();
  }

 protected:
  // The current database ("" in a format): its master file and inverted file
  // (null when it has none) and its path without extension.
  virtual const MasterFile* CurrentMaster() = 0;
  virtual const index::InvertedFile* CurrentIndex() = 0;
  virtual std::string CurrentPath() const = 0;

 private:
  // The master file of `db`, null when it cannot be opened.
  const MasterFile* Master(std::string_view db);
  // The inverted file of `db`, likewise (none for a database without master
  // file); *missing tells that the database has no inverted file.
  const index::InvertedFile* Index(std::string_view db, bool* missing);
  std::string Resolve(std::string_view db) const;

  std::map<std::string, std::unique_ptr<MasterFile>> named_;
  struct NamedIndex {
    std::unique_ptr<index::InvertedFile> file;  // null when it cannot be opened
    bool missing = false;                       // the database has no inverted file
  };
  std::map<std::string, NamedIndex> named_index_;
};

// The environment of a space: its open database is the current one.
class SpaceEnvironment : public DatabaseEnvironment {
 public:
  explicit SpaceEnvironment(Space& space) : space_(space) {}

 protected:
  const MasterFile* CurrentMaster() override;
  const index::InvertedFile* CurrentIndex() override;
  std::string CurrentPath() const override;

 private:
  Space& space_;
};

}  // namespace isis::api
