// An engine space of the conversion's own, for the databases and formats an
// import or export works with beside the bibliographic work area: its buffer
// and display format are never those of BibArea.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "isis/record.h"

namespace quillor::conversion {

class RecordSpace {
 public:
  explicit RecordSpace(int32_t app);  // a new space of the application
  ~RecordSpace();
  RecordSpace(const RecordSpace&) = delete;
  RecordSpace& operator=(const RecordSpace&) = delete;

  // Opens the database `path` (with or without ".mst"), its inverted file and
  // FST when it has them: false when the master file does not open.
  bool Open(const std::string& path);
  int32_t LastMfn();
  // Record `mfn` with its status: false when it cannot be read.
  bool Read(int32_t mfn, isis::Record& out);
  // Writes `record` as a new record (logically deleted when it is), indexed
  // when the database has an inverted file: its MFN, or 0 when the engine
  // refused it.
  int32_t Append(const isis::Record& record);

  // Compiles `format` (the text itself) as the space's display format.
  bool SetFormat(const std::string& format);
  // `record` through that format; nullopt when the format fails on it.
  std::optional<std::string> Format(const isis::Record& record);

 private:
  bool Load(const isis::Record& record);

  // Room for the dump of the largest record a master file holds.
  static constexpr size_t kLargestRecord = size_t{1} << 20;

  int32_t space_ = 0;
  std::vector<char> dump_;
};

// The path without a final ".mst" (any case).
std::string DatabasePath(const std::string& path);

}  // namespace quillor::conversion
