#include "isis/index/index_builder.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <unordered_map>

#include "isis/index/codes.h"
#include "isis/index/key_fold.h"
#include "isis/index/lmdb_env.h"
#include "isis/index/posting_codec.h"

namespace isis::index {
namespace {

using Packed = std::array<char, detail::kPostingSize>;

// Commit the rebuild file in slices: its size never matters to readers (it
// is invisible until swapped in) but huge transactions spill dirty pages.
constexpr size_t kRecordsPerCommit = 50'000;
constexpr size_t kPostingsPerCommit = 4'000'000;

MDB_val Val(std::string_view s) { return {s.size(), const_cast<char*>(s.data())}; }

}  // namespace

struct IndexBuilder::State {
  MDB_env* out = nullptr;
  MDB_dbi terms = 0, records = 0;
  MDB_txn* txn = nullptr;
  size_t records_in_txn = 0;
  uint32_t last_mfn = 0;
  bool exclusive = false;
  bool sorted = false;
  std::unordered_map<std::string, uint32_t> ids;
  std::vector<const std::string*> names;   // by id, pointing into `ids`
  std::vector<std::vector<Packed>> lists;  // by id, in MFN order
  std::vector<uint32_t> order;             // ids sorted by name

  int Commit() {
    int rc = txn ? mdb_txn_commit(txn) : 0;
    txn = nullptr;
    records_in_txn = 0;
    return rc;
  }
  int EnsureTxn() { return txn ? 0 : mdb_txn_begin(out, nullptr, 0, &txn); }
};

IndexBuilder::IndexBuilder(InvertedFile& file) : file_(file) {}

IndexBuilder::~IndexBuilder() { Abandon(); }

void IndexBuilder::Abandon() {
  if (!state_) return;
  if (state_->txn) mdb_txn_abort(state_->txn);
  if (state_->out) mdb_env_close(state_->out);
  std::remove(file_.env_->rebuild_path().c_str());
  if (state_->exclusive) file_.env_->ReleaseExclusive();
  state_.reset();
}

int64_t IndexBuilder::Fail(int64_t code, const std::string& message) {
  error_ = message;
  if (code != kLocked) Abandon();
  return code;
}

int IndexBuilder::Begin() {
  Abandon();
  postings_ = 0;
  auto state = std::make_unique<State>();
  detail::Env& env = *file_.env_;
  if (!env.TryExclusive()) {
    return static_cast<int>(Fail(kLocked, "the database is in use by another process"));
  }
  state->exclusive = true;
  state_ = std::move(state);
  // A rebuild interrupted earlier may have left its file behind.
  std::remove(env.rebuild_path().c_str());
  // Nobody else may open the rebuild file, and it is synced once before the swap.
  int rc = detail::OpenEnvFile(env.rebuild_path(), MDB_NOLOCK | MDB_NOSYNC, &state_->out,
                               &state_->terms, &state_->records);
  if (rc != 0) {
    return static_cast<int>(
        Fail(kIfError, "cannot create " + env.rebuild_path() + ": " + mdb_strerror(rc)));
  }
  return kOk;
}

int IndexBuilder::Add(uint32_t mfn, std::vector<KeyEntry> keys) {
  if (!state_) return static_cast<int>(Fail(kLocked, "no rebuild in progress"));
  State& s = *state_;
  if (mfn == 0 || mfn <= s.last_mfn || s.sorted) {
    return static_cast<int>(Fail(kIfError, "record " + std::to_string(mfn) + " out of order"));
  }
  s.last_mfn = mfn;
  for (KeyEntry& e : keys) e.posting.mfn = mfn;
  std::erase_if(keys,
                [](const KeyEntry& e) { return e.key.empty() || e.key.size() > kMaxKeyLength; });
  Canonicalize(&keys);
  if (keys.empty()) return kOk;

  std::string bytes = detail::EncodeRecordKeys(keys);
  int rc = s.EnsureTxn();
  MDB_val k{sizeof mfn, &mfn}, v = Val(bytes);
  if (rc == 0) rc = mdb_put(s.txn, s.records, &k, &v, MDB_APPEND);
  if (rc == 0 && ++s.records_in_txn >= kRecordsPerCommit) rc = s.Commit();
  if (rc != 0)
    return static_cast<int>(Fail(kIfError, std::string("cannot write: ") + mdb_strerror(rc)));

  for (KeyEntry& e : keys) {
    auto [it, inserted] =
        s.ids.try_emplace(std::move(e.key), static_cast<uint32_t>(s.names.size()));
    if (inserted) {
      s.names.push_back(&it->first);
      s.lists.emplace_back();
    }
    Packed p;
    detail::EncodePosting(e.posting, p.data());
    s.lists[it->second].push_back(p);
  }
  postings_ += static_cast<int64_t>(keys.size());
  return kOk;
}

int64_t IndexBuilder::Link(const MasterFile& mf, const KeyExtractor& extractor,
                           pft::Environment& env, int64_t from, int64_t to,
                           const std::function<void(int64_t)>& progress) {
  if (!state_) return Fail(kLocked, "no rebuild in progress");
  RecordScanner scanner(mf, from, to);
  Record record;
  while (scanner.Next(record)) {
    if (record.mfn > 0xFFFFFFFFll) return Fail(kIfError, "MFN beyond the index's range");
    int rc = Add(static_cast<uint32_t>(record.mfn), extractor.Extract(record, env));
    if (rc != kOk) return rc;
    if (progress) progress(record.mfn);
  }
  if (!scanner.status().ok()) return Fail(kIfError, scanner.status().ToString());
  return postings_;
}

int64_t IndexBuilder::Sort() {
  if (!state_) return Fail(kLocked, "no rebuild in progress");
  State& s = *state_;
  if (!s.sorted) {
    s.order.resize(s.names.size());
    for (uint32_t i = 0; i < s.order.size(); ++i) s.order[i] = i;
    std::sort(s.order.begin(), s.order.end(),
              [&](uint32_t a, uint32_t b) { return *s.names[a] < *s.names[b]; });
    s.sorted = true;
  }
  return static_cast<int64_t>(s.order.size());
}

int64_t IndexBuilder::Load() {
  int64_t keys = Sort();
  if (keys < 0) return keys;
  State& s = *state_;
  int rc = s.Commit();
  size_t in_txn = 0;
  for (uint32_t id : s.order) {
    if (rc != 0) break;
    rc = s.EnsureTxn();
    MDB_cursor* cur = nullptr;
    if (rc == 0) rc = mdb_cursor_open(s.txn, s.terms, &cur);
    if (rc != 0) break;
    std::vector<Packed>& list = s.lists[id];
    MDB_val k = Val(*s.names[id]);
    // Several fixed-size postings in one call, appended after the last key.
    MDB_val data[2] = {{detail::kPostingSize, list.data()}, {list.size(), nullptr}};
    rc = mdb_cursor_put(cur, &k, data, MDB_APPEND | MDB_MULTIPLE);
    mdb_cursor_close(cur);
    in_txn += list.size();
    std::vector<Packed>().swap(list);
    if (rc == 0 && in_txn >= kPostingsPerCommit) {
      rc = s.Commit();
      in_txn = 0;
    }
  }
  if (rc == 0) rc = s.Commit();
  if (rc == 0) rc = mdb_env_sync(s.out, 1);
  if (rc != 0)
    return Fail(kIfError, std::string("cannot write the new inverted file: ") + mdb_strerror(rc));
  mdb_env_close(s.out);
  s.out = nullptr;
  std::string message;
  if (!file_.env_->SwapIn(&message)) return Fail(kIfError, message);
  file_.env_->ReleaseExclusive();
  s.exclusive = false;
  state_.reset();
  return keys;
}

}  // namespace isis::index
