// The inverted file of one database: a dictionary of terms (keys), each with
// its postings sorted by MFN, and for each record the keys it was last indexed
// with, so that an update removes exactly the old postings.
//
// Storage: an LMDB environment in the folder "<database>.ifl" beside the
// master file; see lmdb_env.h for the files and the lock protocol. Keys are
// CP850 bytes as MakeKey gives them (folded, at most 30 bytes).
//
// One object serves one thread at a time; objects of the same database (in
// this process or others) may work at once, and readers never block.
// Errors are result codes (codes.h) with a message in error(); nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isis/index/codes.h"
#include "isis/index/posting.h"

namespace isis::index {

namespace detail {
class Env;
}

// Answer of a dictionary lookup.
struct TermRead {
  // 0 or more: the term exists with that many postings.
  // kTermAbsent: the key is absent; `term` is the next term in the dictionary.
  // kNoTermAfter: no term at or after the key (`term` is empty).
  // kIfError: the inverted file could not be read.
  int code = kNoTermAfter;
  std::string term;
};

class InvertedFile {
 public:
  ~InvertedFile();
  InvertedFile(const InvertedFile&) = delete;
  InvertedFile& operator=(const InvertedFile&) = delete;

  // Folder of the inverted file of the database at `db_path` (the master
  // file's path without ".mst"): an existing "<name>.ifl" whatever its case,
  // else one named like the master file, else like `db_path`.
  static std::string FolderFor(const std::string& db_path);

  // Opens the inverted file of `db_path`, creating an empty one when absent.
  // Waits while another process rebuilds it. `sync` flushes every update to
  // disk (survives power loss; costs a disk flush per update); without it an
  // update survives a killed process but not a power loss, as the master
  // file's writes. Null with `error` set on failure.
  static std::unique_ptr<InvertedFile> Open(const std::string& db_path, std::string* error,
                                            bool sync = false);

  // Removes every term and posting. kOk or kIfError.
  int Clear();

  // Replaces the keys of record `mfn` by `keys` (any order, duplicates
  // allowed; their postings' mfn is ignored) in one transaction: the old
  // postings go, the new ones come, or nothing changes. An empty list
  // removes the record from the index (a deleted record). kOk, or kIfError
  // (also for MFN 0).
  int Update(uint32_t mfn, std::vector<KeyEntry> keys);

  // The keys record `mfn` is indexed with, sorted.
  std::vector<KeyEntry> RecordKeys(uint32_t mfn) const;

  // Looks `key` up after folding it, cutting it at 30 bytes and trimming blanks.
  TermRead Read(std::string_view key) const;
  // The term after `term` (folded likewise): its posting count, or kNoTermAfter.
  TermRead Next(std::string_view term) const;
  // The postings of `term` (exact, already folded), sorted. Empty when absent.
  std::vector<Posting> Postings(std::string_view term) const;

  // Sorted, unique MFNs of the postings of `term`, or of every term that starts
  // with `root` (truncation). Both take folded keys.
  std::vector<uint32_t> TermMfns(std::string_view term) const;
  std::vector<uint32_t> PrefixMfns(std::string_view root) const;

  // Number of terms in the dictionary.
  int64_t TermCount() const;

  const std::string& folder() const;
  const std::string& error() const { return error_; }

 private:
  friend class IndexBuilder;
  explicit InvertedFile(std::shared_ptr<detail::Env> env) : env_(std::move(env)) {}
  int Fail(int code, const std::string& message) const;

  std::shared_ptr<detail::Env> env_;
  mutable std::string error_;
};

}  // namespace isis::index
