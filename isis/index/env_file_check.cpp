#include "isis/index/env_file_check.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "isis/index/lmdb_status.h"
#include "isis/masterfile/file_io.h"

namespace isis::index::detail {
namespace {

// LMDB's data file, as the library in use (64-bit page numbers) writes it.
// A page starts with its header; a meta page holds the meta record after it.
constexpr size_t kPageHeader = 16;       // number, pad, flags, lower, upper
constexpr size_t kPadAt = 8;             // leaf2 pages: the size of each key
constexpr size_t kFlagsAt = 10;          //
constexpr size_t kLowerAt = 12;          // end of the node offsets
constexpr size_t kUpperAt = 14;          // start of the nodes
constexpr size_t kOverflowCountAt = 12;  // overflow pages: pages in the run
constexpr uint16_t kBranch = 0x01, kLeaf = 0x02, kOverflow = 0x04, kLeaf2 = 0x20, kSubPage = 0x40;

constexpr size_t kMagicAt = 16;  // meta record fields, from the page start
constexpr size_t kVersionAt = 20;
constexpr size_t kFreeDbAt = 40;  // its pad field holds the page size
constexpr size_t kMainDbAt = 88;
constexpr size_t kLastPageAt = 136;
constexpr size_t kTxnIdAt = 144;
constexpr uint32_t kMagic = 0xBEEFC0DE;
constexpr uint32_t kVersion = 1;

// A table's record (MDB_db): in the meta record and in a node's data.
constexpr size_t kDbSize = 48;
constexpr size_t kDbFlagsAt = 4, kDbDepthAt = 6, kDbRootAt = 40;
constexpr uint16_t kIntegerKey = 0x08, kIntegerDup = 0x20;
constexpr uint64_t kNoPage = ~uint64_t{0};
constexpr unsigned kMaxDepth = 32;  // far beyond any file's: 2^32 pages need 16 levels

// A node: data size (leaf) or child page (branch, with the flags as bits 32-47).
constexpr size_t kNodeHeader = 8;
constexpr uint16_t kBigData = 0x01, kSubData = 0x02, kDupData = 0x04;

template <typename T>
T Get(const unsigned char* p, size_t at) {
  T v;
  std::memcpy(&v, p + at, sizeof v);
  return v;
}

struct Meta {
  uint64_t page_size = 0;
  uint64_t last_page = 0;
  uint64_t txn = 0;
  const unsigned char* main_db = nullptr;
  const unsigned char* free_db = nullptr;
};

// A read-only map of the whole file as it is now.
class FileMap {
 public:
  ~FileMap() {
    if (data_) munmap(data_, size_);
  }
  // Errno on failure; 0 for an empty file too (data() null).
  // `populate`: read every page in now.
  int Map(int fd, bool populate) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return errno;
    size_ = static_cast<size_t>(st.st_size);
    if (size_ == 0) return 0;
    // A walk reads every page: faulting them in one at a time costs more
    // than the walk itself.
    void* p = mmap(nullptr, size_, PROT_READ, MAP_SHARED | (populate ? MAP_POPULATE : 0), fd, 0);
    if (p == MAP_FAILED) return errno;
    data_ = static_cast<unsigned char*>(p);
    return 0;
  }
  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

// Reads the meta page at `at`; empty string when sound, else the fault.
std::string ReadMeta(const FileMap& map, size_t at, Meta* meta) {
  if (map.size() < at + kTxnIdAt + 8) return "the file ends inside its header";
  const unsigned char* p = map.data() + at;
  if (Get<uint32_t>(p, kMagicAt) != kMagic) return "a header page is not LMDB's";
  if (Get<uint32_t>(p, kVersionAt) != kVersion) return "a header page has an unknown version";
  meta->page_size = Get<uint32_t>(p, kFreeDbAt);
  meta->last_page = Get<uint64_t>(p, kLastPageAt);
  meta->txn = Get<uint64_t>(p, kTxnIdAt);
  meta->main_db = p + kMainDbAt;
  meta->free_db = p + kFreeDbAt;
  if (meta->page_size < 512 || meta->page_size > 65536 ||
      (meta->page_size & (meta->page_size - 1)) != 0) {
    return "a header page gives a page size of " + std::to_string(meta->page_size);
  }
  return {};
}

// The newer of the two meta pages, which LMDB opens; empty when both are sound.
std::string PickMeta(const FileMap& map, Meta* meta) {
  Meta first, second;
  if (std::string fault = ReadMeta(map, 0, &first); !fault.empty()) return fault;
  if (std::string fault = ReadMeta(map, first.page_size, &second); !fault.empty()) return fault;
  *meta = first.txn >= second.txn ? first : second;
  if (meta->last_page < 1 || map.size() / meta->page_size < meta->last_page + 1) {
    return "the file (" + std::to_string(map.size()) + " bytes) ends before its last page " +
           std::to_string(meta->last_page);
  }
  return {};
}

// Walks every tree reached from a meta page, checking each page once.
class TreeWalk {
 public:
  TreeWalk(const FileMap& map, const Meta& meta)
      : map_(map), meta_(meta), seen_(meta.last_page + 1) {}

  std::string Run() {
    // The table of free pages is keyed by transaction ids, whatever its record says.
    if (!Table(meta_.free_db, "free pages", kIntegerKey) || !Table(meta_.main_db, "tables")) {
      return fault_;
    }
    return {};
  }

 private:
  bool Fail(std::string fault) {
    if (fault_.empty()) fault_ = std::move(fault);
    return false;
  }
  std::string At(uint64_t page) { return "page " + std::to_string(page) + ": "; }

  // A table given by its record `db`.
  bool Table(const unsigned char* db, const char* what, uint16_t extra_flags = 0) {
    uint64_t root = Get<uint64_t>(db, kDbRootAt);
    if (root == kNoPage) return true;
    unsigned depth = Get<uint16_t>(db, kDbDepthAt);
    if (depth == 0 || depth > kMaxDepth) {
      return Fail(std::string("the table of ") + what + " has a depth of " + std::to_string(depth));
    }
    // Tables nest three deep at most: the table of tables, a named table, and
    // the values of one of its keys. A deeper one is damage, and would
    // otherwise nest the walk as deep as the file has pages.
    if (nesting_ == kMaxNesting)
      return Fail(std::string("the table of ") + what + " nests too deep");
    ++nesting_;
    bool sound = Page(root, 1, depth, Get<uint16_t>(db, kDbFlagsAt) | extra_flags);
    --nesting_;
    return sound;
  }

  // Claims `count` pages from `page`: in the file, not the header, not yet seen.
  bool Claim(uint64_t page, uint64_t count) {
    if (page < 2 || count == 0 || page > meta_.last_page || count > meta_.last_page - page + 1) {
      return Fail(At(page) + "beyond the file's pages");
    }
    for (uint64_t p = page; p < page + count; ++p) {
      if (seen_[p]) return Fail(At(p) + "reached twice");
      seen_[p] = true;
    }
    return true;
  }

  const unsigned char* PageData(uint64_t page) { return map_.data() + page * meta_.page_size; }

  bool Page(uint64_t page, unsigned level, unsigned depth, uint16_t db_flags) {
    if (!Claim(page, 1)) return false;
    const unsigned char* p = PageData(page);
    if (Get<uint64_t>(p, 0) != page) {
      return Fail(At(page) + "holds page " + std::to_string(Get<uint64_t>(p, 0)));
    }
    uint16_t flags = Get<uint16_t>(p, kFlagsAt);
    bool leaf = level == depth;
    if (leaf ? !(flags & kLeaf) : !(flags & kBranch)) {
      return Fail(At(page) + (leaf ? "not a leaf" : "not a branch"));
    }
    return Nodes(page, p, meta_.page_size, leaf, flags, level, depth, db_flags);
  }

  // The nodes of the page (or sub-page) at `p`, `size` bytes long.
  bool Nodes(uint64_t page, const unsigned char* p, size_t size, bool leaf, uint16_t flags,
             unsigned level, unsigned depth, uint16_t db_flags) {
    size_t lower = Get<uint16_t>(p, kLowerAt), upper = Get<uint16_t>(p, kUpperAt);
    if (lower < kPageHeader || lower > upper || upper > size || (lower - kPageHeader) % 2 != 0) {
      return Fail(At(page) + "bounds out of place");
    }
    size_t count = (lower - kPageHeader) / 2;
    if (count == 0) return Fail(At(page) + "empty");
    bool integer = db_flags & kIntegerKey;
    if (flags & kLeaf2) {
      // Fixed-size values (postings) in a run: only their place is checked,
      // which is what reading them needs; their order costs a comparison each.
      size_t width = Get<uint16_t>(p, kPadAt);
      if (width == 0 || kPageHeader + count * width > size) {
        return Fail(At(page) + "fixed-size keys out of place");
      }
      return true;
    }
    std::string_view previous;
    for (size_t i = 0; i < count; ++i) {
      size_t at = Get<uint16_t>(p, kPageHeader + 2 * i);
      if (at < upper || at + kNodeHeader > size) return Fail(At(page) + "a node out of place");
      const unsigned char* node = p + at;
      size_t key_size = Get<uint16_t>(node, 6);
      if (at + kNodeHeader + key_size > size) return Fail(At(page) + "a key out of place");
      std::string_view key(reinterpret_cast<const char*>(node + kNodeHeader), key_size);
      // A branch's first key is empty: every key below the second goes there.
      if (i > (leaf ? 0 : 1) && !Ordered(previous, key, integer)) {
        return Fail(At(page) + "keys out of order");
      }
      previous = key;
      bool sound = leaf ? Leaf(page, node, at, size, db_flags)
                        : Page(Get<uint16_t>(node, 0) | uint64_t{Get<uint16_t>(node, 2)} << 16 |
                                   uint64_t{Get<uint16_t>(node, 4)} << 32,
                               level + 1, depth, db_flags);
      if (!sound) return false;
    }
    return true;
  }

  bool Leaf(uint64_t page, const unsigned char* node, size_t at, size_t size, uint16_t db_flags) {
    uint16_t node_flags = Get<uint16_t>(node, 4);
    size_t data_size = Get<uint16_t>(node, 0) | size_t{Get<uint16_t>(node, 2)} << 16;
    size_t data_at = at + kNodeHeader + Get<uint16_t>(node, 6);
    const unsigned char* data = node + kNodeHeader + Get<uint16_t>(node, 6);
    if (node_flags & kBigData) {
      if (data_at + 8 > size) return Fail(At(page) + "a value out of place");
      return Overflow(Get<uint64_t>(data, 0), data_size);
    }
    if (data_at + data_size > size) return Fail(At(page) + "a value out of place");
    if (node_flags & kSubData) {
      if (data_size != kDbSize) return Fail(At(page) + "a table record of the wrong size");
      return Table(data, "a key's values");
    }
    if (node_flags & kDupData) {
      uint16_t flags = data_size >= kPageHeader ? Get<uint16_t>(data, kFlagsAt) : 0;
      if (!(flags & kSubPage) || !(flags & kLeaf)) return Fail(At(page) + "a key's values damaged");
      uint16_t dup_flags = (db_flags & kIntegerDup) ? kIntegerKey : 0;
      return Nodes(page, data, data_size, true, flags, 1, 1, dup_flags);
    }
    return true;
  }

  bool Overflow(uint64_t page, size_t data_size) {
    if (page < 2 || page > meta_.last_page) return Fail(At(page) + "beyond the file's pages");
    const unsigned char* p = PageData(page);
    uint32_t count = Get<uint32_t>(p, kOverflowCountAt);
    if (Get<uint64_t>(p, 0) != page || !(Get<uint16_t>(p, kFlagsAt) & kOverflow)) {
      return Fail(At(page) + "not the start of a long value");
    }
    if (data_size + kPageHeader > uint64_t{count} * meta_.page_size) {
      return Fail(At(page) + "a long value longer than its pages");
    }
    return Claim(page, count);
  }

  // Strictly increasing, as the table compares its keys.
  static bool Ordered(std::string_view a, std::string_view b, bool integer) {
    if (!integer) return a < b;
    if (a.size() != b.size() || (a.size() != 4 && a.size() != 8)) return false;
    uint64_t x = 0, y = 0;
    std::memcpy(&x, a.data(), a.size());
    std::memcpy(&y, b.data(), b.size());
    return x < y;
  }

  const FileMap& map_;
  const Meta& meta_;
  std::vector<bool> seen_;
  static constexpr unsigned kMaxNesting = 3;
  unsigned nesting_ = 0;
  std::string fault_;
};

// The fault found in one snapshot of the file. `txn` receives the id of
// the commit whose trees were walked (0 when the fault lies before them).
std::string CheckOnce(int fd, EnvFileCheck depth, uint64_t* txn, int* error) {
  *txn = 0;
  FileMap map;
  *error = map.Map(fd, depth == EnvFileCheck::kStructure);
  if (*error != 0 || map.size() == 0) return {};
  Meta meta;
  std::string fault = PickMeta(map, &meta);
  if (!fault.empty() || depth == EnvFileCheck::kLength) return fault;
  *txn = meta.txn;
  return TreeWalk(map, meta).Run();
}

// The id of the newest commit in the file now (0 when unreadable).
uint64_t NewestTxn(int fd) {
  FileMap map;
  Meta meta;
  if (map.Map(fd, false) != 0 || map.size() == 0 || !PickMeta(map, &meta).empty()) return 0;
  return meta.txn;
}

}  // namespace

Status CheckEnvFile(const std::string& path, const std::string& folder, EnvFileCheck depth) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return errno == ENOENT ? Status::Ok() : SystemError("cannot open", path, errno);
  }
  std::string fault;
  int error = 0;
  // Another process may commit during the walk and reuse pages of the
  // snapshot walked: a fault then counts only if the snapshot is still the
  // newest one.
  for (uint64_t walked = 0;;) {
    fault = CheckOnce(fd, depth, &walked, &error);
    if (error != 0 || fault.empty() || walked == 0 || NewestTxn(fd) == walked) break;
  }
  close(fd);
  if (error != 0) return SystemError("cannot read", path, error);
  return fault.empty() ? Status::Ok() : Damaged(folder, fault);
}

}  // namespace isis::index::detail
