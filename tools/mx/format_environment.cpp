#include "tools/mx/format_environment.h"

#include <filesystem>

namespace mx {

const isis::MasterFile* FormatEnvironment::CurrentMaster() {
  Status st = Status::Ok();
  return ctx_.Database(&st);
}

const isis::index::InvertedFile* FormatEnvironment::CurrentIndex() {
  // Opened on the first l() or npost(), and only when it already exists: mx
  // never creates an inverted file just to read it.
  if (!use_index_ || index_tried_ || ctx_.args.db.empty()) return index_.get();
  index_tried_ = true;
  if (std::filesystem::is_directory(isis::index::InvertedFile::FolderFor(ctx_.args.db))) {
    if (!isis::index::InvertedFile::Open(ctx_.args.db, &index_).ok()) index_.reset();
  }
  return index_.get();
}

}  // namespace mx
