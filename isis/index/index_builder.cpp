#include "isis/index/index_builder.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <future>
#include <iterator>
#include <mutex>
#include <new>
#include <string_view>
#include <thread>
#include <utility>

#include "isis/index/key_fold.h"
#include "isis/index/lmdb_env.h"
#include "isis/index/lmdb_status.h"
#include "isis/index/posting_codec.h"

namespace isis::index {
namespace detail {

// A record's keys made ready for the dictionary: hashed for the term table
// and encoded for the records table.
struct PreparedKeys {
  std::vector<InlineKeyEntry> keys;  // canonical once prepared, each 1 to kMaxKeyLength bytes
  std::vector<uint64_t> hashes;
  std::string bytes;  // the record's entry in the records table
};

namespace {

// The key's four words, mixed so that the low bits, which place the key in
// the table, depend on every byte.
uint64_t HashKey(const InlineKey& key) {
  uint64_t h = 0x9E3779B97F4A7C15ull;
  for (size_t at = 0; at < key.bytes.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, key.bytes.data() + at, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

// Prepares out->keys, which come in any order, repeats included.
void Prepare(uint32_t mfn, PreparedKeys* out) {
  std::vector<InlineKeyEntry>& keys = out->keys;
  // Sorting a canonical list again costs more than checking it.
  if (std::adjacent_find(keys.begin(), keys.end(), std::greater_equal<>()) != keys.end()) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  }
  out->hashes.clear();
  // The entry is written in place into room for the longest keys, then cut
  // to what was written: one resize per record rather than appends per key.
  out->bytes.clear();
  out->bytes.resize(keys.size() * MaxRecordKeySize(InlineKey::kCapacity));
  char* end = out->bytes.data();
  std::string_view previous;
  for (const InlineKeyEntry& e : keys) {
    out->hashes.push_back(HashKey(e.key));
    end = PutRecordKey(previous, e.key.view(), e.posting(mfn), end);
    previous = e.key.view();
  }
  out->bytes.resize(end - out->bytes.data());
}

}  // namespace
}  // namespace detail

using detail::PreparedKeys;

namespace {

using Packed = std::array<char, detail::kPostingSize>;

// Commit the rebuild file in slices: its size never matters to readers (it
// is invisible until swapped in) but huge transactions spill dirty pages,
// and each page a transaction reaches is looked up in its list of dirty
// pages: the shorter that list, the cheaper every append.
constexpr size_t kRecordsPerCommit = 8'000;
constexpr size_t kPostingsPerCommit = 100'000;
// Records read and cut into keys at a time by Link: few enough that the
// keys one thread cuts are still in the caches when the other adds them.
constexpr size_t kLinkBatch = 256;
// How many keys ahead AddPrepared fetches hash table slots (and half as
// many ahead, the entries the slots lead to).
constexpr size_t kPrefetchAhead = 8;

MDB_val Val(std::string_view s) { return {s.size(), const_cast<char*>(s.data())}; }

// A zero-filled array of trivially copyable values mapped straight from the
// system, on huge pages where it allows them: the rebuild's big arrays are
// filled once, and faulting them in 4 KiB at a time costs more than filling
// them. Throws std::bad_alloc when there is no memory, as new does.
template <typename T>
class MappedArray {
 public:
  MappedArray() = default;
  explicit MappedArray(size_t n) {
    constexpr size_t kHuge = size_t{2} << 20;
    if (n == 0) return;
    bytes_ = (n * sizeof(T) + kHuge - 1) / kHuge * kHuge;
    // Map one huge page more and unmap around an aligned range: huge pages
    // back only aligned ranges.
    size_t mapped = bytes_ + kHuge;
    void* p = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    char* raw = static_cast<char*>(p);
    char* aligned = raw + (kHuge - reinterpret_cast<uintptr_t>(raw) % kHuge) % kHuge;
    char* end = aligned + bytes_;
    if (aligned > raw) munmap(raw, aligned - raw);
    if (raw + mapped > end) munmap(end, raw + mapped - end);
    madvise(aligned, bytes_, MADV_HUGEPAGE);  // advice only: failure changes nothing
    data_ = reinterpret_cast<T*>(aligned);
  }
  ~MappedArray() {
    if (data_) munmap(data_, bytes_);
  }
  MappedArray(MappedArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), bytes_(other.bytes_) {}
  MappedArray& operator=(MappedArray&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(bytes_, other.bytes_);
    return *this;
  }

  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* data() { return data_; }

 private:
  T* data_ = nullptr;
  size_t bytes_ = 0;
};

// Values appended in fixed-size chunks: growing never copies what is stored,
// and memory comes back chunk by chunk while it is read out.
template <typename T>
class ChunkedArray {
 public:
  void push_back(const T& value) {
    if (size_ % kChunk == 0) chunks_.emplace_back(kChunk);
    chunks_.back()[size_++ % kChunk] = value;
  }
  size_t size() const { return size_; }
  const T& operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  // Calls fn(i, value) in order, freeing each chunk once it is done.
  template <typename Fn>
  void Drain(Fn fn) {
    for (size_t c = 0, i = 0; c < chunks_.size(); ++c) {
      size_t n = std::min(kChunk, size_ - c * kChunk);
      for (size_t j = 0; j < n; ++j, ++i) fn(i, chunks_[c][j]);
      chunks_[c] = {};
    }
    chunks_.clear();
    size_ = 0;
  }
  // Calls fn(value) in order.
  template <typename Fn>
  void ForEach(Fn fn) const {
    for (size_t c = 0; c < chunks_.size(); ++c) {
      size_t n = std::min(kChunk, size_ - c * kChunk);
      for (size_t j = 0; j < n; ++j) fn(chunks_[c][j]);
    }
  }

 private:
  static constexpr size_t kChunk = size_t{1} << 20;
  std::vector<MappedArray<T>> chunks_;
  size_t size_ = 0;
};

// One thread kept for a whole Link, given one task at a time: a thread
// started per batch costs its start and begins each time with cold caches.
// A task's exception is thrown again by Wait.
class Worker {
 public:
  Worker() : thread_([this] { Serve(); }) {}
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Runs `task` on the worker; the previous task must have been waited for.
  void Start(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      task_ = std::move(task);
    }
    changed_.notify_all();
  }
  // Waits for the task started last, if any.
  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !task_; });
    if (std::exception_ptr failure = std::exchange(failure_, nullptr)) {
      std::rethrow_exception(failure);
    }
  }

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return stopping_ || task_; });
      if (!task_) return;
      lock.unlock();
      std::exception_ptr failure;
      try {
        task_();
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      failure_ = failure;
      task_ = nullptr;
      changed_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> task_;  // set while a task is pending or running
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::thread thread_;  // last: started once the rest is ready
};

// Writes a rebuild file's committed pages to disk on a thread of its own
// while the rebuild goes on, so that the sync before the swap finds little
// left to write. The first failure is kept for Finish: after a failed
// fdatasync the system may drop the pages and report the next call a
// success.
class BackgroundSync {
 public:
  explicit BackgroundSync(MDB_env* env) : env_(env) {}
  ~BackgroundSync() { Finish(); }
  BackgroundSync(const BackgroundSync&) = delete;
  BackgroundSync& operator=(const BackgroundSync&) = delete;

  // Asks for a sync of what has been committed so far.
  void Request() {
    {
      std::lock_guard lock(mutex_);
      if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
      pending_ = true;
    }
    changed_.notify_all();
  }
  // Stops the thread once it is idle: the error of the first failed sync, or 0.
  int Finish() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    return error_;
  }

 private:
  void Serve() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [&] { return stopping_ || pending_; });
      if (!pending_) return;
      pending_ = false;
      lock.unlock();
      const int rc = mdb_env_sync(env_, 1);
      lock.lock();
      if (error_ == 0) error_ = rc;
    }
  }

  MDB_env* env_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool pending_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::thread thread_;
};

}  // namespace

// The dictionary of a rebuild: terms interned in an arena, found through an
// open-addressing hash table; postings kept in flat arrays in the order
// they come (ascending MFN), tagged with their term's id. Load orders them by
// term with one counting pass, so no posting list is ever sorted or grown.
//
// A slot leads straight to its term's arena entry, which holds the term's
// id and posting count beside its bytes: finding a term that is there
// touches two places in memory, both fetched ahead (see AddPrepared).
class TermTable {
 public:
  TermTable() : slots_(kFirstSlots), slot_count_(kFirstSlots) {}

  // The id of `term` (`hash` is HashKey(term)), counting one more posting of it.
  uint32_t Count(const InlineKey& term, uint64_t hash) {
    uint32_t tag = static_cast<uint32_t>(hash);
    size_t mask = slot_count_ - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
      uint64_t slot = slots_[i];
      if (slot == 0) {
        uint32_t ref = Add(term);
        slots_[i] = (uint64_t{tag} << 32) | (uint64_t{ref} + 1);
        // Three quarters full at most: probes compare the tags in the slots,
        // mostly within one cache line, and a smaller table means less fresh
        // memory to fault in.
        if (refs_.size() * 4 > slot_count_ * 3) Grow();
        return static_cast<uint32_t>(refs_.size() - 1);
      }
      if (static_cast<uint32_t>(slot >> 32) != tag) continue;
      Entry* e = At(static_cast<uint32_t>(slot) - 1);
      if (Holds(e, term)) {
        ++e->postings;
        return e->id;
      }
    }
  }
  // Fetches the slot where the search for `hash` starts.
  void PrefetchSlot(uint64_t hash) const {
    __builtin_prefetch(&slots_[static_cast<uint32_t>(hash) & (slot_count_ - 1)]);
  }
  // Fetches the entry that slot leads to, when it holds the term's tag.
  void PrefetchEntry(uint64_t hash) const {
    uint64_t slot = slots_[static_cast<uint32_t>(hash) & (slot_count_ - 1)];
    if (slot != 0 && static_cast<uint32_t>(slot >> 32) == static_cast<uint32_t>(hash)) {
      __builtin_prefetch(At(static_cast<uint32_t>(slot) - 1));
    }
  }
  std::string_view Name(uint32_t id) const {
    const Entry* e = At(refs_[id]);
    return {Bytes(e), e->length};
  }
  uint32_t Postings(uint32_t id) const { return At(refs_[id])->postings; }
  size_t size() const { return refs_.size(); }

 private:
  // An arena entry, 8-byte aligned, followed by the term's bytes, zero-padded
  // to whole words: a term is compared a word at a time.
  struct Entry {
    uint32_t id;
    uint32_t postings;
    uint32_t length;
    uint32_t unused;
  };
  static size_t Words(size_t length) { return (length + 7) / 8; }
  static char* Bytes(Entry* e) { return reinterpret_cast<char*>(e + 1); }
  static const char* Bytes(const Entry* e) { return reinterpret_cast<const char*>(e + 1); }
  static bool Holds(const Entry* e, const InlineKey& term) {
    if (e->length != term.size()) return false;
    for (size_t i = 0; i < Words(e->length); ++i) {
      uint64_t a, b;
      std::memcpy(&a, Bytes(e) + 8 * i, 8);
      std::memcpy(&b, term.bytes.data() + 8 * i, 8);
      if (a != b) return false;
    }
    return true;
  }
  static constexpr size_t kAlign = 8;
  static constexpr size_t kArenaChunk = size_t{16} << 20;  // a multiple of kAlign

  // Entries are referred to by their offset in the arena over kAlign, so a
  // 32-bit reference spans 32 GiB; an entry never straddles two chunks.
  Entry* At(uint32_t ref) {
    size_t at = size_t{ref} * kAlign;
    return reinterpret_cast<Entry*>(&arena_[at / kArenaChunk][at % kArenaChunk]);
  }
  const Entry* At(uint32_t ref) const { return const_cast<TermTable*>(this)->At(ref); }
  uint32_t Add(const InlineKey& term) {
    const size_t bytes = Words(term.size()) * 8;
    const size_t need = sizeof(Entry) + bytes;
    if (arena_.empty() || arena_used_ + need > kArenaChunk) {
      arena_.emplace_back(kArenaChunk);
      arena_used_ = 0;
    }
    size_t at = (arena_.size() - 1) * kArenaChunk + arena_used_;
    arena_used_ += need;
    auto ref = static_cast<uint32_t>(at / kAlign);
    Entry* e = At(ref);
    e->id = static_cast<uint32_t>(refs_.size());
    e->postings = 1;
    e->length = static_cast<uint32_t>(term.size());
    std::memcpy(Bytes(e), term.bytes.data(), bytes);
    refs_.push_back(ref);
    return ref;
  }
  // Slots keep the low 32 bits of their term's hash, enough to place them
  // again in a table of up to 2^32 slots without hashing the names.
  void Grow() {
    MappedArray<uint64_t> bigger(slot_count_ * 2);
    size_t mask = slot_count_ * 2 - 1;
    for (size_t n = 0; n < slot_count_; ++n) {
      uint64_t slot = slots_[n];
      if (slot == 0) continue;
      size_t i = (slot >> 32) & mask;
      while (bigger[i] != 0) i = (i + 1) & mask;
      bigger[i] = slot;
    }
    slots_ = std::move(bigger);
    slot_count_ *= 2;
  }

  std::vector<MappedArray<char>> arena_;
  size_t arena_used_ = 0;       // bytes used in the last chunk
  std::vector<uint32_t> refs_;  // entry of each term id
  static constexpr size_t kFirstSlots = size_t{1} << 16;
  MappedArray<uint64_t> slots_;  // hash tag << 32 | (entry reference + 1), 0 = empty
  size_t slot_count_;
};

struct IndexBuilder::State {
  MDB_env* out = nullptr;
  MDB_dbi terms = 0, records = 0, stamp = 0;
  MDB_txn* txn = nullptr;
  MDB_cursor* records_cursor = nullptr;  // within txn
  std::unique_ptr<BackgroundSync> syncing;  // of `out`, stopped before it is closed
  size_t records_in_txn = 0;
  uint32_t last_mfn = 0;
  bool exclusive = false;
  bool sorted = false;
  // A stamp the master file lacks, given to it once the new index is in
  // place; 0 for none.
  uint64_t stamp_to_adopt = 0;
  TermTable table;
  // The postings in the order added, each with its term's id; their MFN is
  // kept once for all the postings of a record.
  struct AddedPosting {
    uint16_t tag;
    uint16_t occ;
    uint16_t cnt;
  };
  struct AddedRecord {
    uint32_t mfn;
    uint32_t postings;
  };
  ChunkedArray<uint32_t> term_of;
  ChunkedArray<AddedPosting> postings;
  std::vector<AddedRecord> records_added;
  // Made by Sort: the terms as (first eight bytes of the name as one
  // number, term id), distributed into buckets of ascending name ranges,
  // bucket b at [bucket_start[b], bucket_start[b + 1]); Load sorts each
  // bucket while it writes the ones before. Each term's postings as one run
  // (term id order, starting at `start`), in the order they were added.
  struct NamedTerm {
    uint64_t head;  // NameHead of the name
    uint32_t id;
  };
  MappedArray<NamedTerm> terms_by_name;
  std::vector<size_t> bucket_start;
  MappedArray<uint64_t> start;
  MappedArray<Packed> runs;

  void DistributeTerms();
  void SortBucket(size_t bucket);
  size_t buckets() const { return bucket_start.size() - 1; }
  void ArrangeRuns();

  // Commits and has the pages synced in the background.
  int Commit() {
    if (records_cursor) mdb_cursor_close(records_cursor);
    records_cursor = nullptr;
    int rc = txn ? mdb_txn_commit(txn) : 0;
    txn = nullptr;
    records_in_txn = 0;
    if (rc == 0 && syncing) syncing->Request();
    return rc;
  }
  // Ends the background syncs and syncs what is left: the first failure.
  int Sync() {
    int rc = syncing ? syncing->Finish() : 0;
    syncing.reset();
    return rc != 0 ? rc : mdb_env_sync(out, 1);
  }
  int EnsureTxn() { return txn ? 0 : mdb_txn_begin(out, nullptr, 0, &txn); }
  // Appends a record's entry through a cursor kept for the transaction,
  // which spares each append the search for the last page.
  int AppendRecord(uint32_t mfn, std::string_view bytes) {
    int rc = EnsureTxn();
    if (rc == 0 && !records_cursor) rc = mdb_cursor_open(txn, records, &records_cursor);
    MDB_val k{sizeof mfn, &mfn}, v = Val(bytes);
    if (rc == 0) rc = mdb_cursor_put(records_cursor, &k, &v, MDB_APPEND);
    return rc;
  }
};

IndexBuilder::IndexBuilder(InvertedFile& file) : file_(file) {}

IndexBuilder::~IndexBuilder() { Abandon(); }

void IndexBuilder::Abandon() {
  if (!state_) return;
  if (state_->records_cursor) mdb_cursor_close(state_->records_cursor);
  if (state_->txn) mdb_txn_abort(state_->txn);
  state_->syncing.reset();
  if (state_->out) mdb_env_close(state_->out);
  std::remove(file_.env_->rebuild_path().c_str());
  if (state_->exclusive) file_.env_->ReleaseExclusive();
  state_.reset();
}

Status IndexBuilder::Fail(Status status) {
  if (status.code() != StatusCode::kLocked) Abandon();
  return status;
}

namespace {

Status NoRebuild() { return Status(StatusCode::kLocked, "no rebuild in progress"); }

// Keeps the data file of `env` (if any) alive past the swap and lets it go
// on a thread of its own. The system frees a file's blocks and cached pages
// when its last name and descriptor go, tens of milliseconds per hundred
// megabytes; for the inverted file a rebuild replaces, the swap would
// otherwise spend that on the rebuild's path. An environment opened for a
// rebuild alone has not opened its file: it is opened here, never read.
class DeferredRelease {
 public:
  explicit DeferredRelease(const detail::Env& env) {
    mdb_filehandle_t fd;
    if (env.env() && mdb_env_get_fd(env.env(), &fd) == 0) {
      fd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    } else if (!env.env()) {
      fd_ = open((env.folder() + "/data.mdb").c_str(), O_RDONLY | O_CLOEXEC);
    }
  }
  ~DeferredRelease() {
    if (fd_ >= 0) std::thread([fd = fd_] { close(fd); }).detach();
  }
  DeferredRelease(const DeferredRelease&) = delete;
  DeferredRelease& operator=(const DeferredRelease&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace

Status IndexBuilder::Begin() {
  Abandon();
  postings_ = 0;
  auto state = std::make_unique<State>();
  detail::Env& env = *file_.env_;
  if (env.read_only()) {
    return Fail(Status(StatusCode::kIoError, env.folder() + " is on read-only media"));
  }
  if (!env.TryExclusive()) {
    return Fail(Status(StatusCode::kLocked, "the database is in use by another process"));
  }
  state->exclusive = true;
  state_ = std::move(state);
  // A rebuild interrupted earlier may have left its file behind.
  std::remove(env.rebuild_path().c_str());
  // Nobody else may open the rebuild file, and it is synced once before the swap.
  int rc = detail::OpenEnvFile(env.rebuild_path(), MDB_NOLOCK | MDB_NOSYNC, &state_->out,
                               &state_->terms, &state_->records, &state_->stamp);
  if (rc != 0) return Fail(detail::LmdbStatus(rc, "cannot create " + env.rebuild_path()));
  state_->syncing = std::make_unique<BackgroundSync>(state_->out);
  // The master file's stamp as the rebuild starts: should the database be
  // replaced while its records are read, the new index is refused, not trusted.
  bool adopt = false;
  const uint64_t stamp = file_.StampForNewIndex(&adopt);
  if (adopt) state_->stamp_to_adopt = stamp;
  if (stamp != 0) {
    rc = state_->EnsureTxn();
    if (rc == 0) rc = detail::PutStamp(state_->txn, state_->stamp, stamp);
    if (rc != 0) return Fail(detail::LmdbStatus(rc, "cannot write " + env.rebuild_path()));
  }
  return Status::Ok();
}

Status IndexBuilder::Add(uint32_t mfn, std::vector<KeyEntry> keys) {
  if (!state_) return Fail(NoRebuild());
  PreparedKeys prepared;
  for (const KeyEntry& e : keys) {
    if (e.key.empty() || e.key.size() > kMaxKeyLength) continue;
    InlineKeyEntry& added = prepared.keys.emplace_back();
    added.key.assign(e.key);
    added.tag = e.posting.tag;
    added.occ = e.posting.occ;
    added.cnt = e.posting.cnt;
  }
  detail::Prepare(mfn, &prepared);
  return AddPrepared(mfn, prepared);
}

Status IndexBuilder::AddPrepared(uint32_t mfn, const PreparedKeys& prepared,
                                 const PreparedKeys* next) {
  if (!state_) return Fail(NoRebuild());
  State& s = *state_;
  if (mfn == 0 || mfn <= s.last_mfn || s.sorted) {
    return Fail(
        Status(StatusCode::kInvalidArgument, "record " + std::to_string(mfn) + " out of order"));
  }
  s.last_mfn = mfn;
  if (prepared.keys.empty()) return Status::Ok();

  int rc = s.AppendRecord(mfn, prepared.bytes);
  if (rc == 0 && ++s.records_in_txn >= kRecordsPerCommit) rc = s.Commit();
  if (rc != 0) {
    const std::string& path = file_.env_->rebuild_path();
    return Fail(detail::LmdbWriteStatus(rc, "cannot write " + path, path));
  }

  const size_t n = prepared.keys.size();
  // The hash of the key `ahead` places on, into the next record's keys; null
  // past them.
  auto hash_ahead = [&](size_t ahead) -> const uint64_t* {
    if (ahead < n) return &prepared.hashes[ahead];
    ahead -= n;
    return next && ahead < next->hashes.size() ? &next->hashes[ahead] : nullptr;
  };
  for (size_t i = 0; i < n; ++i) {
    const InlineKeyEntry& e = prepared.keys[i];
    // While this key is counted, the slots of the keys a few places on are
    // fetched, and the entries of the nearer ones, whose slots came earlier.
    if (const uint64_t* h = hash_ahead(i + kPrefetchAhead)) s.table.PrefetchSlot(*h);
    if (const uint64_t* h = hash_ahead(i + kPrefetchAhead / 2)) s.table.PrefetchEntry(*h);
    uint32_t id = s.table.Count(e.key, prepared.hashes[i]);
    s.term_of.push_back(id);
    s.postings.push_back({e.tag, e.occ, e.cnt});
  }
  s.records_added.push_back({mfn, static_cast<uint32_t>(n)});
  postings_ += static_cast<int64_t>(prepared.keys.size());
  return Status::Ok();
}

Status IndexBuilder::Link(const MasterFile& mf, const KeyExtractor& extractor,
                          pft::Environment& env, int64_t from, int64_t to,
                          const std::function<void(int64_t)>& progress) {
  if (!state_) return Fail(NoRebuild());
  struct Batch {
    std::vector<Record> records{kLinkBatch};
    std::vector<PreparedKeys> keys{kLinkBatch};
    size_t size = 0;
    std::atomic<bool> reading = false;        // claimed by a thread to read
    std::atomic<bool> read = false;           // size and records are final
    std::atomic<size_t> next_to_extract = 0;  // records claimed by either thread
  };
  RecordScanner scanner(mf, from, to);
  // The environment serves one thread at a time; records whose keys need no
  // interpreter are cut by both threads at once.
  std::mutex env_mutex;
  bool all_direct = true;
  for (size_t i = 0; i < extractor.lines().size(); ++i) all_direct &= extractor.direct(i);
  // Cuts and prepares the keys of the records of `b` that no thread has
  // claimed yet.
  auto cut_claimed = [&](Batch& b, bool directly) {
    for (size_t i; (i = b.next_to_extract.fetch_add(1)) < b.size;) {
      const Record& record = b.records[i];
      PreparedKeys& keys = b.keys[i];
      if (!directly || !extractor.ExtractUnsortedDirectly(record, &keys.keys)) {
        std::lock_guard lock(env_mutex);
        extractor.ExtractUnsorted(record, env, &keys.keys);
      }
      if (record.mfn <= 0xFFFFFFFFll) detail::Prepare(static_cast<uint32_t>(record.mfn), &keys);
    }
  };
  // Reads batch `b`, unless another thread has taken that on, and cuts the
  // keys of its records that no thread has claimed yet. The scanner is used
  // by one thread at a time.
  auto read_and_cut = [&](Batch& b, bool directly) {
    if (!b.reading.exchange(true)) {
      b.size = 0;
      while (b.size < kLinkBatch && scanner.Next(b.records[b.size])) ++b.size;
      b.read.store(true, std::memory_order_release);
    }
    while (!b.read.load(std::memory_order_acquire)) std::this_thread::yield();
    cut_claimed(b, directly);
  };
  // A pipeline over two batches: the worker reads the next batch and cuts
  // its keys while this thread adds the keys of the current batch, then
  // helps with the next batch (reading it too when the worker has not begun).
  Batch batches[2];
  read_and_cut(batches[0], all_direct);
  Worker worker;
  for (size_t k = 0; batches[k % 2].size > 0; ++k) {
    Batch& now = batches[k % 2];
    Batch& next = batches[(k + 1) % 2];
    next.reading = false;
    next.read = false;
    next.next_to_extract = 0;
    worker.Start([&] { read_and_cut(next, all_direct); });
    for (size_t i = 0; i < now.size; ++i) {
      const Record& record = now.records[i];
      Status st;
      if (record.mfn > 0xFFFFFFFFll) {
        st = Fail(Status(StatusCode::kInvalidArgument, "MFN beyond the index's range"));
      } else {
        st = AddPrepared(static_cast<uint32_t>(record.mfn), now.keys[i],
                         i + 1 < now.size ? &now.keys[i + 1] : nullptr);
      }
      if (!st.ok()) {
        worker.Wait();
        return st;
      }
      if (progress) progress(record.mfn);
    }
    if (all_direct) read_and_cut(next, true);
    worker.Wait();
  }
  if (!scanner.status().ok()) return Fail(scanner.status());
  return Status::Ok();
}

namespace {

// Names compared by their first eight bytes as one number (zero-padded, so
// that its order is the bytes' order), then whole.
uint64_t NameHead(std::string_view name) {
  uint64_t head = 0;
  for (size_t i = 0; i < 8; ++i) {
    head = (head << 8) | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
  }
  return head;
}

// Bucket bounds of the terms' heads: evenly spaced heads of a sorted sample,
// so that buckets come out of similar size. Terms with equal heads always
// share a bucket, so sorting each bucket sorts them all.
std::vector<uint64_t> BucketSplitters(std::vector<uint64_t> sample, size_t buckets) {
  std::sort(sample.begin(), sample.end());
  std::vector<uint64_t> splitters;
  for (size_t b = 1; b < buckets && !sample.empty(); ++b) {
    uint64_t head = sample[b * sample.size() / buckets];
    if (splitters.empty() || head > splitters.back()) splitters.push_back(head);
  }
  return splitters;
}

}  // namespace

// Each term's head is worked out twice rather than kept: the names lie in
// the arena in id order, so reading them again costs less than another array
// the size of the dictionary.
void IndexBuilder::State::DistributeTerms() {
  constexpr size_t kBuckets = 64, kSample = kBuckets * 64;
  const size_t n = table.size();
  auto head_of = [&](uint32_t id) { return NameHead(table.Name(id)); };
  std::vector<uint64_t> sample;
  const size_t step = std::max<size_t>(1, n / kSample);
  for (size_t id = 0; id < n; id += step) sample.push_back(head_of(static_cast<uint32_t>(id)));
  const std::vector<uint64_t> splitters = BucketSplitters(std::move(sample), kBuckets);
  MappedArray<uint8_t> bucket(n);
  bucket_start.assign(splitters.size() + 2, 0);
  for (uint32_t id = 0; id < n; ++id) {
    const uint64_t head = head_of(id);
    bucket[id] = static_cast<uint8_t>(std::upper_bound(splitters.begin(), splitters.end(), head) -
                                      splitters.begin());
    ++bucket_start[bucket[id] + 1];
  }
  for (size_t b = 1; b < bucket_start.size(); ++b) bucket_start[b] += bucket_start[b - 1];
  terms_by_name = MappedArray<NamedTerm>(n);
  std::vector<size_t> next(bucket_start.begin(), bucket_start.end() - 1);
  for (uint32_t id = 0; id < n; ++id) terms_by_name[next[bucket[id]]++] = {head_of(id), id};
}

void IndexBuilder::State::SortBucket(size_t b) {
  std::sort(terms_by_name.data() + bucket_start[b], terms_by_name.data() + bucket_start[b + 1],
            [&](const NamedTerm& x, const NamedTerm& y) {
              if (x.head != y.head) return x.head < y.head;
              return table.Name(x.id) < table.Name(y.id);
            });
}

void IndexBuilder::State::ArrangeRuns() {
  // Counting pass: each term's postings become one contiguous run, keeping
  // the order they were added in (ascending MFN). Runs are laid out by term
  // id, not by name, so that this needs nothing from DistributeTerms.
  // start[id] serves as the place of the term's next posting while they are
  // copied, which leaves it where run id + 1 starts; moved up one place, it
  // holds the start of each run again.
  const size_t n = table.size();
  start = MappedArray<uint64_t>(n + 1);
  for (uint32_t id = 1; id < n; ++id) start[id] = start[id - 1] + table.Postings(id - 1);
  runs = MappedArray<Packed>(postings.size());
  auto record = records_added.begin();
  uint32_t left_in_record = 0;
  postings.Drain([&](size_t i, const AddedPosting& p) {
    while (left_in_record == 0) left_in_record = (record++)->postings;
    --left_in_record;
    detail::EncodePosting({std::prev(record)->mfn, p.tag, p.occ, p.cnt},
                          runs[start[term_of[i]]++].data());
  });
  term_of = {};
  records_added = {};
  for (size_t id = n; id > 0; --id) start[id] = start[id - 1];
  start[0] = 0;
}

Status IndexBuilder::Sort(int64_t* keys) {
  if (!state_) return Fail(NoRebuild());
  State& s = *state_;
  if (!s.sorted) {
    // The two share nothing: the postings are arranged on another thread.
    auto arranging = std::async(std::launch::async, [&s] { s.ArrangeRuns(); });
    s.DistributeTerms();
    arranging.get();
    s.sorted = true;
  }
  if (keys) *keys = static_cast<int64_t>(s.table.size());
  return Status::Ok();
}

Status IndexBuilder::Load(int64_t* keys) {
  if (Status st = Sort(keys); !st.ok()) return st;
  State& s = *state_;
  // Buckets are sorted in order on another thread while this one writes
  // the buckets already sorted.
  std::atomic<size_t> sorted_buckets = 0;
  auto sorting = std::async(std::launch::async, [&s, &sorted_buckets] {
    for (size_t b = 0; b < s.buckets(); ++b) {
      s.SortBucket(b);
      sorted_buckets.store(b + 1);
      sorted_buckets.notify_one();
    }
  });
  int rc = s.Commit();
  MDB_cursor* cur = nullptr;
  size_t in_txn = 0;
  for (size_t b = 0; b < s.buckets() && rc == 0; ++b) {
    for (size_t ready = sorted_buckets.load(); ready <= b; ready = sorted_buckets.load()) {
      sorted_buckets.wait(ready);
    }
    for (size_t r = s.bucket_start[b]; r < s.bucket_start[b + 1] && rc == 0; ++r) {
      if (!cur) {
        rc = s.EnsureTxn();
        if (rc == 0) rc = mdb_cursor_open(s.txn, s.terms, &cur);
        if (rc != 0) break;
      }
      uint32_t id = s.terms_by_name[r].id;
      size_t count = s.table.Postings(id);
      MDB_val k = Val(s.table.Name(id));
      // Several fixed-size postings in one call, appended after the last key;
      // they are in order, so each is appended after the one before as well.
      MDB_val data[2] = {{detail::kPostingSize, s.runs[s.start[id]].data()}, {count, nullptr}};
      rc = mdb_cursor_put(cur, &k, data, MDB_APPEND | MDB_APPENDDUP | MDB_MULTIPLE);
      in_txn += count;
      if (rc == 0 && in_txn >= kPostingsPerCommit) {
        mdb_cursor_close(cur);
        cur = nullptr;
        rc = s.Commit();
        in_txn = 0;
      }
    }
  }
  sorting.wait();
  if (cur) mdb_cursor_close(cur);
  if (rc == 0) rc = s.Commit();
  if (rc == 0) rc = s.Sync();
  if (rc != 0) {
    const std::string& path = file_.env_->rebuild_path();
    return Fail(detail::LmdbWriteStatus(rc, "cannot write " + path, path));
  }
  mdb_env_close(s.out);
  s.out = nullptr;
  {
    DeferredRelease replaced(*file_.env_);
    if (Status st = file_.env_->SwapIn(); !st.ok()) return Fail(st);
  }
  // Under the writers' lock; a master file that cannot take it (read-only)
  // stays unknown, which the new index accepts.
  if (s.stamp_to_adopt != 0) MasterFile::AdoptStamp(file_.db_path_, s.stamp_to_adopt).IgnoreError();
  file_.env_->ReleaseExclusive();
  s.exclusive = false;
  state_.reset();
  return Status::Ok();
}

}  // namespace isis::index
