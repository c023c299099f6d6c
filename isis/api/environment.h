// What formats run by a space see outside their record: other records of the
// space's database or of a database named by path (ref), and the postings of
// keys (l, npost). Internal to the handle layer.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "isis/index/inverted_file.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/format.h"

namespace isis::api {

struct Space;

class SpaceEnvironment : public pft::Environment {
 public:
  explicit SpaceEnvironment(Space& space) : space_(space) {}

  bool ReadRecord(std::string_view db, int64_t mfn, Record& out) override;
  Postings LookupKey(std::string_view db, std::string_view key) override;

  // Forgets the databases opened by name (the space changed database).
  void Reset() {
    named_.clear();
    named_index_.clear();
  }

 private:
  // The master file of `db`: the space's own for "", else one opened read-only
  // by path (relative paths from the space's database folder); null when it
  // cannot be opened.
  const MasterFile* Master(std::string_view db);
  // The inverted file of `db`, likewise (none for a database without master file).
  const index::InvertedFile* Index(std::string_view db);
  std::string Resolve(std::string_view db) const;

  Space& space_;
  std::map<std::string, std::unique_ptr<MasterFile>> named_;
  std::map<std::string, std::unique_ptr<index::InvertedFile>> named_index_;
};

}  // namespace isis::api
