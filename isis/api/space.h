// The objects behind the handles of isis32.h: applications and their spaces.
// Internal to the handle layer.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "isis/index/index_builder.h"
#include "isis/index/inverted_file.h"
#include "isis/index/key_extractor.h"
#include "isis/iso/iso2709.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/format.h"
#include "isis/record.h"

namespace isis::api {

class SpaceEnvironment;

struct Application {
  int32_t debug_flags = 0;
  std::vector<int64_t> latest_hits;  // MFNs of the latest search, ascending
};

// One open database and its record buffer.
struct Space {
  Space();
  ~Space();

  int32_t app = 0;
  std::string path;  // database path without extension, "/" separators
  std::unique_ptr<MasterFile> mf;
  std::set<int64_t> record_locks;  // MFNs this space holds (IsisRecLock)
  std::set<int64_t> reserved;      // MFNs reserved by IsisRecNew and not written since
  // Whether writes are followed by IsisRecIfUpdate (IsisSpaIfOnWrite).
  bool index_follows_writes = true;
  bool pending_checked = false;  // BringPendingUpToDate ran for this master file

  Record buffer;  // mfn 0: a dummy record, which a write makes new
  // Leader of the version last read, valid while the buffer is unchanged.
  std::optional<RecordLeader> stored_leader;

  pft::Format format;
  bool has_format = false;
  std::string fst;  // "@" and a file, or FST text; "" for none
  index::KeyExtractorCache update_extractor;  // compiled fst for record updates

  std::unique_ptr<SpaceEnvironment> env;  // ref/l/npost for formats

  std::unique_ptr<index::InvertedFile> inv;
  std::string last_term;  // term last read (folded), for ReadNext and PostingMap
  // A full inversion between IsisRecLnk and IsisLnkIfLoad.
  std::unique_ptr<index::KeyExtractor> link_extractor;
  std::unique_ptr<index::IndexBuilder> builder;
  int32_t link_error = 0;  // why IsisRecLnk made no builder, for the next two steps
  // Versions marked pending that the full inversion reads: (MFN, position).
  std::vector<std::pair<int64_t, int64_t>> link_pending;

  std::unique_ptr<IsoReader> iso_in;
  std::string iso_out_path;
  // IsisSpaIsoOutCreate started a new output whose first record is not
  // written yet: that record puts a new file in place of the old one whole
  // (so a failed export leaves the old file as it was); an output that ends
  // without records (another one named, the space freed) leaves an empty one.
  bool iso_out_fresh = false;

  // Puts the empty file of a new output without records in place.
  void EndIsoOutput();

  // Closes everything the space holds for its database (not the buffer).
  void CloseDatabase();
};

// Handle tables. Handles are never reused within a process.
class Registry {
 public:
  static Registry& Get();

  int32_t NewApp();
  Application* app(int32_t handle);
  void DeleteApp(int32_t handle);  // with its spaces

  int32_t NewSpace(int32_t app);
  Space* space(int32_t handle);
  void DeleteSpace(int32_t handle);

 private:
  int32_t next_handle_ = 1;
  std::map<int32_t, Application> apps_;
  std::map<int32_t, std::unique_ptr<Space>> spaces_;
};

}  // namespace isis::api
