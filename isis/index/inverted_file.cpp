#include "isis/index/inverted_file.h"

#include <algorithm>
#include <mutex>

#include "common/find_file.h"
#include "isis/index/codes.h"
#include "isis/index/fst.h"
#include "isis/index/key_fold.h"
#include "isis/index/lmdb_env.h"
#include "isis/index/posting_codec.h"

namespace isis::index {
using detail::Cursor;
using detail::Txn;

namespace {

MDB_val Val(std::string_view s) { return {s.size(), const_cast<char*>(s.data())}; }
std::string_view View(const MDB_val& v) { return {static_cast<const char*>(v.mv_data), v.mv_size}; }

// Calls `fn(const char* posting)` for each posting of the term under `cur`.
template <typename Fn>
int ForEachPosting(MDB_cursor* cur, Fn&& fn) {
  MDB_val key, data;
  size_t count = 0;
  int rc = mdb_cursor_count(cur, &count);
  if (rc == 0 && count == 1) {
    // A lone posting is stored inline, where MDB_GET_MULTIPLE does not look.
    rc = mdb_cursor_get(cur, &key, &data, MDB_GET_CURRENT);
    if (rc == 0 && data.mv_size == detail::kPostingSize) fn(static_cast<const char*>(data.mv_data));
    return rc;
  }
  if (rc == 0) rc = mdb_cursor_get(cur, &key, &data, MDB_GET_MULTIPLE);
  while (rc == 0) {
    const char* p = static_cast<const char*>(data.mv_data);
    for (size_t i = 0; i + detail::kPostingSize <= data.mv_size; i += detail::kPostingSize) {
      fn(p + i);
    }
    rc = mdb_cursor_get(cur, &key, &data, MDB_NEXT_MULTIPLE);
  }
  return rc == MDB_NOTFOUND ? 0 : rc;
}

void AppendMfns(MDB_cursor* cur, std::vector<uint32_t>* mfns) {
  ForEachPosting(cur, [&](const char* p) {
    uint32_t mfn = detail::Get32(p);
    if (mfns->empty() || mfns->back() != mfn) mfns->push_back(mfn);
  });
}

// Sets `cur` on the first term at or after `key`; false at the end.
bool SeekAtOrAfter(MDB_cursor* cur, std::string_view key, MDB_val* found) {
  MDB_val k = Val(key), data;
  int rc = key.empty() ? mdb_cursor_get(cur, &k, &data, MDB_FIRST)
                       : mdb_cursor_get(cur, &k, &data, MDB_SET_RANGE);
  *found = k;
  return rc == 0;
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

int PostingCount(MDB_cursor* cur) {
  size_t n = 0;
  mdb_cursor_count(cur, &n);
  return static_cast<int>(std::min<size_t>(n, 0x7FFFFFFF));
}

}  // namespace

InvertedFile::~InvertedFile() = default;

std::string InvertedFile::FolderFor(const std::string& db_path) {
  if (auto existing = FindFileAnyCase(db_path + ".ifl")) return *existing;
  if (auto mst = FindFileAnyCase(db_path + ".mst")) return mst->substr(0, mst->size() - 4) + ".ifl";
  return db_path + ".ifl";
}

std::unique_ptr<InvertedFile> InvertedFile::Open(const std::string& db_path, std::string* error,
                                                 bool sync) {
  auto env = detail::Env::Acquire(FolderFor(db_path), sync, error);
  if (!env) return nullptr;
  return std::unique_ptr<InvertedFile>(new InvertedFile(std::move(env)));
}

const std::string& InvertedFile::folder() const { return env_->folder(); }

int InvertedFile::Fail(int code, const std::string& message) const {
  error_ = message;
  return code;
}

int InvertedFile::Clear() {
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), true);
  int rc = txn.rc();
  if (rc == 0) rc = mdb_drop(txn.get(), env_->terms(), 0);
  if (rc == 0) rc = mdb_drop(txn.get(), env_->records(), 0);
  if (rc == 0) rc = txn.Commit();
  return rc == 0
             ? kOk
             : Fail(kIfError, std::string("cannot empty the inverted file: ") + mdb_strerror(rc));
}

std::vector<KeyEntry> InvertedFile::RecordKeys(uint32_t mfn) const {
  std::vector<KeyEntry> keys;
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), false);
  if (txn.rc() != 0) return keys;
  MDB_val k{sizeof mfn, &mfn}, v;
  if (mdb_get(txn.get(), env_->records(), &k, &v) == 0) {
    detail::DecodeRecordKeys(View(v), mfn, &keys);
  }
  return keys;
}

int InvertedFile::Update(uint32_t mfn, std::vector<KeyEntry> keys) {
  if (mfn == 0) return Fail(kIfError, "MFN 0 cannot be indexed");
  for (KeyEntry& e : keys) e.posting.mfn = mfn;
  std::erase_if(keys,
                [](const KeyEntry& e) { return e.key.empty() || e.key.size() > kMaxKeyLength; });
  Canonicalize(&keys);

  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), true);
  int rc = txn.rc();
  std::vector<KeyEntry> old;
  MDB_val mk{sizeof mfn, &mfn}, mv;
  if (rc == 0) {
    rc = mdb_get(txn.get(), env_->records(), &mk, &mv);
    if (rc == 0) detail::DecodeRecordKeys(View(mv), mfn, &old);
    if (rc == MDB_NOTFOUND) rc = 0;
  }
  // Only the difference is written: a typical edit touches few keys.
  std::vector<KeyEntry> gone, added;
  std::set_difference(old.begin(), old.end(), keys.begin(), keys.end(), std::back_inserter(gone));
  std::set_difference(keys.begin(), keys.end(), old.begin(), old.end(), std::back_inserter(added));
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
  if (rc != 0) {
    return Fail(kIfError, "cannot index record " + std::to_string(mfn) + ": " + mdb_strerror(rc));
  }
  return kOk;
}

TermRead InvertedFile::Read(std::string_view key) const {
  std::string folded = MakeKey(key);
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), false);
  Cursor cur(txn.get(), env_->terms());
  if (txn.rc() != 0 || cur.rc() != 0) return {Fail(kIfError, "cannot read the inverted file"), ""};
  MDB_val found;
  if (!SeekAtOrAfter(cur.get(), folded, &found)) return {kNoTermAfter, ""};
  std::string term(View(found));
  if (term != folded) return {kTermAbsent, std::move(term)};
  return {PostingCount(cur.get()), std::move(term)};
}

TermRead InvertedFile::Next(std::string_view term) const {
  std::string folded = MakeKey(term);
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), false);
  Cursor cur(txn.get(), env_->terms());
  if (txn.rc() != 0 || cur.rc() != 0) return {Fail(kIfError, "cannot read the inverted file"), ""};
  MDB_val found, data;
  if (!SeekAtOrAfter(cur.get(), folded, &found)) return {kNoTermAfter, ""};
  if (View(found) == folded && mdb_cursor_get(cur.get(), &found, &data, MDB_NEXT_NODUP) != 0) {
    return {kNoTermAfter, ""};
  }
  return {PostingCount(cur.get()), std::string(View(found))};
}

std::vector<Posting> InvertedFile::Postings(std::string_view term) const {
  std::vector<Posting> out;
  if (term.empty()) return out;
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), false);
  Cursor cur(txn.get(), env_->terms());
  MDB_val k = Val(term), data;
  if (txn.rc() != 0 || cur.rc() != 0 || mdb_cursor_get(cur.get(), &k, &data, MDB_SET) != 0)
    return out;
  out.reserve(PostingCount(cur.get()));
  ForEachPosting(cur.get(), [&](const char* p) { out.push_back(detail::DecodePosting(p)); });
  return out;
}

std::vector<uint32_t> InvertedFile::TermMfns(std::string_view term) const {
  std::vector<uint32_t> mfns;
  if (term.empty()) return mfns;
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), false);
  Cursor cur(txn.get(), env_->terms());
  MDB_val k = Val(term), data;
  if (txn.rc() != 0 || cur.rc() != 0 || mdb_cursor_get(cur.get(), &k, &data, MDB_SET) != 0) {
    return mfns;
  }
  mfns.reserve(PostingCount(cur.get()));
  AppendMfns(cur.get(), &mfns);
  return mfns;
}

std::vector<uint32_t> InvertedFile::PrefixMfns(std::string_view root) const {
  std::vector<uint32_t> mfns;
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), false);
  Cursor cur(txn.get(), env_->terms());
  if (txn.rc() != 0 || cur.rc() != 0) return mfns;
  MDB_val k, data;
  bool more = SeekAtOrAfter(cur.get(), root, &k);
  size_t terms = 0;
  while (more && View(k).substr(0, root.size()) == root) {
    AppendMfns(cur.get(), &mfns);
    ++terms;
    more = mdb_cursor_get(cur.get(), &k, &data, MDB_NEXT_NODUP) == 0;
  }
  if (terms > 1) SortUnique(&mfns);
  return mfns;
}

int64_t InvertedFile::TermCount() const {
  std::shared_lock lock(env_->mutex());
  Txn txn(env_->env(), false);
  Cursor cur(txn.get(), env_->terms());
  if (txn.rc() != 0 || cur.rc() != 0) return 0;
  int64_t n = 0;
  MDB_val k, d;
  for (int rc = mdb_cursor_get(cur.get(), &k, &d, MDB_FIRST); rc == 0;
       rc = mdb_cursor_get(cur.get(), &k, &d, MDB_NEXT_NODUP)) {
    ++n;
  }
  return n;
}

}  // namespace isis::index
