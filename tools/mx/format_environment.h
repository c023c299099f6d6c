// What formats run by mx (pft=, fst=) see outside their record: DB and any
// database named by path for ref(); DB's inverted file, when it has one, for
// l() and npost().
#pragma once

#include <memory>
#include <string>

#include "isis/api/environment.h"
#include "tools/mx/mx.h"

namespace mx {

class FormatEnvironment : public isis::api::DatabaseEnvironment {
 public:
  // `use_index` false keeps DB's inverted file closed: a run that rebuilds it
  // must not hold it open (l() and npost() then find nothing in DB).
  FormatEnvironment(Context& ctx, bool use_index) : ctx_(ctx), use_index_(use_index) {}

 protected:
  const isis::MasterFile* CurrentMaster() override;
  const isis::index::InvertedFile* CurrentIndex() override;
  std::string CurrentPath() const override { return ctx_.args.db; }

 private:
  Context& ctx_;
  bool use_index_;
  bool index_tried_ = false;
  std::unique_ptr<isis::index::InvertedFile> index_;
};

}  // namespace mx
