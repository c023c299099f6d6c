#include "isis/index/inverted_file.h"

#include <algorithm>
#include <mutex>

#include "common/find_file.h"
#include "isis/index/fst.h"
#include "isis/index/key_fold.h"
#include "isis/index/lmdb_env.h"
#include "isis/index/lmdb_status.h"
#include "isis/index/posting_codec.h"
#include "isis/masterfile/master_file.h"

namespace isis::index {
using detail::Cursor;
using detail::Damaged;
using detail::LmdbStatus;
using detail::Txn;

namespace {

MDB_val Val(std::string_view s) { return {s.size(), const_cast<char*>(s.data())}; }
std::string_view View(const MDB_val& v) { return {static_cast<const char*>(v.mv_data), v.mv_size}; }

Status ReadError(const detail::Env& env, int rc) {
  return LmdbStatus(rc, "cannot read the inverted file " + env.folder());
}

// A read transaction with a cursor on the terms table, under the shared lock
// that keeps a swap away.
class TermsReader {
 public:
  explicit TermsReader(detail::Env& env)
      : env_(env), lock_(env.mutex()), txn_(env.env(), false), cur_(txn_.get(), env.terms()) {}
  Status status() const {
    if (!env_.damage().ok()) return env_.damage();
    if (txn_.rc() != 0) return ReadError(env_, txn_.rc());
    if (cur_.rc() != 0) return ReadError(env_, cur_.rc());
    return Status::Ok();
  }
  MDB_cursor* cursor() const { return cur_.get(); }

 private:
  detail::Env& env_;
  std::shared_lock<std::shared_mutex> lock_;
  Txn txn_;
  Cursor cur_;
};

// A term as stored must be a key MakeKey can give: 1 to 30 bytes.
Status CheckTerm(const detail::Env& env, std::string_view term) {
  if (!term.empty() && term.size() <= kMaxKeyLength) return Status::Ok();
  return Damaged(env.folder(), "a term of " + std::to_string(term.size()) + " bytes");
}

Status BadPosting(const detail::Env& env, std::string_view term, size_t size) {
  return Damaged(env.folder(), "a posting of \"" + std::string(term) + "\" has " +
                                   std::to_string(size) + " bytes instead of " +
                                   std::to_string(detail::kPostingSize));
}

// Calls `fn(const char* posting)` for each posting of the term under `cur`.
template <typename Fn>
Status ForEachPosting(const detail::Env& env, MDB_cursor* cur, Fn&& fn) {
  MDB_val key, data;
  size_t count = 0;
  int rc = mdb_cursor_count(cur, &count);
  // Postings of a term share one size (the table is DUPFIXED): the current
  // one shows it.
  if (rc == 0) rc = mdb_cursor_get(cur, &key, &data, MDB_GET_CURRENT);
  if (rc != 0) return ReadError(env, rc);
  if (data.mv_size != detail::kPostingSize) return BadPosting(env, View(key), data.mv_size);
  if (count == 1) {
    // A lone posting is stored inline, where MDB_GET_MULTIPLE does not look.
    fn(static_cast<const char*>(data.mv_data));
    return Status::Ok();
  }
  rc = mdb_cursor_get(cur, &key, &data, MDB_GET_MULTIPLE);
  while (rc == 0) {
    if (data.mv_size % detail::kPostingSize != 0) return BadPosting(env, View(key), data.mv_size);
    const char* p = static_cast<const char*>(data.mv_data);
    for (size_t i = 0; i < data.mv_size; i += detail::kPostingSize) fn(p + i);
    rc = mdb_cursor_get(cur, &key, &data, MDB_NEXT_MULTIPLE);
  }
  return rc == MDB_NOTFOUND ? Status::Ok() : ReadError(env, rc);
}

// Postings are sorted by MFN: a record's several postings come together.
void AppendMfn(const char* posting, std::vector<uint32_t>* mfns) {
  uint32_t mfn = detail::Get32(posting);
  if (mfns->empty() || mfns->back() != mfn) mfns->push_back(mfn);
}

Status AppendMfns(const detail::Env& env, MDB_cursor* cur, std::vector<uint32_t>* mfns) {
  return ForEachPosting(env, cur, [&](const char* p) { AppendMfn(p, mfns); });
}

// Sets `cur` on the first term at or after `key`, left in `found`; false in
// `*at_end` when there is none.
Status SeekAtOrAfter(const detail::Env& env, MDB_cursor* cur, std::string_view key, MDB_val* found,
                     bool* at_end) {
  MDB_val k = Val(key), data;
  int rc = key.empty() ? mdb_cursor_get(cur, &k, &data, MDB_FIRST)
                       : mdb_cursor_get(cur, &k, &data, MDB_SET_RANGE);
  *at_end = rc == MDB_NOTFOUND;
  if (rc != 0 && rc != MDB_NOTFOUND) return ReadError(env, rc);
  *found = k;
  return *at_end ? Status::Ok() : CheckTerm(env, View(k));
}

// Moves `cur` to the next term; `*at_end` when there is none.
Status NextTerm(const detail::Env& env, MDB_cursor* cur, MDB_val* found, bool* at_end) {
  MDB_val data;
  int rc = mdb_cursor_get(cur, found, &data, MDB_NEXT_NODUP);
  *at_end = rc == MDB_NOTFOUND;
  if (rc != 0 && rc != MDB_NOTFOUND) return ReadError(env, rc);
  return *at_end ? Status::Ok() : CheckTerm(env, View(*found));
}

// Sets `cur` on `term`; `*absent` when the dictionary lacks it.
Status SeekExact(const detail::Env& env, MDB_cursor* cur, std::string_view term, bool* absent) {
  MDB_val k = Val(term), data;
  int rc = mdb_cursor_get(cur, &k, &data, MDB_SET);
  *absent = rc == MDB_NOTFOUND;
  return rc == 0 || *absent ? Status::Ok() : ReadError(env, rc);
}

// Sorts and deduplicates MFNs gathered from several terms: by a bitmap when
// they are many (linear), else by sorting.
void SortUnique(std::vector<uint32_t>* mfns) {
  if (mfns->size() < 4096) {
    std::sort(mfns->begin(), mfns->end());
    mfns->erase(std::unique(mfns->begin(), mfns->end()), mfns->end());
    return;
  }
  uint32_t top = *std::max_element(mfns->begin(), mfns->end());
  std::vector<uint64_t> bits(top / 64 + 1);
  for (uint32_t m : *mfns) bits[m / 64] |= uint64_t{1} << (m % 64);
  mfns->clear();
  for (size_t w = 0; w < bits.size(); ++w) {
    for (uint64_t b = bits[w]; b != 0; b &= b - 1) {
      mfns->push_back(static_cast<uint32_t>(w * 64 + __builtin_ctzll(b)));
    }
  }
}

Status PostingCount(const detail::Env& env, MDB_cursor* cur, int64_t* out) {
  size_t n = 0;
  int rc = mdb_cursor_count(cur, &n);
  *out = static_cast<int64_t>(n);
  return rc == 0 ? Status::Ok() : ReadError(env, rc);
}

// Fills `out` by calling `add(posting)` for each posting of `term` (none
// when the dictionary lacks it), with room reserved for them all; empty on
// an error.
template <typename T, typename Add>
Status ReadTermPostings(detail::Env& env, std::string_view term, std::vector<T>* out, Add&& add) {
  out->clear();
  if (term.empty()) return Status::Ok();
  TermsReader reader(env);
  bool absent = false;
  Status st = reader.status();
  if (st.ok()) st = SeekExact(env, reader.cursor(), term, &absent);
  if (st.ok() && !absent) {
    size_t count = 0;
    if (mdb_cursor_count(reader.cursor(), &count) == 0) out->reserve(count);
    st = ForEachPosting(env, reader.cursor(), add);
  }
  if (!st.ok()) out->clear();
  return st;
}

// The term under `cur` as the answer of a lookup.
Status Answer(const detail::Env& env, MDB_cursor* cur, const MDB_val& found,
              TermRead::Outcome outcome, TermRead* out) {
  out->outcome = outcome;
  out->term.assign(View(found));
  return PostingCount(env, cur, &out->postings);
}

}  // namespace

InvertedFile::~InvertedFile() = default;

std::string InvertedFile::FolderFor(const std::string& db_path) {
  if (auto existing = FindFileAnyCase(db_path + ".ifl")) return *existing;
  if (auto mst = FindFileAnyCase(db_path + ".mst")) return mst->substr(0, mst->size() - 4) + ".ifl";
  return db_path + ".ifl";
}

namespace {

// Whether the index holds no term and no record.
Status HoldsNothing(const detail::Env& env, bool* empty) {
  *empty = false;
  Txn txn(env.env(), false);
  MDB_stat terms{}, records{};
  int rc = txn.rc();
  if (rc == 0) rc = mdb_stat(txn.get(), env.terms(), &terms);
  if (rc == 0) rc = mdb_stat(txn.get(), env.records(), &records);
  if (rc != 0) return LmdbStatus(rc, "cannot read " + env.folder());
  *empty = terms.ms_entries == 0 && records.ms_entries == 0;
  return Status::Ok();
}

}  // namespace

Status InvertedFile::Open(const std::string& db_path, std::unique_ptr<InvertedFile>* out,
                          bool sync) {
  out->reset();
  Status status;
  auto env = detail::Env::Acquire(FolderFor(db_path), sync, &status);
  if (!env) return status;
  std::unique_ptr<InvertedFile> file(new InvertedFile(std::move(env), db_path));
  if (Status st = file->CheckStamp(); !st.ok()) return st;
  *out = std::move(file);
  return Status::Ok();
}

Status InvertedFile::CheckStamp() {
  const uint64_t master = MasterFile::StampOf(db_path_);
  if (master == 0) return Status::Ok();  // unknown: a master file made elsewhere
  std::shared_lock lock(env_->mutex());
  uint64_t own = 0;
  if (Status st = env_->ReadStamp(&own); !st.ok()) return st;
  if (own == master) return Status::Ok();
  bool empty = false;
  if (own == 0 && !env_->read_only()) {
    if (Status st = HoldsNothing(*env_, &empty); !st.ok()) return st;
    if (empty) return env_->WriteStamp(master);  // a new index of this database
  }
  return Status(StatusCode::kIndexError,
                "the inverted file " + folder() + " belongs to another master file");
}

Status InvertedFile::OpenForRebuild(const std::string& db_path,
                                    std::unique_ptr<InvertedFile>* out) {
  out->reset();
  Status status;
  auto env = detail::Env::Acquire(FolderFor(db_path), false, &status, /*allow_damaged=*/true);
  if (!env) return status;
  out->reset(new InvertedFile(std::move(env), db_path));
  return Status::Ok();
}

const std::string& InvertedFile::folder() const { return env_->folder(); }

uint64_t InvertedFile::StampForNewIndex(bool* adopt) const {
  *adopt = false;
  if (const uint64_t stamp = MasterFile::StampOf(db_path_); stamp != 0) return stamp;
  if (!FindFileAnyCase(db_path_ + ".mst")) return 0;
  *adopt = true;
  return NewDatabaseStamp();
}

Status InvertedFile::Clear() {
  std::shared_lock lock(env_->mutex());
  if (!env_->damage().ok()) return env_->damage();
  Txn txn(env_->env(), true);
  int rc = txn.rc();
  if (rc == 0) rc = mdb_drop(txn.get(), env_->terms(), 0);
  if (rc == 0) rc = mdb_drop(txn.get(), env_->records(), 0);
  // Empty, it is a new index of the database as it is now.
  bool adopt = false;
  const uint64_t stamp = StampForNewIndex(&adopt);
  if (rc == 0 && stamp != 0) rc = detail::PutStamp(txn.get(), env_->stamp(), stamp);
  if (rc == 0) rc = txn.Commit();
  if (rc != 0) return LmdbStatus(rc, "cannot empty the inverted file " + folder());
  // A master file that cannot take the stamp (read-only) stays unknown,
  // which every index accepts.
  if (adopt) MasterFile::AdoptStamp(db_path_, stamp).IgnoreError();
  return Status::Ok();
}

namespace {

// The keys record `mfn` was last indexed with (none when it was not), read
// in `txn`.
Status StoredKeys(const detail::Env& env, MDB_txn* txn, uint32_t mfn, std::vector<KeyEntry>* out) {
  out->clear();
  MDB_val k{sizeof mfn, &mfn}, v;
  int rc = mdb_get(txn, env.records(), &k, &v);
  if (rc == MDB_NOTFOUND) return Status::Ok();
  if (rc != 0) return ReadError(env, rc);
  if (!detail::DecodeRecordKeys(View(v), mfn, out)) {
    out->clear();
    return Damaged(env.folder(), "the keys of record " + std::to_string(mfn) + " cannot be read");
  }
  return Status::Ok();
}

}  // namespace

Status InvertedFile::RecordKeys(uint32_t mfn, std::vector<KeyEntry>* out) const {
  out->clear();
  std::shared_lock lock(env_->mutex());
  if (!env_->damage().ok()) return env_->damage();
  Txn txn(env_->env(), false);
  if (txn.rc() != 0) return ReadError(*env_, txn.rc());
  return StoredKeys(*env_, txn.get(), mfn, out);
}

Status InvertedFile::Update(uint32_t mfn, std::vector<KeyEntry> keys) {
  if (mfn == 0) return Status(StatusCode::kInvalidArgument, "MFN 0 cannot be indexed");
  for (KeyEntry& e : keys) e.posting.mfn = mfn;
  std::erase_if(keys,
                [](const KeyEntry& e) { return e.key.empty() || e.key.size() > kMaxKeyLength; });
  Canonicalize(&keys);

  std::shared_lock lock(env_->mutex());
  if (!env_->damage().ok()) return env_->damage();
  Txn txn(env_->env(), true);
  const std::string what = "cannot index record " + std::to_string(mfn) + " in " + folder();
  if (txn.rc() != 0) return LmdbStatus(txn.rc(), what);
  // Without the old keys their postings could not be removed: the update
  // fails rather than leave them behind.
  std::vector<KeyEntry> old;
  if (Status st = StoredKeys(*env_, txn.get(), mfn, &old); !st.ok()) return st;
  // Only the difference is written: a typical edit touches few keys.
  std::vector<KeyEntry> gone, added;
  std::set_difference(old.begin(), old.end(), keys.begin(), keys.end(), std::back_inserter(gone));
  std::set_difference(keys.begin(), keys.end(), old.begin(), old.end(), std::back_inserter(added));
  int rc = 0;
  char buf[detail::kPostingSize];
  for (const KeyEntry& e : gone) {
    if (rc != 0) break;
    detail::EncodePosting(e.posting, buf);
    MDB_val k = Val(e.key), v{sizeof buf, buf};
    rc = mdb_del(txn.get(), env_->terms(), &k, &v);
    if (rc == MDB_NOTFOUND) rc = 0;  // tolerate an index damaged by hand
  }
  for (const KeyEntry& e : added) {
    if (rc != 0) break;
    detail::EncodePosting(e.posting, buf);
    MDB_val k = Val(e.key), v{sizeof buf, buf};
    rc = mdb_put(txn.get(), env_->terms(), &k, &v, MDB_NODUPDATA);
    if (rc == MDB_KEYEXIST) rc = 0;
  }
  MDB_val mk{sizeof mfn, &mfn};
  if (rc == 0) {
    if (keys.empty()) {
      rc = mdb_del(txn.get(), env_->records(), &mk, nullptr);
      if (rc == MDB_NOTFOUND) rc = 0;
    } else {
      std::string bytes = detail::EncodeRecordKeys(keys);
      MDB_val v = Val(bytes);
      rc = mdb_put(txn.get(), env_->records(), &mk, &v, 0);
    }
  }
  if (rc == 0) rc = txn.Commit();
  return rc == 0 ? Status::Ok() : LmdbStatus(rc, what);
}

Status InvertedFile::Read(std::string_view key, TermRead* out) const {
  std::string folded = MakeKey(key);  // before `out` is reset: `key` may be its term
  *out = {};
  TermsReader reader(*env_);
  if (Status st = reader.status(); !st.ok()) return st;
  MDB_val found;
  bool at_end = false;
  if (Status st = SeekAtOrAfter(*env_, reader.cursor(), folded, &found, &at_end); !st.ok())
    return st;
  if (at_end) return Status::Ok();
  auto outcome = View(found) == folded ? TermRead::kFound : TermRead::kAbsent;
  return Answer(*env_, reader.cursor(), found, outcome, out);
}

Status InvertedFile::Next(std::string_view term, TermRead* out) const {
  std::string folded = MakeKey(term);  // before `out` is reset: `term` may be its term
  *out = {};
  TermsReader reader(*env_);
  if (Status st = reader.status(); !st.ok()) return st;
  MDB_val found;
  bool at_end = false;
  Status st = SeekAtOrAfter(*env_, reader.cursor(), folded, &found, &at_end);
  if (st.ok() && !at_end && View(found) == folded) {
    st = NextTerm(*env_, reader.cursor(), &found, &at_end);
  }
  if (!st.ok() || at_end) return st;
  // Terms only increase: a walk that meets a smaller one would go round.
  if (View(found) <= folded) {
    return Damaged(env_->folder(), "the term after \"" + folded + "\" comes before it");
  }
  return Answer(*env_, reader.cursor(), found, TermRead::kFound, out);
}

Status InvertedFile::Postings(std::string_view term, std::vector<Posting>* out) const {
  return ReadTermPostings(*env_, term, out,
                          [&](const char* p) { out->push_back(detail::DecodePosting(p)); });
}

Status InvertedFile::TermMfns(std::string_view term, std::vector<uint32_t>* out) const {
  return ReadTermPostings(*env_, term, out, [&](const char* p) { AppendMfn(p, out); });
}

Status InvertedFile::PrefixMfns(std::string_view root, std::vector<uint32_t>* out) const {
  out->clear();
  TermsReader reader(*env_);
  if (Status st = reader.status(); !st.ok()) return st;
  MDB_val k;
  bool at_end = false;
  Status st = SeekAtOrAfter(*env_, reader.cursor(), root, &k, &at_end);
  size_t terms = 0;
  while (st.ok() && !at_end && View(k).substr(0, root.size()) == root) {
    st = AppendMfns(*env_, reader.cursor(), out);
    ++terms;
    if (st.ok()) st = NextTerm(*env_, reader.cursor(), &k, &at_end);
  }
  if (!st.ok()) {
    out->clear();
    return st;
  }
  if (terms > 1) SortUnique(out);
  return Status::Ok();
}

Status InvertedFile::TermCount(int64_t* out) const {
  *out = 0;
  TermsReader reader(*env_);
  if (Status st = reader.status(); !st.ok()) return st;
  MDB_val k, d;
  int rc = mdb_cursor_get(reader.cursor(), &k, &d, MDB_FIRST);
  for (; rc == 0; rc = mdb_cursor_get(reader.cursor(), &k, &d, MDB_NEXT_NODUP)) ++*out;
  return rc == MDB_NOTFOUND ? Status::Ok() : ReadError(*env_, rc);
}

}  // namespace isis::index
