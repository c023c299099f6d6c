#include "engine/database_hold.h"

#include "isis/index/index_builder.h"
#include "isis/index/inverted_file.h"

namespace engine {

// A full inversion begun and never loaded: it holds the inverted file exclusively and, when
// given up, leaves the index as it was.
struct DatabaseHold::State {
  std::unique_ptr<isis::index::InvertedFile> file;
  std::unique_ptr<isis::index::IndexBuilder> builder;
};

DatabaseHold::DatabaseHold(std::unique_ptr<State> state) : state_(std::move(state)) {}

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
  out->reset(new DatabaseHold(std::move(state)));
  return isis::Status::Ok();
}

}  // namespace engine
