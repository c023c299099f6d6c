#include "engine/database_hold.h"

#include "isis/api/environment.h"
#include "isis/index/index_builder.h"
#include "isis/index/inverted_file.h"
#include "isis/index/key_extractor.h"

namespace engine {

namespace {

// What the FST's formats see while a master file is indexed for the held database: its
// records (ref) are the master file's; the database has no inverted file to look keys up in
// until the new one is loaded.
class IndexingEnvironment : public isis::api::DatabaseEnvironment {
 public:
  IndexingEnvironment(const isis::MasterFile& source, std::string path)
      : source_(source), path_(std::move(path)) {}

 protected:
  const isis::MasterFile* CurrentMaster() override { return &source_; }
  const isis::index::InvertedFile* CurrentIndex() override { return nullptr; }
  std::string CurrentPath() const override { return path_; }

 private:
  const isis::MasterFile& source_;
  std::string path_;
};

}  // namespace

struct DatabaseHold::State {
  std::unique_ptr<isis::index::InvertedFile> file;
  std::unique_ptr<isis::index::IndexBuilder> builder;
};

DatabaseHold::DatabaseHold(std::string path, std::unique_ptr<State> state)
    : path_(std::move(path)), state_(std::move(state)) {}

DatabaseHold::~DatabaseHold() {
  if (state_) state_->builder.reset();  // before the file it holds
}

isis::Status DatabaseHold::Take(const std::string& path, std::unique_ptr<DatabaseHold>* out) {
  auto state = std::make_unique<State>();
  isis::Status st = isis::index::InvertedFile::OpenForRebuild(path, &state->file);
  if (!st.ok()) return st;
  state->builder = std::make_unique<isis::index::IndexBuilder>(*state->file);
  st = state->builder->Begin();
  if (!st.ok()) {
    state->builder.reset();
    return st;
  }
  out->reset(new DatabaseHold(path, std::move(state)));
  // Read under the hold, as Begin read it for the new index.
  (*out)->stamp_ = isis::MasterFile::StampOf(path);
  return isis::Status::Ok();
}

isis::Status DatabaseHold::IndexRecords(const isis::MasterFile& source) {
  if (!state_->builder) return isis::Status(isis::StatusCode::kLocked, path_ + ": not held");
  isis::index::KeyExtractor extractor;
  isis::Status st = isis::index::KeyExtractor::Load("@" + path_ + ".fst", path_, &extractor);
  if (!st.ok()) return st;
  // Record by record on this thread, as mx's full inversion does: the caller copies the
  // master file on another meanwhile.
  IndexingEnvironment env(source, path_);
  isis::RecordScanner scanner(source);
  isis::Record record;
  while (st.ok() && scanner.Next(record)) {
    std::vector<isis::index::KeyEntry> keys;
    extractor.Extract(record, env, &keys);
    st = state_->builder->Add(static_cast<uint32_t>(record.mfn), std::move(keys));
  }
  if (st.ok()) st = scanner.status();
  if (st.ok()) st = state_->builder->Sort();
  return st;
}

isis::Status DatabaseHold::LoadIndex(int64_t* keys) {
  if (!state_->builder) return isis::Status(isis::StatusCode::kLocked, path_ + ": not held");
  const isis::Status st = state_->builder->Load(keys);
  Release();
  return st;
}

void DatabaseHold::Release() { state_->builder.reset(); }

isis::Status RebuildIndex(const std::string& path, int64_t* keys) {
  // A replacement a failure left to complete is completed first: the index is made for the
  // pair that is to stay.
  isis::Status st = isis::MasterFile::CompleteReplacement(path);
  std::unique_ptr<DatabaseHold> hold;
  if (st.ok()) st = DatabaseHold::Take(path, &hold);
  std::unique_ptr<isis::MasterFile> mf;
  if (st.ok()) st = isis::MasterFile::Open(path, isis::OpenMode::kReadOnly, &mf);
  if (st.ok()) st = hold->IndexRecords(*mf);
  if (st.ok()) st = hold->LoadIndex(keys);
  return st;
}

}  // namespace engine
