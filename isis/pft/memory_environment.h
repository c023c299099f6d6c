// An Environment over records and keys held in memory, for tests and tools
// that format records without an inverted file.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "isis/pft/format.h"

namespace isis::pft {

class MemoryEnvironment : public Environment {
 public:
  // Adds (or replaces) record `record.mfn` of database `db` ("" = current).
  void AddRecord(const std::string& db, Record record);
  // Sets the postings of `key` (compared as given; callers upper-case).
  void SetPostings(const std::string& db, const std::string& key, Postings postings);
  // Fixes the clock; without it Now() is the system's.
  void SetNow(const std::tm& now);
  // The current database's path without extension (mstname, cat()).
  void SetMasterPath(std::string path) { master_path_ = std::move(path); }

  bool ReadRecord(std::string_view db, int64_t mfn, Record& out) override;
  Postings LookupKey(std::string_view db, std::string_view key) override;
  std::tm Now() const override;
  std::string MasterPath() const override { return master_path_; }

 private:
  std::map<std::pair<std::string, int64_t>, Record> records_;
  std::map<std::pair<std::string, std::string>, Postings> postings_;
  bool fixed_now_ = false;
  std::tm now_{};
  std::string master_path_;
};

}  // namespace isis::pft
