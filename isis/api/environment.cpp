#include "isis/api/environment.h"

#include <filesystem>

#include "isis/api/paths.h"
#include "isis/api/space.h"

namespace isis::api {

std::string DatabaseEnvironment::Resolve(std::string_view db) const {
  std::filesystem::path path(DatabasePath(db));
  if (path.is_relative()) path = std::filesystem::path(CurrentPath()).parent_path() / path;
  return path.lexically_normal().string();
}

const MasterFile* DatabaseEnvironment::Master(std::string_view db) {
  if (db.empty()) return CurrentMaster();
  const std::string path = Resolve(db);
  auto it = named_.find(path);
  if (it == named_.end()) {
    std::unique_ptr<MasterFile> mf;
    if (!MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok()) mf.reset();
    it = named_.emplace(path, std::move(mf)).first;
  }
  return it->second.get();
}

bool DatabaseEnvironment::ReadRecord(std::string_view db, int64_t mfn, Record& out) {
  const MasterFile* mf = Master(db);
  return mf != nullptr && mf->Read(mfn, out).ok();
}

// A database without an inverted file is told apart from one whose file
// cannot be opened, and its folder is never created by the look-up.
const index::InvertedFile* DatabaseEnvironment::Index(std::string_view db, bool* missing) {
  *missing = false;
  if (db.empty()) return CurrentIndex();
  if (Master(db) == nullptr) return nullptr;
  const std::string path = Resolve(db);
  auto it = named_index_.find(path);
  if (it == named_index_.end()) {
    NamedIndex named;
    std::error_code ec;
    named.missing = !std::filesystem::exists(index::InvertedFile::FolderFor(path), ec);
    if (!named.missing && !index::InvertedFile::Open(path, &named.file).ok()) named.file.reset();
    it = named_index_.emplace(path, std::move(named)).first;
  }
  *missing = it->second.missing;
  return it->second.file.get();
}

pft::Environment::Postings DatabaseEnvironment::LookupKey(std::string_view db,
                                                           std::string_view key) {
  bool missing = false;
  const index::InvertedFile* inv = Index(db, &missing);
  if (missing) return {.error = std::string(db) + ": no inverted file"};
  if (inv == nullptr) return {};
  // The format language has no error for a look-up: a damaged index counts
  // as a key without postings here, and is reported by the term calls.
  index::TermRead read;
  if (!inv->Read(key, &read).ok() || read.outcome != index::TermRead::kFound) return {};
  std::vector<index::Posting> postings;
  if (!inv->Postings(read.term, &postings).ok() || postings.empty()) return {};
  return {.first_mfn = postings.front().mfn, .count = read.postings};
}

const MasterFile* SpaceEnvironment::CurrentMaster() { return space_.mf.get(); }
const index::InvertedFile* SpaceEnvironment::CurrentIndex() { return space_.inv.get(); }
std::string SpaceEnvironment::CurrentPath() const { return space_.path; }

}  // namespace isis::api
