// The cost of the checks an inverted file's data file gets when it is opened
// (its length, and the structure of every page of its trees), beside the time
// LMDB takes to open it without them. The index is built once from synthetic
// keys (20 a record: 12 words from a vocabulary of 200,000 and 8 of the
// record's own) into QUILLOR_BENCH_DIR (default /tmp/quillor-bench-open) and
// reused; QUILLOR_BENCH_RECORDS sets the record count (default 1,000,000).
// Times are the median of several opens with the file in the system's cache.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "isis/index/env_file_check.h"
#include "isis/index/index_builder.h"
#include "isis/index/inverted_file.h"
#include "isis/index/lmdb_env.h"

namespace {

namespace fs = std::filesystem;
namespace ix = isis::index;
using Clock = std::chrono::steady_clock;

int64_t RecordCount() {
  const char* n = std::getenv("QUILLOR_BENCH_RECORDS");
  return n ? std::max<int64_t>(1000, std::atoll(n)) : 1'000'000;
}

std::string DbPath() {
  const char* d = std::getenv("QUILLOR_BENCH_DIR");
  std::string folder = d ? d : "/tmp/quillor-bench-open";
  fs::create_directories(folder);
  return folder + "/keys" + std::to_string(RecordCount());
}

std::vector<ix::KeyEntry> KeysOf(uint32_t mfn) {
  std::vector<ix::KeyEntry> keys;
  uint16_t cnt = 0;
  for (uint32_t i = 0; i < 12; ++i) {
    uint32_t word = (mfn * 2654435761u + i * 40503u) % 200'000;
    keys.push_back({"WORD" + std::to_string(word), {0, 1, 1, ++cnt}});
  }
  for (uint32_t i = 0; i < 8; ++i) {
    keys.push_back({"R" + std::to_string(mfn) + "K" + std::to_string(i), {0, 2, 1, ++cnt}});
  }
  return keys;
}

bool EnsureIndex(const std::string& db) {
  const std::string done = ix::InvertedFile::FolderFor(db) + "/complete";
  if (fs::exists(done)) return true;
  std::unique_ptr<ix::InvertedFile> file;
  if (!ix::InvertedFile::OpenForRebuild(db, &file).ok()) return false;
  ix::IndexBuilder builder(*file);
  if (!builder.Begin().ok()) return false;
  for (uint32_t mfn = 1; mfn <= RecordCount(); ++mfn) {
    if (!builder.Add(mfn, KeysOf(mfn)).ok()) return false;
  }
  if (!builder.Load().ok()) return false;
  std::fclose(std::fopen(done.c_str(), "w"));
  return true;
}

double MedianMs(const std::function<bool()>& run) {
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    auto start = Clock::now();
    if (!run()) return -1;
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main() {
  const std::string db = DbPath();
  const std::string folder = ix::InvertedFile::FolderFor(db);
  const std::string data = folder + "/data.mdb";
  std::printf("records: %lld, keys a record: 20, building the index once...\n",
              static_cast<long long>(RecordCount()));
  if (!EnsureIndex(db)) {
    std::fprintf(stderr, "cannot build the index in %s\n", folder.c_str());
    return 1;
  }
  std::printf("data file: %s, %.1f MB\n", data.c_str(), fs::file_size(data) / 1e6);
  auto open_lmdb = [&] {
    MDB_env* env = nullptr;
    MDB_dbi terms = 0, records = 0, stamp = 0;
    int rc = ix::detail::OpenEnvFile(data, MDB_NOTLS | MDB_RDONLY, &env, &terms, &records, &stamp);
    if (env) mdb_env_close(env);
    return rc == 0;
  };
  auto check = [&](ix::detail::EnvFileCheck depth) {
    return [&, depth] { return ix::detail::CheckEnvFile(data, folder, depth).ok(); };
  };
  auto open_file = [&] {
    std::unique_ptr<ix::InvertedFile> file;
    return ix::InvertedFile::Open(db, &file).ok();
  };
  std::printf("open without checks (LMDB):     %9.3f ms\n", MedianMs(open_lmdb));
  std::printf("length check:                   %9.3f ms\n",
              MedianMs(check(ix::detail::EnvFileCheck::kLength)));
  std::printf("structure check (every page):   %9.3f ms\n",
              MedianMs(check(ix::detail::EnvFileCheck::kStructure)));
  std::printf("InvertedFile::Open (checked):   %9.3f ms\n", MedianMs(open_file));
  return 0;
}
