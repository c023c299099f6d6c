// Test helper: inverted files damaged in the ways a disk fault, a crash of
// another program or a file copied from elsewhere leave them.
#pragma once

#include <lmdb.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "isis/index/inverted_file.h"
#include "isis/index/lmdb_env.h"

namespace isis::index::testing {

enum class Damage {
  kShortPosting,   // term "BAD" with one posting of 7 bytes
  kLongPosting,    // term "BAD" with one posting of 11 bytes
  kSplitPostings,  // term "BAD" with two postings of 5 bytes (10 in all)
  kLongTerm,       // a term of 40 bytes, "BAD" and 37 "X", with a sound posting
  kRecordKeys,     // the keys stored for record 1 cannot be decoded
  kNoTables,       // an LMDB file without the inverted file's tables
  kForeignTables,  // an LMDB file whose "terms" table is not a table of postings
  kNotLmdb,        // a data file that is not LMDB's
  kTruncated,      // the data file cut in the middle of a page, halfway through
  kZeroedPage,     // the data file's last page zeroed (written by the last commit)
};

inline const char* DamageName(Damage d) {
  switch (d) {
    case Damage::kShortPosting:
      return "short posting";
    case Damage::kLongPosting:
      return "long posting";
    case Damage::kSplitPostings:
      return "split postings";
    case Damage::kLongTerm:
      return "long term";
    case Damage::kRecordKeys:
      return "record keys";
    case Damage::kNoTables:
      return "no tables";
    case Damage::kForeignTables:
      return "foreign tables";
    case Damage::kNotLmdb:
      return "not LMDB";
    case Damage::kTruncated:
      return "truncated";
    case Damage::kZeroedPage:
      return "zeroed page";
  }
  return "?";
}

namespace detail_damage {

inline bool Put(MDB_txn* txn, MDB_dbi dbi, std::string key, std::string value) {
  MDB_val k{key.size(), key.data()}, v{value.size(), value.data()};
  return mdb_put(txn, dbi, &k, &v, 0) == 0;
}

// Writes into the inverted file at `path` (opened with its tables, created
// when new) what `write` puts there.
template <typename Write>
bool WriteRaw(const std::string& path, Write write) {
  MDB_env* env = nullptr;
  MDB_dbi terms = 0, records = 0, stamp = 0;
  if (detail::OpenEnvFile(path, 0, &env, &terms, &records, &stamp) != 0) return false;
  MDB_txn* txn = nullptr;
  bool ok = mdb_txn_begin(env, nullptr, 0, &txn) == 0 && write(txn, terms, records) &&
            mdb_txn_commit(txn) == 0;
  mdb_env_close(env);
  return ok;
}

// Replaces the data file at `path` by a new LMDB file with only the table
// `name` (opened with `flags`) holding one entry.
inline bool WriteForeign(const std::string& path, const char* name, unsigned flags) {
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-lock");
  MDB_env* env = nullptr;
  MDB_txn* txn = nullptr;
  MDB_dbi dbi = 0;
  bool ok = mdb_env_create(&env) == 0 && mdb_env_set_maxdbs(env, 4) == 0 &&
            mdb_env_open(env, path.c_str(), MDB_NOSUBDIR, 0644) == 0 &&
            mdb_txn_begin(env, nullptr, 0, &txn) == 0 &&
            mdb_dbi_open(txn, name, flags | MDB_CREATE, &dbi) == 0 &&
            Put(txn, dbi, "KEY", "VALUE") && mdb_txn_commit(txn) == 0;
  mdb_env_close(env);
  return ok;
}

}  // namespace detail_damage

// Damages the inverted file of the database at `db` (not open in this
// process); true when done.
inline bool DamageIndex(const std::string& db, Damage damage) {
  namespace dd = detail_damage;
  std::string folder = InvertedFile::FolderFor(db);
  std::filesystem::create_directories(folder);
  std::string path = folder + "/data.mdb";
  auto bad_term = [&](std::string term, std::initializer_list<std::string> values) {
    return dd::WriteRaw(path, [&](MDB_txn* txn, MDB_dbi terms, MDB_dbi) {
      for (const std::string& v : values) {
        if (!dd::Put(txn, terms, term, v)) return false;
      }
      return true;
    });
  };
  const std::string posting("\0\0\0\1\0\1\0\1\0\1", 10);  // record 1, tag 1, occ 1, cnt 1
  switch (damage) {
    case Damage::kShortPosting:
      return bad_term("BAD", {posting.substr(0, 7)});
    case Damage::kLongPosting:
      return bad_term("BAD", {posting + "!"});
    case Damage::kSplitPostings:
      return bad_term("BAD", {posting.substr(0, 5), posting.substr(5)});
    case Damage::kLongTerm:
      return bad_term("BAD" + std::string(37, 'X'), {posting});
    case Damage::kRecordKeys:
      return dd::WriteRaw(path, [&](MDB_txn* txn, MDB_dbi, MDB_dbi records) {
        uint32_t mfn = 1;
        std::string key(reinterpret_cast<const char*>(&mfn), sizeof mfn);
        return dd::Put(txn, records, key, std::string("\x05\x01X\x01\x01\x01", 6));
      });
    case Damage::kNoTables:
      return dd::WriteForeign(path, "other", 0);
    case Damage::kForeignTables:
      return dd::WriteForeign(path, "terms", 0);
    case Damage::kNotLmdb: {
      std::filesystem::remove(path + "-lock");
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << std::string(16384, 'x');
      return static_cast<bool>(out);
    }
    case Damage::kTruncated: {
      std::error_code ec;
      const auto size = std::filesystem::file_size(path, ec);
      if (!ec) std::filesystem::resize_file(path, size / 2 / 4096 * 4096 + 100, ec);
      return !ec && size > 3 * 4096;
    }
    case Damage::kZeroedPage: {
      std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
      out.seekp(-4096, std::ios::end);
      out.write(std::string(4096, '\0').data(), 4096);
      return static_cast<bool>(out);
    }
  }
  return false;
}

}  // namespace isis::index::testing
