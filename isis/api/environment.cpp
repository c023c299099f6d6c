#include "isis/api/environment.h"

#include <filesystem>

#include "isis/api/paths.h"
#include "isis/api/space.h"

namespace isis::api {

std::string SpaceEnvironment::Resolve(std::string_view db) const {
  std::filesystem::path path(DatabasePath(db));
  if (path.is_relative()) path = std::filesystem::path(space_.path).parent_path() / path;
  return path.lexically_normal().string();
}

const MasterFile* SpaceEnvironment::Master(std::string_view db) {
  if (db.empty()) return space_.mf.get();
  const std::string path = Resolve(db);
  auto it = named_.find(path);
  if (it == named_.end()) {
    std::unique_ptr<MasterFile> mf;
    if (!MasterFile::Open(path, OpenMode::kReadOnly, &mf).ok()) mf.reset();
    it = named_.emplace(path, std::move(mf)).first;
  }
  return it->second.get();
}

bool SpaceEnvironment::ReadRecord(std::string_view db, int64_t mfn, Record& out) {
  const MasterFile* mf = Master(db);
  return mf != nullptr && mf->Read(mfn, out).ok();
}

const index::InvertedFile* SpaceEnvironment::Index(std::string_view db) {
  if (db.empty()) return space_.inv.get();
  if (Master(db) == nullptr) return nullptr;
  const std::string path = Resolve(db);
  auto it = named_index_.find(path);
  if (it == named_index_.end()) {
    std::string error;
    it = named_index_.emplace(path, index::InvertedFile::Open(path, &error)).first;
  }
  return it->second.get();
}

}  // namespace isis::api
