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
// Every operation returns a Status and nothing throws. A read never takes a
// fault for an answer: when LMDB fails or the file holds a key or a value of
// the wrong shape the result is an error (kIndexError for a damaged file,
// kIoError when the system refuses a read), never "no such term" or an empty
// list; a damaged file is repaired by a full rebuild (IndexBuilder).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "isis/index/posting.h"
#include "isis/status.h"

namespace isis::index {

namespace detail {
class Env;
}
class IndexChecker;

// Answer of a dictionary lookup that could read the dictionary.
struct TermRead {
  enum Outcome {
    kFound,        // the term exists with `postings` postings
    kAbsent,       // the key is absent; `term` is the next term, with its postings
    kNoTermAfter,  // no term at or after the key; `term` is empty
  };
  Outcome outcome = kNoTermAfter;
  std::string term;
  int64_t postings = 0;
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

  // Opens the inverted file of `db_path` into `out`, creating an empty one
  // when absent. Waits while another process rebuilds it. `sync` flushes
  // every update to disk (survives power loss; costs a disk flush per
  // update); without it an update survives a killed process but not a power
  // loss, as the master file's writes. kIndexError when the folder holds a
  // file that is not an inverted file (not LMDB's, or without its tables) or
  // a damaged one: shorter than its last page, or a page of its trees out of
  // place, checked before LMDB reads them; kIoError when the system refuses it.
  // kIndexError as well when the index was built for another master file
  // than the database's (their stamps differ; see master_file.h): a replaced
  // or emptied database never answers from its predecessor's index. An
  // empty index without a stamp takes the master file's.
  static Status Open(const std::string& db_path, std::unique_ptr<InvertedFile>* out,
                     bool sync = false);

  // Opens it for an IndexBuilder only, without reading the current file,
  // which may be damaged: unless the inverted file is already open in this
  // process, every other operation gives kIndexError until the rebuild's Load
  // replaces the file (never written) with a sound one.
  static Status OpenForRebuild(const std::string& db_path, std::unique_ptr<InvertedFile>* out);

  // Removes every term and posting; the empty index takes the master file's
  // stamp.
  Status Clear();

  // Replaces the keys of record `mfn` by `keys` (any order, duplicates
  // allowed; their postings' mfn is ignored) in one transaction: the old
  // postings go, the new ones come, or nothing changes. An empty list
  // removes the record from the index (a deleted record). kInvalidArgument
  // for MFN 0; kIndexError, with nothing changed, when the keys the record
  // was last indexed with cannot be read back (its old postings would stay).
  Status Update(uint32_t mfn, std::vector<KeyEntry> keys);

  // The keys record `mfn` is indexed with, sorted (none when it is not).
  Status RecordKeys(uint32_t mfn, std::vector<KeyEntry>* out) const;

  // Looks `key` up after folding it, cutting it at 30 bytes and trimming blanks.
  Status Read(std::string_view key, TermRead* out) const;
  // The term after `term` (folded likewise): kFound with it, or kNoTermAfter.
  Status Next(std::string_view term, TermRead* out) const;
  // The postings of `term` (exact, already folded), sorted. None when absent.
  Status Postings(std::string_view term, std::vector<Posting>* out) const;

  // Sorted, unique MFNs of the postings of `term`, or of every term that starts
  // with `root` (truncation). Both take folded keys.
  Status TermMfns(std::string_view term, std::vector<uint32_t>* out) const;
  Status PrefixMfns(std::string_view root, std::vector<uint32_t>* out) const;

  // Number of terms in the dictionary.
  Status TermCount(int64_t* out) const;

  const std::string& folder() const;

 private:
  friend class IndexBuilder;
  friend class IndexChecker;
  InvertedFile(std::shared_ptr<detail::Env> env, std::string db_path)
      : env_(std::move(env)), db_path_(std::move(db_path)) {}
  // Checks that the index belongs to the master file at db_path_.
  Status CheckStamp();
  // The stamp a new index of the database carries: its master file's, or,
  // for a master file that has none (made by other software), a fresh one
  // with `*adopt` set: once the index holding it is in place, the master
  // file takes it too (MasterFile::AdoptStamp), so that the database is
  // protected from then on. 0 when there is no master file.
  uint64_t StampForNewIndex(bool* adopt) const;

  std::shared_ptr<detail::Env> env_;
  std::string db_path_;
};

}  // namespace isis::index
