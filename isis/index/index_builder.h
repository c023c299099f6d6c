// A full rebuild of an inverted file, in the engine's three steps:
//   Begin + Add for each record   (link: extract every record's keys)
//   Sort                          (order the dictionary)
//   Load                          (write the new file and swap it in)
// The new inverted file is written with sorted bulk appends into a separate
// LMDB file and replaces the old one in one rename, so readers and a crash
// see either the old index or the new one (see lmdb_env.h for the files and
// the lock protocol). Records added in this process through InvertedFile::
// Update between Begin and Load are lost by the swap: rebuild alone.
//
// Memory: 10 bytes per posting and 8 per record plus the dictionary, and 10
// more per posting from Sort to the end of Load.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "isis/index/inverted_file.h"
#include "isis/index/key_extractor.h"
#include "isis/masterfile/master_file.h"
#include "isis/pft/format.h"

namespace isis::index {
namespace detail {
struct PreparedKeys;
}  // namespace detail

class IndexBuilder {
 public:
  // `file` must outlive the builder.
  explicit IndexBuilder(InvertedFile& file);
  // Gives up an unfinished rebuild: the old index stays, the lock is released.
  ~IndexBuilder();
  IndexBuilder(const IndexBuilder&) = delete;
  IndexBuilder& operator=(const IndexBuilder&) = delete;

  // Takes the database for the rebuild. kLocked when another process has
  // the inverted file open; kIoError or kNoSpace when the new file cannot be
  // made (read-only media included).
  Status Begin();

  // Adds the keys of record `mfn` (their postings' mfn is ignored). Records
  // must come in ascending MFN order. kInvalidArgument out of order, kLocked
  // when Begin did not succeed, or the error of the write.
  Status Add(uint32_t mfn, std::vector<KeyEntry> keys);

  // Reads records [from, to] (to = 0: the last) of `mf` and adds the keys that
  // `extractor` gives them; `progress`, when set, is called with each MFN.
  // Records are read in batches; a second thread reads the next batch and
  // cuts its keys while this one adds the keys of the batch before, then
  // helps with the next. One thread at a time uses `env` (an FST whose lines
  // all run without the interpreter never does). postings() then counts
  // what was added. kLocked, the master file's error when a
  // record cannot be read, or Add's.
  Status Link(const MasterFile& mf, const KeyExtractor& extractor, pft::Environment& env,
              int64_t from = 1, int64_t to = 0,
              const std::function<void(int64_t)>& progress = nullptr);

  // Orders the dictionary: groups the postings by term and the terms into
  // ranges of names, each range sorted by Load while it writes the ones
  // before; `keys`, when given, receives the number of distinct keys. kLocked when no rebuild is in
  // progress.
  Status Sort(int64_t* keys = nullptr);

  // Writes the new inverted file and swaps it in; `keys`, when given,
  // receives the number of distinct keys. Sorts first if Sort was not called.
  // kLocked, or the error of the write or of the swap.
  Status Load(int64_t* keys = nullptr);

  int64_t postings() const { return postings_; }

 private:
  struct State;
  // `next`, when given, is the record to be added after this one: the
  // dictionary entries of its first keys are fetched ahead.
  Status AddPrepared(uint32_t mfn, const detail::PreparedKeys& prepared,
                     const detail::PreparedKeys* next = nullptr);
  // Gives the rebuild up (unless the database was locked) and returns `status`.
  Status Fail(Status status);
  void Abandon();

  InvertedFile& file_;
  std::unique_ptr<State> state_;
  int64_t postings_ = 0;
};

}  // namespace isis::index
