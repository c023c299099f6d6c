/*
 * Checks that a database's inverted file agrees with its master file. CheckIndexAgreement opens
 * both and hands them to an IndexChecker, whose Run does all its work in one read transaction
 * under the environment's shared lock. MarkPending runs first, so both passes can skip MFNs whose
 * update is still pending. CompareRecords then walks master records and the records table side by
 * side in MFN order. It sets bits by MFN for active records and for records whose stored keys
 * match, and the stray-posting pass reads those bits. That second pass walks the dictionary only
 * when its entry count differs from the postings the first pass found.
 */
#include "isis/index/index_check.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>

#include "isis/index/inverted_file.h"
#include "isis/index/lmdb_env.h"
#include "isis/index/lmdb_status.h"
#include "isis/index/posting_codec.h"
#include "isis/masterfile/master_file.h"

namespace isis::index {

namespace {

std::string_view View(const MDB_val& v) { return {static_cast<const char*>(v.mv_data), v.mv_size}; }

// Copies at most four bytes of the key in native order; a shorter key fills only its first bytes
// and the rest stay zero.
uint32_t MfnOf(const MDB_val& key) {
  uint32_t mfn = 0;
  std::memcpy(&mfn, key.mv_data, std::min(key.mv_size, sizeof mfn));
  return mfn;
}

std::string Where(const Posting& p) {
  return "tag " + std::to_string(p.tag) + ", occurrence " + std::to_string(p.occ) + ", count " +
         std::to_string(p.cnt);
}

std::string MfnText(int64_t mfn) { return "mfn " + std::to_string(mfn); }

}  // namespace

// The two passes of CheckIndexAgreement over one read transaction: records
// in MFN order beside the index's keys of each record, then, only when the
// dictionary holds postings the first pass did not account for, the
// dictionary in term order to find them.
class IndexChecker {
 public:
  IndexChecker(const MasterFile& mf, const KeyExtractor& extractor, pft::Environment& env,
               IndexAgreement* out, size_t max_listed)
      : mf_(mf), extractor_(extractor), env_(env), out_(*out), max_listed_(max_listed) {}

  // The shared lock is held until Run returns, so the environment and the table handles copied
  // from it stay valid for both passes.
  Status Run(InvertedFile& file) {
    const detail::Env& lmdb = *file.env_;
    std::shared_lock lock(file.env_->mutex());
    if (!lmdb.damage().ok()) return lmdb.damage();
    terms_ = lmdb.terms();
    records_ = lmdb.records();
    folder_ = lmdb.folder();
    detail::Txn txn(lmdb.env(), false);
    if (txn.rc() != 0) return ReadError(txn.rc());
    txn_ = txn.get();
    Status st = MarkPending();
    if (st.ok()) st = CompareRecords();
    MDB_stat stat{};
    // Statistics are read only after a successful first pass; an earlier error is returned as it
    // is.
    if (int rc = st.ok() ? mdb_stat(txn_, terms_, &stat) : 0; rc != 0) return ReadError(rc);
    if (!st.ok()) return st;
    out_.postings = static_cast<int64_t>(stat.ms_entries);
    // For example, 120 dictionary entries against 118 found sends the second pass to look for the
    // other 2; equal counts skip it.
    if (out_.postings != found_) st = FindStrayPostings();
    return st;
  }

 private:
  // Every disagreement is counted, but only the first max_listed_ keep their text; with zero, they
  // are counted and none are listed.
  void Disagree(std::string line) {
    ++out_.disagreements;
    if (out_.listed.size() < max_listed_) out_.listed.push_back(std::move(line));
  }

  Status ReadError(int rc) const {
    return detail::LmdbStatus(rc, "cannot read the inverted file " + folder_);
  }

  // The set grows on demand up to mfn + 1 bits, and Has reads any MFN past its end as unmarked.
  static void Mark(std::vector<bool>& set, int64_t mfn) {
    if (static_cast<size_t>(mfn) >= set.size()) set.resize(static_cast<size_t>(mfn) + 1);
    set[static_cast<size_t>(mfn)] = true;
  }
  static bool Has(const std::vector<bool>& set, int64_t mfn) {
    return static_cast<size_t>(mfn) < set.size() && set[static_cast<size_t>(mfn)];
  }

  // The pending count is set even when PendingVersions fails, but Run then skips both passes and
  // returns that error.
  Status MarkPending() {
    std::vector<MasterFile::Version> versions;
    Status st = mf_.PendingVersions(&versions);
    for (const auto& [mfn, position] : versions) Mark(pending_, mfn);
    out_.pending = static_cast<int64_t>(versions.size());
    return st;
  }

  // The keys the index keeps for record `mfn`, from the value `v` of its entry.
  Status Decode(uint32_t mfn, const MDB_val& v, std::vector<KeyEntry>* keys) const {
    if (detail::DecodeRecordKeys(View(v), mfn, keys)) return Status::Ok();
    return detail::Damaged(folder_, "the keys of record " + std::to_string(mfn) + " cannot be read");
  }

  // A merge of two MFN-ordered streams: master records from the scanner and entries from the
  // records table.
  Status CompareRecords() {
    detail::Cursor entries(txn_, records_);
    detail::Cursor terms(txn_, terms_);
    if (entries.rc() != 0 || terms.rc() != 0) return ReadError(entries.rc() ? entries.rc() : terms.rc());
    MDB_val k, v;
    int rc = mdb_cursor_get(entries.get(), &k, &v, MDB_FIRST);
    RecordScanner scan(mf_);
    Record record;
    std::vector<KeyEntry> stored;
    // MDB_NOTFOUND keeps the loop going once the entries run out, so the remaining records are
    // still compared against empty lists.
    while (rc == 0 || rc == MDB_NOTFOUND) {
      const bool more = scan.Next(record);
      // Entries of MFNs that hold no record.
      while (rc == 0 && (!more || MfnOf(k) < record.mfn)) {
        if (!Has(pending_, MfnOf(k))) {
          Disagree(MfnText(MfnOf(k)) + ": the index keeps keys of a record that does not exist");
        }
        rc = mdb_cursor_get(entries.get(), &k, &v, MDB_NEXT);
      }
      if (!more) break;
      stored.clear();
      // A record with no entry is compared with an empty stored list.
      if (rc == 0 && MfnOf(k) == record.mfn) {
        if (Status st = Decode(MfnOf(k), v, &stored); !st.ok()) return st;
        rc = mdb_cursor_get(entries.get(), &k, &v, MDB_NEXT);
      }
      if (Status st = CompareRecord(record, stored, terms.get()); !st.ok()) return st;
    }
    if (rc != 0 && rc != MDB_NOTFOUND) return ReadError(rc);
    return scan.status();
  }

  // One record: the index's list of its keys, and each key's posting.
  Status CompareRecord(const Record& record, const std::vector<KeyEntry>& stored,
                       MDB_cursor* terms) {
    // A pending record is neither counted nor compared, and its postings are not counted in
    // found_.
    if (Has(pending_, record.mfn)) return Status::Ok();
    if (!record.deleted()) {
      Mark(active_, record.mfn);
      ++out_.records;
    }
    // Keys are extracted again for every record, deleted ones included, and any mismatch is
    // reported.
    extractor_.Extract(record, env_, &expected_);
    if (expected_ == stored) {
      Mark(agreeing_, record.mfn);
    } else if (record.deleted()) {
      Disagree(MfnText(record.mfn) + ": the index keeps keys of a deleted record");
    } else {
      Disagree(MfnText(record.mfn) + ": the index keeps " + std::to_string(stored.size()) +
               " keys for the record, which gives " + std::to_string(expected_.size()) +
               " others (its next update would leave wrong postings)");
    }
    // Each expected key is looked up as its exact term and encoded posting pair; only hits add to
    // found_, which Run compares with the dictionary size.
    for (const KeyEntry& e : expected_) {
      char posting[detail::kPostingSize];
      detail::EncodePosting(e.posting, posting);
      MDB_val k{e.key.size(), const_cast<char*>(e.key.data())}, v{sizeof posting, posting};
      int rc = mdb_cursor_get(terms, &k, &v, MDB_GET_BOTH);
      if (rc == 0) {
        ++found_;
      } else if (rc == MDB_NOTFOUND) {
        Disagree(MfnText(record.mfn) + ": key \"" + e.key + "\" (" + Where(e.posting) +
                 ") is missing from the dictionary");
      } else {
        return ReadError(rc);
      }
    }
    return Status::Ok();
  }

  // The keys record `mfn` gives: the index's own list when it was found
  // equal to them, else extracted again; the last record asked for is kept.
  Status KeysOf(uint32_t mfn, const std::vector<KeyEntry>** keys) {
    *keys = &cached_;
    // Consecutive postings of one MFN in the same term reuse the cache; cached_mfn_ is reset
    // before reloading so a failed load is not treated as cached.
    if (mfn == cached_mfn_) return Status::Ok();
    cached_mfn_ = 0;
    // For a record marked agreeing, its stored list equals the extracted one, so it is decoded
    // from the index instead of being extracted again.
    if (Has(agreeing_, mfn)) {
      MDB_val k{sizeof mfn, &mfn}, v;
      int rc = mdb_get(txn_, records_, &k, &v);
      if (rc != 0) return ReadError(rc);
      if (Status st = Decode(mfn, v, &cached_); !st.ok()) return st;
    } else {
      Record record;
      if (Status st = mf_.Read(mfn, record); !st.ok()) return st;
      extractor_.Extract(record, env_, &cached_);
    }
    cached_mfn_ = mfn;
    return Status::Ok();
  }

  // Every posting not accounted for by the first pass.
  Status FindStrayPostings() {
    detail::Cursor terms(txn_, terms_);
    if (terms.rc() != 0) return ReadError(terms.rc());
    MDB_val k, v;
    int rc = mdb_cursor_get(terms.get(), &k, &v, MDB_FIRST);
    for (; rc == 0; rc = mdb_cursor_get(terms.get(), &k, &v, MDB_NEXT)) {
      // Every posting must be exactly kPostingSize bytes before it can be decoded.
      if (v.mv_size != detail::kPostingSize) {
        return detail::Damaged(folder_, "a posting of " + std::to_string(v.mv_size) + " bytes");
      }
      const Posting p = detail::DecodePosting(static_cast<const char*>(v.mv_data));
      if (Has(pending_, p.mfn)) continue;
      const std::string term(View(k));
      // A posting of an inactive MFN is reported without reading any keys.
      if (!Has(active_, p.mfn)) {
        Disagree("term \"" + term + "\": a posting of " + MfnText(p.mfn) + " (" + Where(p) +
                 "), a record that is deleted or does not exist");
        continue;
      }
      const std::vector<KeyEntry>* keys = nullptr;
      if (Status st = KeysOf(p.mfn, &keys); !st.ok()) return st;
      // The binary search expects the key list in KeyEntry order.
      if (!std::binary_search(keys->begin(), keys->end(), KeyEntry{term, p})) {
        Disagree("term \"" + term + "\": a posting of " + MfnText(p.mfn) + " (" + Where(p) +
                 ") for a key the record does not give");
      }
    }
    return rc == MDB_NOTFOUND ? Status::Ok() : ReadError(rc);
  }

  const MasterFile& mf_;
  const KeyExtractor& extractor_;
  pft::Environment& env_;
  IndexAgreement& out_;
  size_t max_listed_;
  MDB_txn* txn_ = nullptr;
  MDB_dbi terms_ = 0, records_ = 0;
  std::string folder_;
  // By MFN: records whose update is pending, active records, and records
  // whose keys in the index were found equal to those they give.
  std::vector<bool> pending_, active_, agreeing_;
  // Counts only keys found by exact pair during the first pass.
  int64_t found_ = 0;  // postings of the first pass found in the dictionary
  std::vector<KeyEntry> expected_;
  // Holds the keys of cached_mfn_; the value 0 means nothing is cached.
  std::vector<KeyEntry> cached_;
  uint32_t cached_mfn_ = 0;
};

Status CheckIndexAgreement(const std::string& db_path, const KeyExtractor& extractor,
                           pft::Environment& env, IndexAgreement* out, size_t max_listed) {
  *out = IndexAgreement();
  std::unique_ptr<MasterFile> mf;
  Status st = MasterFile::Open(db_path, OpenMode::kReadOnly, &mf);
  if (!st.ok()) return st;
  // The folder is checked before opening, so a database without an inverted file gets kNoDatabase.
  if (!std::filesystem::is_directory(InvertedFile::FolderFor(db_path))) {
    return Status(StatusCode::kNoDatabase, db_path + ": no inverted file");
  }
  std::unique_ptr<InvertedFile> file;
  st = InvertedFile::Open(db_path, &file);
  if (!st.ok()) return st;
  return IndexChecker(*mf, extractor, env, out, max_listed).Run(*file);
}

}  // namespace isis::index
